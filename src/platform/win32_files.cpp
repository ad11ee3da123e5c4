// Files on Windows: opening, reading, writing and closing them, the copy
// of the unchanged start, times, the replacement and the write back, the
// attribute word and the in-use check. windows.h is included only in the
// win32_*.cpp files: its attribute macros would clash with the program's
// own names of the attribute bits.

#include "platform/win32_files.h"

#include <string.h>
#include <windows.h>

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
  uint64_t ticks = (static_cast<uint64_t>(time.dwHighDateTime) << 32) |
                   time.dwLowDateTime;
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

// Opens an existing file or directory with read and write access, sharing
// read and write; backup semantics let directories open too.
HANDLE open_for_times(const char* path) {
  return CreateFileA(path, GENERIC_READ | GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The state a file's information shows: its identity (volume serial and
// file index), size and times.
FileState state_of(const BY_HANDLE_FILE_INFORMATION& info) {
  FileState state;
  state.device = info.dwVolumeSerialNumber;
  state.inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) |
                info.nFileIndexLow;
  state.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) |
               info.nFileSizeLow;
  state.created = from_filetime(info.ftCreationTime);
  state.accessed = from_filetime(info.ftLastAccessTime);
  state.written = from_filetime(info.ftLastWriteTime);
  return state;
}

// True when `now` shows the file `start` showed, unchanged: the same
// volume and file index, size and write time.
bool same_file_unchanged(const FileState& now, const FileState& start) {
  return now.device == start.device && now.inode == start.inode &&
         now.size == start.size &&
         now.written.seconds == start.written.seconds &&
         now.written.nanoseconds == start.written.nanoseconds;
}

// True when the open `file` is the one `start` showed, unchanged.
bool is_file_read(HANDLE file, const FileState& start) {
  BY_HANDLE_FILE_INFORMATION info;
  return GetFileInformationByHandle(file, &info) &&
         same_file_unchanged(state_of(info), start);
}

}  // namespace

FileHandle Win32Files::open_read(const char* path, FileState* state) {
  // Without backup semantics a directory does not open; devices (CON,
  // NUL, COM1) and pipes open, so the file type rules them out. Others
  // may read the file meanwhile, but nobody may write to it.
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) {
      CloseHandle(file);
      return kNoFile;
    }
    *state = state_of(info);
    state->created = from_filetime(created);
    state->accessed = from_filetime(accessed);
    state->written = from_filetime(written);
  }
  return from_handle(file);
}

FileHandle Win32Files::create_new(const char* path, bool* exists) {
  // CREATE_NEW never opens an existing name; nobody else may open the
  // file while it is being written.
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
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
    DWORD want = static_cast<DWORD>(
        size - at < sizeof block_ ? size - at : sizeof block_);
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
  return CloseHandle(to_handle(file)) != 0;
}

bool Win32Files::remove_file(const char* path) {
  return DeleteFileA(path) != 0;
}

size_t Win32Files::replacement_path(const char* path, char* buffer,
                        size_t size) {
  size_t length = strlen(path);
  if (length < size) memcpy(buffer, path, length + 1);
  return length;
}

ReplaceMethod Win32Files::prepare_replacement(const char*, const char*,
                                  const FileState&) {
  // ReplaceFileA gives the new file the attributes, creation time, ACL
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
  // Opened for its attributes only, sharing everything, so that it takes
  // nobody's access away; backup semantics let directories open too.
  HANDLE file = CreateFileA(
      path, FILE_READ_ATTRIBUTES,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  BOOL known = GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  if (!known) return false;
  *state = state_of(info);
  return true;
}

bool Win32Files::file_changed(const char*, const FileState&) {
  // No other process could write while the pass held the source.
  return false;
}

Replacement Win32Files::replace_file(const char* target, const char* temp,
                                     FileHandle source,
                                     const FileState& start) {
  // The open source shares no deletion: it is closed first. From then on
  // another process may put another file in its name, which is left to
  // it.
  if (source != kNoFile) CloseHandle(to_handle(source));
  FileState now;
  if (!file_state(target, &now) || !same_file_unchanged(now, start))
    return REPLACEMENT_NAME_TAKEN;
  DWORD attributes = GetFileAttributesA(target);
  if (!ReplaceFileA(target, temp, nullptr, 0, nullptr, nullptr) &&
      !MoveFileExA(temp, target, MOVEFILE_REPLACE_EXISTING))
    return REPLACEMENT_FAILED;
  // Hidden, system and archive stay as they were, also where the file
  // was moved rather than replaced.
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      GetFileAttributesA(target) != attributes)
    SetFileAttributesA(target, attributes);
  return REPLACEMENT_DONE;
}

WriteBack Win32Files::write_back(const char* target, const char* temp,
                                 const FileState& start) {
  HANDLE in = CreateFileA(temp, GENERIC_READ, FILE_SHARE_READ, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (in == INVALID_HANDLE_VALUE) return WRITE_BACK_UNTOUCHED;
  HANDLE out = CreateFileA(target, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    CloseHandle(in);
    return WRITE_BACK_UNTOUCHED;
  }
  // Opened again by its name: only the file that was read is written.
  if (!is_file_read(out, start)) {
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
  return GetFileAttributesA(path);
}

bool Win32Files::set_file_attributes(const char* path, uint32_t attributes) {
  return SetFileAttributesA(path, attributes) != 0;
}

ExclusiveOpen Win32Files::open_exclusive(const char* path, FileHandle* kept,
                             FileState*) {
  // The exclusive handle would keep other readers out during the pass:
  // it is closed, and the pass opens the file again.
  if (kept) *kept = kNoFile;
  HFILE file = _lopen(path, OF_READ | OF_SHARE_EXCLUSIVE);
  if (file == HFILE_ERROR) {
    return GetLastError() == ERROR_SHARING_VIOLATION ? EXCLUSIVE_SHARING
                                                     : EXCLUSIVE_FAILED;
  }
  _lclose(file);
  return EXCLUSIVE_OK;
}

