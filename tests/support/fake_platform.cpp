/*
 * Puts itself in place as the platform for as long as it lives, and passes calls on to the real
 * one unless a rule or a test setting answers them. An operation that can fail goes through
 * should_fail() with its path; one that has only a handle gets the path from path_of(), out of a
 * table kept by remember() and forget(). Output, keys, clock and environment variables can come
 * from the test's own fields. The table and the rule counting share mutex_, which is not
 * recursive, so path_of() must have returned before should_fail() starts.
 */
#include "support/fake_platform.h"

#include <stdio.h>
#include <string.h>

// The name syntax and the long options start out as the system's own, for a test to change
// afterwards. previous_ holds what set_platform() handed back, and the destructor reinstalls it,
// so fakes that overlap must end in the reverse order of their making.
FakePlatform::FakePlatform()
    : names(system_platform().name_syntax()),
      long_options_taken(system_platform().long_options()),
      previous_(set_platform(this)),
      real_(system_platform()) {
  for (FileHandle& h : handles_) h = kNoFile;
}

FakePlatform::~FakePlatform() { set_platform(previous_); }

// A second call for the same operation replaces its rule, but `seen` runs on. A null path_part
// becomes an empty one, which matches every path.
void FakePlatform::fail(FakeOp op, int skip, int times, const char* path_part) {
  Rule& rule = rules_[op];
  rule.active = 1;
  rule.skip = skip;
  rule.times = times;
  rule.path_part = path_part ? path_part : "";
}

bool FakePlatform::should_fail(FakeOp op, const std::string& path) {
  return should_fail(op, path.c_str());
}

// Counts the call, then decides. With skip 1 and times 2 the first matching call passes, the
// second and third fail, and the fourth passes again. A negative `times` is never counted down, so
// it fails every call after the skipped ones.
bool FakePlatform::should_fail(FakeOp op, const char* path) {
  std::lock_guard<std::mutex> lock(mutex_);
  Rule& rule = rules_[op];
  // A call whose path lacks the part uses up neither `skip` nor `times` and is not in `seen`. A
  // call without a path can't match a rule that has a part.
  if (!rule.path_part.empty() &&
      (!path || !strstr(path, rule.path_part.c_str())))
    return false;
  // Counted before `active` is looked at, so calls are tallied even for an operation with no rule.
  ++rule.seen;
  if (!rule.active) return false;
  if (rule.skip > 0) {
    --rule.skip;
    return false;
  }
  if (rule.times == 0) return false;
  if (rule.times > 0) --rule.times;
  return true;
}

std::string FakePlatform::path_of(FileHandle file) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (int i = 0; i < kHandles; ++i)
    if (handles_[i] == file) return handle_paths_[i];
  // An unknown handle has an empty path, which only a rule without a path part matches.
  return "";
}

void* FakePlatform::allocate(size_t size) {
  // An allocation has no path, so its rule must be set without a path part.
  if (should_fail(FAKE_ALLOCATE, nullptr)) return nullptr;
  return real_.allocate(size);
}

void FakePlatform::remember(FileHandle file, const char* path) {
  if (file == kNoFile) return;
  std::lock_guard<std::mutex> lock(mutex_);
  // Takes the first free slot. If none is free the file is left out, and rules with a path part no
  // longer apply to its reads and writes.
  for (int i = 0; i < kHandles; ++i) {
    if (handles_[i] == kNoFile) {
      handles_[i] = file;
      handle_paths_[i] = path;
      return;
    }
  }
}

FileHandle FakePlatform::open_read(const char* path, FileState* state) {
  if (should_fail(FAKE_OPEN_READ, path)) return kNoFile;
  // Asked only when the caller wants the state, and only after the open rule has let the call
  // through, so one call can count for both operations.
  if (state && should_fail(FAKE_FILE_STATE, path)) return kNoFile;
  FileHandle file = real_.open_read(path, state);
  remember(file, path);
  return file;
}

FileHandle FakePlatform::create_new(const char* path, int* exists) {
  // A forced failure must not look like a name already taken, so *exists is cleared.
  if (should_fail(FAKE_CREATE_NEW, path)) {
    *exists = 0;
    return kNoFile;
  }
  FileHandle file = real_.create_new(path, exists);
  remember(file, path);
  return file;
}

long FakePlatform::read(FileHandle file, void* buffer, unsigned long size) {
  if (should_fail(FAKE_READ, path_of(file))) return -1;
  return real_.read(file, buffer, size);
}

bool FakePlatform::write(FileHandle file, const void* data,
                         unsigned long size) {
  if (should_fail(FAKE_WRITE, path_of(file))) return false;
  return real_.write(file, data, size);
}

CopyResult FakePlatform::copy_start(FileHandle from, FileHandle to,
                                    uint64_t size) {
  const std::string& part = rules_[FAKE_COPY].path_part;
  const std::string source = path_of(from);
  // A path part found in the source's path makes the failure a read error; otherwise the
  // destination's path is tested and the failure is a write error. If both paths contain the part,
  // the source decides.
  bool on_source = !part.empty() && strstr(source.c_str(), part.c_str());
  if (should_fail(FAKE_COPY, on_source ? source : path_of(to)))
    return on_source ? COPY_READ_FAILED : COPY_WRITE_FAILED;
  return real_.copy_start(from, to, size);
}

bool FakePlatform::drop_cached(FileHandle file, uint64_t offset,
                               uint64_t size) {
  if (should_fail(FAKE_DROP_CACHED, path_of(file))) return false;
  return real_.drop_cached(file, offset, size);
}

bool FakePlatform::start_flush(FileHandle file, uint64_t offset,
                               uint64_t size) {
  if (should_fail(FAKE_START_FLUSH, path_of(file))) return false;
  return real_.start_flush(file, offset, size);
}

void FakePlatform::forget(FileHandle file) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (int i = 0; i < kHandles; ++i)
    if (handles_[i] == file) handles_[i] = kNoFile;
}

bool FakePlatform::close(FileHandle file) {
  // Three steps in a fixed order: the rule needs the path while the table still has it, and the
  // entry must go before the number is free for another file. The real close runs even when a
  // failure is forced; only the result changes.
  bool failing = should_fail(FAKE_CLOSE, path_of(file));
  forget(file);
  bool closed = real_.close(file);
  return !failing && closed;
}

bool FakePlatform::remove_file(const char* path) {
  if (should_fail(FAKE_REMOVE, path)) return false;
  return real_.remove_file(path);
}

size_t FakePlatform::replacement_path(const char* path, char* buffer,
                                      size_t size) {
  if (should_fail(FAKE_REPLACEMENT_PATH, path)) return 0;
  return real_.replacement_path(path, buffer, size);
}

ReplaceMethod FakePlatform::prepare_replacement(const char* temp,
                                                const char* source,
                                                const FileState& start) {
  // Asked before write_back_instead, so a forced failure also works in a test that chooses the
  // write-back path.
  if (should_fail(FAKE_PREPARE_REPLACEMENT, source)) return REPLACE_FAILED;
  if (write_back_instead) return REPLACE_BY_WRITE_BACK;
  return real_.prepare_replacement(temp, source, start);
}

bool FakePlatform::set_file_times(const char* path, const FileState& state) {
  if (should_fail(FAKE_SET_TIMES, path)) return false;
  return real_.set_file_times(path, state);
}

bool FakePlatform::file_changed(const char* path, const FileState& start) {
  // Failing this check means answering that the file did change.
  if (should_fail(FAKE_FILE_CHANGED, path)) return true;
  return real_.file_changed(path, start);
}

bool FakePlatform::replace_file(const char* target, const char* temp,
                                FileHandle source) {
  // The system closes the source, failing or not; its number may come
  // back for another file.
  forget(source);
  // The real replacement is skipped, so the source has to be closed here to leave the caller in
  // the same state as a real failure. kNoFile means there was none to close.
  if (should_fail(FAKE_REPLACE, temp)) {
    if (source != kNoFile) real_.close(source);
    return false;
  }
  return real_.replace_file(target, temp, source);
}

WriteBack FakePlatform::write_back(const char* target, const char* temp) {
  if (!should_fail(FAKE_WRITE_BACK, temp)) return real_.write_back(target, temp);
  // Any other failure value leaves the target as it was. An interrupted one overwrites its start
  // with half of the temporary file, rounded down: 5 bytes in the temporary file put 2 into the
  // target.
  if (write_back_failure == WRITE_BACK_INTERRUPTED) {
    FILE* in = fopen(temp, "rb");
    FILE* out = fopen(target, "r+b");
    std::string text;
    for (int c; in && (c = fgetc(in)) != EOF;) text += static_cast<char>(c);
    if (out) fwrite(text.data(), 1, text.size() / 2, out);
    if (in) fclose(in);
    if (out) fclose(out);
  }
  return write_back_failure;
}

uint32_t FakePlatform::get_file_attributes(const char* path) {
  if (should_fail(FAKE_GET_ATTRIBUTES, path)) return kInvalidAttributes;
  return real_.get_file_attributes(path);
}

bool FakePlatform::set_file_attributes(const char* path, uint32_t attributes) {
  if (should_fail(FAKE_SET_ATTRIBUTES, path)) return false;
  return real_.set_file_attributes(path, attributes);
}

ExclusiveOpen FakePlatform::open_exclusive(const char* path,
                                           FileHandle* kept,
                                           FileState* state) {
  if (kept) *kept = kNoFile;
  // *kept is already kNoFile at this point, so a forced sharing failure hands out no stale handle.
  if (should_fail(FAKE_OPEN_EXCLUSIVE, path)) return EXCLUSIVE_SHARING;
  // Where a test fails the opening or the state, the pass meets that
  // failure in an open of its own.
  bool keep;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // should_fail() leaves `active` set when a rule's `times` run out, so a rule for either
    // operation keeps the handle from being handed over even after its last failure.
    keep = kept && !rules_[FAKE_OPEN_READ].active &&
           !rules_[FAKE_FILE_STATE].active;
  }
  ExclusiveOpen result =
      real_.open_exclusive(path, keep ? kept : nullptr, state);
  // The real call may have failed and left kNoFile here, which remember() ignores.
  if (keep) remember(*kept, path);
  return result;
}

bool FakePlatform::slash_argument_is_file(const char* argument) {
  return real_.slash_argument_is_file(argument);
}

NameSyntax FakePlatform::name_syntax() { return names; }

int FakePlatform::text_columns(const char* text, size_t size) {
  return real_.text_columns(text, size);
}

void* FakePlatform::find_first(const char* pattern, char* name) {
  if (should_fail(FAKE_FIND_FIRST, pattern)) return nullptr;
  return real_.find_first(pattern, name);
}

bool FakePlatform::find_next(void* search, char* name) {
  return real_.find_next(search, name);
}

void FakePlatform::find_close(void* search) { real_.find_close(search); }

bool FakePlatform::look_up_name(const char* name, char* found) {
  return real_.look_up_name(name, found);
}

unsigned long FakePlatform::module_file_name(char* buffer,
                                             unsigned long size) {
  return real_.module_file_name(buffer, size);
}

char* FakePlatform::executable_path() {
  if (should_fail(FAKE_EXECUTABLE_PATH, nullptr)) return nullptr;
  return real_.executable_path();
}

unsigned long FakePlatform::search_path(const char* name, char* buffer,
                                        unsigned long size) {
  return real_.search_path(name, buffer, size);
}

void FakePlatform::note_timed_text(const char* data, size_t size) {
  // The text must match in full and in a single write. tick_count() has already moved on by one
  // step, so a reading of 5 that left the counter at 6 is noted as 6 - 1.
  if (!timed_text.empty() && timed_text == std::string(data, size))
    text_ticks.push_back(ticks - tick_step);
}

void FakePlatform::write_output(OutputStream stream, const char* data,
                                size_t size) {
  note_timed_text(data, size);
  (stream == OUTPUT_STDOUT ? out : err).append(data, size);
}

void FakePlatform::write_text(OutputStream stream, const char* text,
                              size_t size) {
  // Compared before the braces are added, so timed_text is given without them.
  note_timed_text(text, size);
  std::string& captured = stream == OUTPUT_STDOUT ? out : err;
  if (utf8) captured += "{";
  captured.append(text, size);
  if (utf8) captured += "}";
}

void FakePlatform::flush_output(OutputStream) {}

// Throws instead of ending the process, so the test program lives on and can check the code. The
// exception has to pass through the calling code to a handler for ProcessExit.
void FakePlatform::exit_process(int code) { throw ProcessExit{code}; }

void FakePlatform::write_error_raw(const char* data, size_t size) {
  err.append(data, size);
}

int FakePlatform::console_window_height() { return window_rows; }

int FakePlatform::read_key_bytes(unsigned char* bytes, int size) {
  ++key_reads;
  // With no keys left, -1 stands for the end of the input.
  if (keys.empty() || size < 1) return -1;
  bytes[0] = static_cast<unsigned char>(keys[0]);
  keys.erase(0, 1);
  return 1;
}

uint32_t FakePlatform::tick_count() {
  if (!fake_ticks) return real_.tick_count();
  // The caller gets the value from before the step, so a loop that polls the clock sees time pass
  // without sleeping.
  uint32_t now = ticks;
  ticks += tick_step;
  return now;
}

void FakePlatform::quiet_keys() { ++quiet_calls; }

void FakePlatform::sleep_ms(uint32_t ms) {
  sleeps.push_back(ms);
  if (!fake_ticks) {
    real_.sleep_ms(ms);
    return;
  }
  // Only the first sleep falls short, since sleep_short is then cleared: 30 ms with sleep_short 5
  // adds 25, the next 30 ms adds 30.
  ticks += ms - sleep_short;
  sleep_short = 0;
}

const char* FakePlatform::get_environment(const char* name) {
  // With own_environment set, a variable the test did not list is unset, whatever the real
  // environment holds. The pointer returned leads into the test's entry and lasts only until that
  // entry changes.
  if (!own_environment) return real_.get_environment(name);
  auto found = variables.find(name);
  return found == variables.end() ? nullptr : found->second.c_str();
}

const char* FakePlatform::command_line() { return real_.command_line(); }

bool FakePlatform::texts_in_utf8() { return utf8 != 0; }

bool FakePlatform::long_options() { return long_options_taken; }
