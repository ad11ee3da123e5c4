/*
 * Passes file operations on to the real Files unless a rule picks the call to fail. Rules are
 * asked with a path, while reads, writes and closes get only a handle, so a locked table ties open
 * handles to their paths: the opens fill it, path_of consults it, close and replace_file clear it.
 * A failed replacement or write-back can also change the real files, to leave the state such a
 * failure would.
 */
#include "support/fake_files.h"

#include <stdio.h>
#include <string.h>

FakeFiles::FakeFiles(FakeRules& rules, Files& real)
    : rules_(rules), real_(real) {
  for (FileHandle& h : handles_) h = kNoFile;
}

// Returns a copy made under the lock, so the text stays valid when another thread reuses the slot.
// A handle not in the table gives an empty path.
std::string FakeFiles::path_of(FileHandle file) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (int i = 0; i < kHandles; ++i)
    if (handles_[i] == file) return handle_paths_[i];
  return "";
}

void FakeFiles::remember(FileHandle file, const char* path) {
  if (file == kNoFile) return;
  std::lock_guard<std::mutex> lock(mutex_);
  // The first free slot is taken; when all 16 are in use the handle goes unrecorded, and path_of
  // finds no path for it.
  for (int i = 0; i < kHandles; ++i) {
    if (handles_[i] == kNoFile) {
      handles_[i] = file;
      handle_paths_[i] = path;
      return;
    }
  }
}

FileHandle FakeFiles::open_read(const char* path, FileState* state) {
  if (rules_.should_fail(FAKE_OPEN_READ, path)) return kNoFile;
  // Both checks come before the real open, so a failure made here leaves no handle to close.
  if (state && rules_.should_fail(FAKE_FILE_STATE, path)) return kNoFile;
  FileHandle file = real_.open_read(path, state);
  remember(file, path);
  return file;
}

FileHandle FakeFiles::create_new(const char* path, bool* exists) {
  if (rules_.should_fail(FAKE_CREATE_NEW, path)) {
    *exists = false;
    return kNoFile;
  }
  FileHandle file = real_.create_new(path, exists);
  remember(file, path);
  return file;
}

long FakeFiles::read(FileHandle file, void* buffer, unsigned long size) {
  if (rules_.should_fail(FAKE_READ, path_of(file))) return -1;
  return real_.read(file, buffer, size);
}

bool FakeFiles::write(FileHandle file, const void* data, unsigned long size) {
  if (rules_.should_fail(FAKE_WRITE, path_of(file))) return false;
  return real_.write(file, data, size);
}

CopyResult FakeFiles::copy_start(FileHandle from, FileHandle to,
                                 uint64_t size) {
  const std::string part = rules_.path_part(FAKE_COPY);
  const std::string source = path_of(from);
  // A part found in the source path charges the failure to the source, even if the target's path
  // holds it too: part "a.txt" with a copy from a.txt to a.txt.tmp gives COPY_READ_FAILED. With no
  // part set it is a write failure.
  bool on_source = !part.empty() && strstr(source.c_str(), part.c_str());
  if (rules_.should_fail(FAKE_COPY, on_source ? source : path_of(to)))
    return on_source ? COPY_READ_FAILED : COPY_WRITE_FAILED;
  return real_.copy_start(from, to, size);
}

bool FakeFiles::drop_cached(FileHandle file, uint64_t offset, uint64_t size) {
  if (rules_.should_fail(FAKE_DROP_CACHED, path_of(file))) return false;
  return real_.drop_cached(file, offset, size);
}

bool FakeFiles::start_flush(FileHandle file, uint64_t offset, uint64_t size) {
  if (rules_.should_fail(FAKE_START_FLUSH, path_of(file))) return false;
  return real_.start_flush(file, offset, size);
}

void FakeFiles::forget(FileHandle file) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (int i = 0; i < kHandles; ++i)
    if (handles_[i] == file) handles_[i] = kNoFile;
}

bool FakeFiles::close(FileHandle file) {
  // The path must be looked up before forget drops it, and the handle forgotten before the real
  // close: once closed, its number can go to a file another thread opens, whose entry forget would
  // then erase. The real close runs even when failure is reported, so the handle is not leaked.
  bool failing = rules_.should_fail(FAKE_CLOSE, path_of(file));
  forget(file);
  bool closed = real_.close(file);
  return !failing && closed;
}

bool FakeFiles::remove_file(const char* path) {
  if (rules_.should_fail(FAKE_REMOVE, path)) return false;
  return real_.remove_file(path);
}

size_t FakeFiles::replacement_path(const char* path, char* buffer,
                                   size_t size) {
  if (rules_.should_fail(FAKE_REPLACEMENT_PATH, path)) return 0;
  return real_.replacement_path(path, buffer, size);
}

ReplaceMethod FakeFiles::prepare_replacement(const char* temp,
                                             const char* source,
                                             const FileState& start) {
  if (rules_.should_fail(FAKE_PREPARE_REPLACEMENT, source))
    return REPLACE_FAILED;
  // Comes after the failure rule, so a failing preparation wins over this switch.
  if (write_back_instead) return REPLACE_BY_WRITE_BACK;
  return real_.prepare_replacement(temp, source, start);
}

bool FakeFiles::set_file_times(const char* path, const FileState& state) {
  if (rules_.should_fail(FAKE_SET_TIMES, path)) return false;
  return real_.set_file_times(path, state);
}

bool FakeFiles::file_state(const char* path, FileState* state) {
  if (rules_.should_fail(FAKE_STATE_BY_NAME, path)) return false;
  return real_.file_state(path, state);
}

bool FakeFiles::file_changed(const char* path, const FileState& start) {
  if (rules_.should_fail(FAKE_FILE_CHANGED, path)) return true;
  return real_.file_changed(path, start);
}

Replacement FakeFiles::replace_file(const char* target, const char* temp,
                                    FileHandle source, const FileState& start) {
  // The system closes the source, failing or not; its number may come
  // back for another file.
  forget(source);
  if (!rules_.should_fail(FAKE_REPLACE, temp))
    return real_.replace_file(target, temp, source, start);
  // The real call, which closes the source, is not made on this path, so it is closed here.
  if (source != kNoFile) real_.close(source);
  if (failed_replace_removes_target) real_.remove_file(target);
  if (replace_failure == REPLACEMENT_NOT_UNDONE ||
      replace_failure == REPLACEMENT_OLD_LEFT) {
    // The two files swap their names.
    const std::string aside = std::string(temp) + ".aside";
    // Renaming one straight over the other would lose a file or fail, so a third name holds the
    // old target: with old in a and new in t, a ends with new and t with old.
    rename(target, aside.c_str());
    rename(temp, target);
    rename(aside.c_str(), temp);
  }
  return replace_failure;
}

WriteBack FakeFiles::write_back(const char* target, const char* temp,
                                const FileState& start) {
  if (!rules_.should_fail(FAKE_WRITE_BACK, temp))
    return real_.write_back(target, temp, start);
  if (write_back_failure == WRITE_BACK_INTERRUPTED) {
    FILE* in = fopen(temp, "rb");
    // Mode r+b does not truncate, so target bytes past those written stay: a 10-byte temp puts 5
    // bytes over the start, a 7-byte one 3.
    FILE* out = fopen(target, "r+b");
    std::string text;
    for (int c; in && (c = fgetc(in)) != EOF;) text += static_cast<char>(c);
    if (out) fwrite(text.data(), 1, text.size() / 2, out);
    if (in) fclose(in);
    if (out) fclose(out);
  }
  return write_back_failure;
}

uint32_t FakeFiles::get_file_attributes(const char* path) {
  if (rules_.should_fail(FAKE_GET_ATTRIBUTES, path)) return kInvalidAttributes;
  return real_.get_file_attributes(path);
}

bool FakeFiles::set_file_attributes(const char* path, uint32_t attributes) {
  if (rules_.should_fail(FAKE_SET_ATTRIBUTES, path)) return false;
  return real_.set_file_attributes(path, attributes);
}

ExclusiveOpen FakeFiles::open_exclusive(const char* path, FileHandle* kept,
                                        FileState* state) {
  // Set first, so the caller finds kNoFile when a rule fails the open.
  if (kept) *kept = kNoFile;
  if (rules_.should_fail(FAKE_OPEN_EXCLUSIVE, path)) return EXCLUSIVE_SHARING;
  // Where a test fails the opening or the state, the pass meets that
  // failure in an open of its own.
  bool keep = kept && !rules_.failing(FAKE_OPEN_READ) &&
              !rules_.failing(FAKE_FILE_STATE);
  ExclusiveOpen result =
      real_.open_exclusive(path, keep ? kept : nullptr, state);
  if (keep) remember(*kept, path);
  return result;
}
