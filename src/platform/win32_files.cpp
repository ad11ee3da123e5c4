// Files on Windows: opening, reading, writing and closing them, the copy
// of the unchanged start, times, the replacement and the write back, the
// attribute word and the in-use check. windows.h is included only in the
// win32_*.cpp files: its attribute macros would clash with the program's
// own names of the attribute bits.

#include "platform/win32_files.h"

#include <string.h>
#include <windows.h>

#include "platform/win32_wide.h"

namespace {

static_assert(kInvalidAttributes == INVALID_FILE_ATTRIBUTES &&
                  kAttributeReadOnly == FILE_ATTRIBUTE_READONLY &&
                  kAttributeHidden == FILE_ATTRIBUTE_HIDDEN &&
                  kAttributeDirectory == FILE_ATTRIBUTE_DIRECTORY &&
                  kAttributeNormal == FILE_ATTRIBUTE_NORMAL,
              "the attribute word is the Win32 one");

HANDLE to_handle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

FileHandle from_handle(HANDLE handle) {
  return reinterpret_cast<FileHandle>(handle);
}

// A FILETIME (100 ns ticks since 1601) as seconds and nanoseconds, and
// back again, exactly.
FileTime from_filetime(const FILETIME& time) {
  uint64_t ticks =
      (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  FileTime moment;
  moment.seconds = static_cast<int64_t>(ticks / 10000000u);
  moment.nanoseconds = static_cast<int64_t>(ticks % 10000000u) * 100;
  return moment;
}

FILETIME to_filetime(const FileTime& moment) {
  uint64_t ticks = static_cast<uint64_t>(moment.seconds) * 10000000u +
                   static_cast<uint64_t>(moment.nanoseconds) / 100;
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(ticks);
  time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return time;
}

// True when the FILETIME `time` is the moment `moment`.
bool same_time(const FILETIME& time, const FileTime& moment) {
  FileTime other = from_filetime(time);
  return other.seconds == moment.seconds &&
         other.nanoseconds == moment.nanoseconds;
}

// True when `info` shows the file that `state` shows, as it was: the same
// volume and file index, size and last write time.
bool same_file(const BY_HANDLE_FILE_INFORMATION& info, const FileState& state) {
  return info.dwVolumeSerialNumber == state.device &&
         ((static_cast<uint64_t>(info.nFileIndexHigh) << 32) |
          info.nFileIndexLow) == state.inode &&
         ((static_cast<uint64_t>(info.nFileSizeHigh) << 32) |
          info.nFileSizeLow) == state.size &&
         same_time(info.ftLastWriteTime, state.written);
}

// What the open file shows of itself: volume, file index, size and last
// write time; false when the system does not say.
bool state_of(HANDLE file, FileState* state) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) return false;
  state->device = info.dwVolumeSerialNumber;
  state->inode =
      (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  state->size =
      (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  state->written = from_filetime(info.ftLastWriteTime);
  return true;
}

// True when the name `path` holds the file `state` shows, as it was. The
// name is opened for its attributes only, sharing everything, so that the
// look neither waits for nor keeps out anybody.
bool name_holds(const std::wstring& path, const FileState& state) {
  HANDLE file =
      CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool same = GetFileInformationByHandle(file, &info) && same_file(info, state);
  CloseHandle(file);
  return same;
}

// Opens an existing file or directory with read and write access, sharing
// read and write; backup semantics let directories open too.
HANDLE open_for_times(const char* path) {
  return CreateFileW(wide_path(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

FileHandle Win32Files::open_read(const char* path, FileState* state) {
  // Without backup semantics a directory does not open; devices (CON,
  // NUL, COM1) and pipes open, so the file type rules them out. Others
  // may read the file meanwhile, but nobody may write to it, delete it or
  // take its name.
  HANDLE file =
      CreateFileW(wide_path(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return kNoFile;
  // The times first: asking for the file type moves the access time under
  // wine.
  FILETIME created, accessed, written;
  if ((state && !GetFileTime(file, &created, &accessed, &written)) ||
      GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return kNoFile;
  }
  if (state) {
    if (!state_of(file, state)) {
      CloseHandle(file);
      return kNoFile;
    }
    state->created = from_filetime(created);
    state->accessed = from_filetime(accessed);
    state->written = from_filetime(written);
  }
  return from_handle(file);
}

FileHandle Win32Files::create_new(const char* path, bool* exists) {
  // CREATE_NEW never opens an existing name; nobody else may open the
  // file while it is being written.
  HANDLE file = CreateFileW(wide_path(path).c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    *exists = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    return kNoFile;
  }
  *exists = false;
  return from_handle(file);
}

long Win32Files::read(FileHandle file, void* buffer, unsigned long size) {
  DWORD got = 0;
  if (!ReadFile(to_handle(file), buffer, size, &got, nullptr)) return -1;
  return static_cast<long>(got);
}

bool Win32Files::write(FileHandle file, const void* data, unsigned long size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    DWORD put = 0;
    if (!WriteFile(to_handle(file), bytes, size, &put, nullptr) || put == 0)
      return false;
    bytes += put;
    size -= put;
  }
  return true;
}

CopyResult Win32Files::copy_start(FileHandle from, FileHandle to,
                                  uint64_t size) {
  // A read that names its offset still moves a synchronous handle's
  // position: the source's is taken first and set back afterwards.
  LARGE_INTEGER zero = {};
  LARGE_INTEGER position = {};
  if (!SetFilePointerEx(to_handle(from), zero, &position, FILE_CURRENT))
    return COPY_READ_FAILED;
  uint64_t at = 0;
  while (at < size) {
    DWORD want = static_cast<DWORD>(size - at < sizeof block_ ? size - at
                                                              : sizeof block_);
    OVERLAPPED place = {};
    place.Offset = static_cast<DWORD>(at);
    place.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    if (!ReadFile(to_handle(from), block_, want, &got, &place) || got == 0)
      return COPY_READ_FAILED;
    if (!write(to, block_, got)) return COPY_WRITE_FAILED;
    at += got;
  }
  if (!SetFilePointerEx(to_handle(from), position, nullptr, FILE_BEGIN))
    return COPY_READ_FAILED;
  return COPY_DONE;
}

bool Win32Files::drop_cached(FileHandle, uint64_t, uint64_t) {
  // The cache manager decides alone.
  return false;
}

bool Win32Files::start_flush(FileHandle, uint64_t, uint64_t) {
  // The cache manager writes behind on its own.
  return false;
}

bool Win32Files::close(FileHandle file) {
  // A source closed without replace_file was not replaced: what
  // file_changed held for it goes too.
  release_held();
  return CloseHandle(to_handle(file)) != 0;
}

bool Win32Files::remove_file(const char* path) {
  return DeleteFileW(wide_path(path).c_str()) != 0;
}

size_t Win32Files::replacement_path(const char* path, char* buffer,
                                    size_t size) {
  size_t length = strlen(path);
  if (length < size) memcpy(buffer, path, length + 1);
  return length;
}

ReplaceMethod Win32Files::prepare_replacement(const char*, const char*,
                                              const FileState&) {
  // ReplaceFileW gives the new file the attributes, creation time, ACL
  // and streams of the one it replaces.
  return REPLACE_BY_RENAME;
}

bool Win32Files::set_file_times(const char* path, const FileState& state) {
  HANDLE file = open_for_times(path);
  if (file == INVALID_HANDLE_VALUE) return false;
  FILETIME created = to_filetime(state.created);
  FILETIME accessed = to_filetime(state.accessed);
  FILETIME written = to_filetime(state.written);
  BOOL set = SetFileTime(file, &created, &accessed, &written);
  CloseHandle(file);
  return set != 0;
}

bool Win32Files::file_state(const char* path, FileState* state) {
  // Opened for its attributes only, sharing everything, so that the look
  // neither waits for nor keeps out anybody; backup semantics let
  // directories open too.
  HANDLE file =
      CreateFileW(wide_path(path).c_str(), FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool known = state_of(file, state);
  CloseHandle(file);
  return known;
}

bool Win32Files::file_changed(const char* path, const FileState& start) {
  // Nobody could write to the source, delete it or take its name while the
  // pass held it; what happened before it opened shows here too. The file
  // is opened again, and stays open (sharing no writing) until
  // replace_file, so that the check and the replacement see one file:
  // found as it was, it can no longer change in between.
  release_held();
  HANDLE file = CreateFileW(wide_path(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return true;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info) || !same_file(info, start)) {
    CloseHandle(file);
    return true;
  }
  held_ = from_handle(file);
  return false;
}

void Win32Files::release_held() {
  if (held_ != kNoFile) CloseHandle(to_handle(held_));
  held_ = kNoFile;
}

Replacement Win32Files::replace_file(const char* target, const char* temp,
                                     FileHandle source, const FileState&) {
  // ReplaceFileW is given full paths: wine's takes no relative one.
  const std::wstring to = wide_full_path(target);
  const std::wstring from = wide_full_path(temp);
  // The file that was read, as its open handle shows it now.
  FileState read;
  const bool known = source != kNoFile && state_of(to_handle(source), &read);
  if (source != kNoFile) CloseHandle(to_handle(source));
  DWORD attributes = GetFileAttributesW(to.c_str());
  // The handle file_changed keeps (sharing reading and deletion, which
  // ReplaceFileW needs) keeps writers out until the name is taken; where
  // it keeps ReplaceFileW out as well, it goes first and the replacement
  // is tried again.
  BOOL replaced =
      ReplaceFileW(to.c_str(), from.c_str(), nullptr, 0, nullptr, nullptr);
  DWORD error = replaced ? 0 : GetLastError();
  release_held();
  if (!replaced && error == ERROR_SHARING_VIOLATION) {
    replaced =
        ReplaceFileW(to.c_str(), from.c_str(), nullptr, 0, nullptr, nullptr);
    error = replaced ? 0 : GetLastError();
  }
  if (!replaced) {
    // ReplaceFileW may have removed the source itself and then failed to
    // move the new file in: the name is free, and the new file takes it
    // unless another has come meanwhile. Where the system cannot replace
    // at all, the new file is moved over the name, but only while the
    // name holds the file that was read: a file deleted or replaced by
    // another process is never brought back or overwritten.
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT)
      replaced = MoveFileExW(from.c_str(), to.c_str(), 0);
    else if (known && name_holds(to, read))
      replaced =
          MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING);
    if (!replaced) return REPLACEMENT_FAILED;
  }
  // Hidden, system and archive stay as they were, also where the file
  // was moved rather than replaced.
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      GetFileAttributesW(to.c_str()) != attributes)
    SetFileAttributesW(to.c_str(), attributes);
  return REPLACEMENT_DONE;
}

WriteBack Win32Files::write_back(const char* target, const char* temp,
                                 const FileState& start) {
  HANDLE in =
      CreateFileW(wide_path(temp).c_str(), GENERIC_READ, FILE_SHARE_READ,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (in == INVALID_HANDLE_VALUE) return WRITE_BACK_UNTOUCHED;
  HANDLE out =
      CreateFileW(wide_path(target).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    CloseHandle(in);
    return WRITE_BACK_UNTOUCHED;
  }
  // Opened again by its name: only the file that was read is written.
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(out, &info) || !same_file(info, start)) {
    CloseHandle(out);
    CloseHandle(in);
    return WRITE_BACK_CHANGED;
  }
  // Until a write is tried the target is as it was; after one (which may
  // have written part of its bytes), a failure leaves it part old, part
  // new.
  WriteBack result = WRITE_BACK_DONE;
  bool written = false;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(in, block_, sizeof block_, &got, nullptr)) {
      result = WRITE_BACK_INTERRUPTED;
      break;
    }
    if (got == 0) break;
    written = true;
    if (!write(from_handle(out), block_, got)) {
      result = WRITE_BACK_INTERRUPTED;
      break;
    }
  }
  if (result == WRITE_BACK_DONE && !SetEndOfFile(out))
    result = WRITE_BACK_INTERRUPTED;
  if (!CloseHandle(out) && result == WRITE_BACK_DONE)
    result = WRITE_BACK_INTERRUPTED;
  CloseHandle(in);
  if (result != WRITE_BACK_DONE && !written) result = WRITE_BACK_UNTOUCHED;
  return result;
}

uint32_t Win32Files::get_file_attributes(const char* path) {
  return GetFileAttributesW(wide_path(path).c_str());
}

bool Win32Files::set_file_attributes(const char* path, uint32_t attributes) {
  return SetFileAttributesW(wide_path(path).c_str(), attributes) != 0;
}

ExclusiveOpen Win32Files::open_exclusive(const char* path, FileHandle* kept,
                                         FileState*) {
  // The exclusive handle would keep other readers out during the pass:
  // it is closed, and the pass opens the file again. Reading and sharing
  // nothing is what _lopen's OF_SHARE_EXCLUSIVE asks, in the wide form.
  if (kept) *kept = kNoFile;
  HANDLE file = CreateFileW(wide_path(path).c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return GetLastError() == ERROR_SHARING_VIOLATION ? EXCLUSIVE_SHARING
                                                     : EXCLUSIVE_FAILED;
  }
  CloseHandle(file);
  return EXCLUSIVE_OK;
}
