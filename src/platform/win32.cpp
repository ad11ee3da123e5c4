// The platform on Windows: each service is the Win32 call of the same name.
//
// All names are code page 932 byte strings and go to the ANSI ("A") calls
// unchanged. windows.h is included here only: its attribute macros would
// clash with the program's own names of the attribute bits.

#include "platform/platform.h"

#include <stdio.h>
#include <string.h>
#include <windows.h>

// The command splits GetCommandLineA and expands its wildcards itself; the
// C runtime must not scan directories to build an argv nobody reads (the
// mingw-w64 runtime globs when this is nonzero).
extern "C" {
int _dowildcard = 0;
}

namespace {

static_assert(kMaxName == MAX_PATH, "a search reports MAX_PATH names");
static_assert(kInvalidAttributes == INVALID_FILE_ATTRIBUTES,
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

// Copies at most kMaxName - 1 bytes of the found name into `name`.
void put_name(char* name, const WIN32_FIND_DATAA& found) {
  size_t length = strnlen(found.cFileName, sizeof found.cFileName);
  if (length > static_cast<size_t>(kMaxName - 1)) length = kMaxName - 1;
  memcpy(name, found.cFileName, length);
  name[length] = '\0';
}

class Win32Platform : public Platform {
 public:
  FileHandle open_read(const char* path, FileState* state) override {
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
      state->device = info.dwVolumeSerialNumber;
      state->inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) |
                     info.nFileIndexLow;
      state->size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) |
                    info.nFileSizeLow;
      state->created = from_filetime(created);
      state->accessed = from_filetime(accessed);
      state->written = from_filetime(written);
    }
    return from_handle(file);
  }

  FileHandle create_new(const char* path, int* exists) override {
    // CREATE_NEW never opens an existing name; nobody else may open the
    // file while it is being written.
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      DWORD error = GetLastError();
      *exists = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
      return kNoFile;
    }
    *exists = 0;
    return from_handle(file);
  }

  long read(FileHandle file, void* buffer, unsigned long size) override {
    DWORD got = 0;
    if (!ReadFile(to_handle(file), buffer, size, &got, nullptr)) return -1;
    return static_cast<long>(got);
  }

  bool write(FileHandle file, const void* data, unsigned long size) override {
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

  CopyResult copy_start(FileHandle from, FileHandle to,
                        uint64_t size) override {
    // A read that names its offset still moves a synchronous handle's
    // position: the source's is taken first and set back afterwards.
    LARGE_INTEGER zero = {};
    LARGE_INTEGER position = {};
    if (!SetFilePointerEx(to_handle(from), zero, &position, FILE_CURRENT))
      return COPY_READ_FAILED;
    static char block[131072];
    uint64_t at = 0;
    while (at < size) {
      DWORD want = static_cast<DWORD>(
          size - at < sizeof block ? size - at : sizeof block);
      OVERLAPPED place = {};
      place.Offset = static_cast<DWORD>(at);
      place.OffsetHigh = static_cast<DWORD>(at >> 32);
      DWORD got = 0;
      if (!ReadFile(to_handle(from), block, want, &got, &place) || got == 0)
        return COPY_READ_FAILED;
      if (!write(to, block, got)) return COPY_WRITE_FAILED;
      at += got;
    }
    if (!SetFilePointerEx(to_handle(from), position, nullptr, FILE_BEGIN))
      return COPY_READ_FAILED;
    return COPY_DONE;
  }

  bool drop_cached(FileHandle, uint64_t, uint64_t) override {
    // The cache manager decides alone.
    return false;
  }

  bool start_flush(FileHandle, uint64_t, uint64_t) override {
    // The cache manager writes behind on its own.
    return false;
  }

  bool close(FileHandle file) override {
    return CloseHandle(to_handle(file)) != 0;
  }

  bool remove_file(const char* path) override {
    return DeleteFileA(path) != 0;
  }

  size_t replacement_path(const char* path, char* buffer,
                          size_t size) override {
    size_t length = strlen(path);
    if (length < size) memcpy(buffer, path, length + 1);
    return length;
  }

  ReplaceMethod prepare_replacement(const char*, const char*,
                                    const FileState&) override {
    // ReplaceFileA gives the new file the attributes, creation time, ACL
    // and streams of the one it replaces.
    return REPLACE_BY_RENAME;
  }

  bool set_file_times(const char* path, const FileState& state) override {
    HANDLE file = open_for_times(path);
    if (file == INVALID_HANDLE_VALUE) return false;
    FILETIME created = to_filetime(state.created);
    FILETIME accessed = to_filetime(state.accessed);
    FILETIME written = to_filetime(state.written);
    BOOL set = SetFileTime(file, &created, &accessed, &written);
    CloseHandle(file);
    return set != 0;
  }

  bool file_changed(const char*, const FileState&) override {
    // No other process could write while the pass held the source.
    return false;
  }

  bool replace_file(const char* target, const char* temp,
                    FileHandle source) override {
    // The open source shares no deletion: it is closed first.
    if (source != kNoFile) CloseHandle(to_handle(source));
    DWORD attributes = GetFileAttributesA(target);
    if (!ReplaceFileA(target, temp, nullptr, 0, nullptr, nullptr) &&
        !MoveFileExA(temp, target, MOVEFILE_REPLACE_EXISTING))
      return false;
    // Hidden, system and archive stay as they were, also where the file
    // was moved rather than replaced.
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        GetFileAttributesA(target) != attributes)
      SetFileAttributesA(target, attributes);
    return true;
  }

  WriteBack write_back(const char* target, const char* temp) override {
    HANDLE in = CreateFileA(temp, GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (in == INVALID_HANDLE_VALUE) return WRITE_BACK_UNTOUCHED;
    HANDLE out = CreateFileA(target, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
      CloseHandle(in);
      return WRITE_BACK_UNTOUCHED;
    }
    // Until a write is tried the target is as it was; after one (which may
    // have written part of its bytes), a failure leaves it part old, part
    // new.
    WriteBack result = WRITE_BACK_DONE;
    bool written = false;
    static char block[131072];
    for (;;) {
      DWORD got = 0;
      if (!ReadFile(in, block, sizeof block, &got, nullptr)) {
        result = WRITE_BACK_INTERRUPTED;
        break;
      }
      if (got == 0) break;
      written = true;
      if (!write(from_handle(out), block, got)) {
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

  uint32_t get_file_attributes(const char* path) override {
    return GetFileAttributesA(path);
  }

  bool set_file_attributes(const char* path, uint32_t attributes) override {
    return SetFileAttributesA(path, attributes) != 0;
  }

  ExclusiveOpen open_exclusive(const char* path, FileHandle* kept,
                               FileState*) override {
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

  bool slash_argument_is_file(const char*) override {
    // Windows writes paths with '\' and drive letters: every argument that
    // begins with '/' is a switch.
    return false;
  }

  NameSyntax name_syntax() override { return NAMES_WIN32; }

  int text_columns(const char*, size_t size) override {
    // Code page 932 takes one column a byte: a two-byte character is as
    // wide as two half-width ones.
    return static_cast<int>(size);
  }

  void* find_first(const char* pattern, char* name) override {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return nullptr;
    put_name(name, found);
    return search;
  }

  bool find_next(void* search, char* name) override {
    WIN32_FIND_DATAA found;
    if (!FindNextFileA(static_cast<HANDLE>(search), &found)) return false;
    put_name(name, found);
    return true;
  }

  void find_close(void* search) override {
    if (search) FindClose(static_cast<HANDLE>(search));
  }

  bool look_up_name(const char* name, char* found) override {
    void* search = find_first(name, found);
    if (!search) return false;
    find_close(search);
    return true;
  }

  unsigned long module_file_name(char* buffer, unsigned long size) override {
    if (size == 0) return 0;
    DWORD length = GetModuleFileNameA(nullptr, buffer, size);
    // A name cut to fit the buffer names some other file: none.
    if (length == 0 || length >= size) {
      buffer[0] = '\0';
      return 0;
    }
    return length;
  }

  char* executable_path() override {
    char module[MAX_PATH];
    unsigned long length = module_file_name(module, sizeof module);
    if (length == 0) return nullptr;
    char* path = static_cast<char*>(allocate(length + 1));
    if (path) memcpy(path, module, length + 1);
    return path;
  }

  unsigned long search_path(const char* name, char* buffer,
                            unsigned long size) override {
    return SearchPathA(nullptr, name, nullptr, size, buffer, nullptr);
  }

  void write_output(OutputStream stream, const char* data,
                    size_t size) override {
    // A console gets the bytes past the C runtime, whose text conversion
    // garbles two-byte characters there; redirected output goes through
    // the runtime's text stream, byte for byte as it always has. Both
    // write each LF as CR LF.
    if (is_console(stream))
      write_console(stream, data, size);
    else
      fwrite(data, 1, size, stream == OUTPUT_STDOUT ? stdout : stderr);
  }

  void write_text(OutputStream stream, const char* text,
                  size_t size) override {
    // The console shows code page 932 as it is.
    write_output(stream, text, size);
  }

  void flush_output(OutputStream stream) override {
    // Console output is written at once; only the runtime's stream keeps
    // a buffer.
    if (!is_console(stream))
      fflush(stream == OUTPUT_STDOUT ? stdout : stderr);
  }

  void write_error_raw(const char* data, size_t size) override {
    // Past the C runtime, so that its text mode adds no CR.
    fflush(stderr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), data, static_cast<DWORD>(size),
              &written, nullptr);
  }

  void exit_process(int code) override { exit(code); }

  int console_window_height() override {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info) ||
        info.dwSize.Y <= 0)
      return 0;
    return info.srWindow.Bottom - info.srWindow.Top + 1;
  }

  int read_key_bytes(unsigned char* bytes, int size) override {
    if (size < 1) return -1;
    fflush(stdout);
    fflush(stderr);
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode;
    if (!GetConsoleMode(input, &mode)) {
      // Not a console: one byte of whatever standard input is, read past
      // the C runtime, whose text mode would end the input at 0x1A and
      // turn CR LF into one key.
      DWORD read = 0;
      if (!ReadFile(input, bytes, 1, &read, nullptr) || read == 0) return -1;
      return 1;
    }
    FlushConsoleInputBuffer(input);
    for (;;) {
      INPUT_RECORD record;
      DWORD read = 0;
      if (!ReadConsoleInputA(input, &record, 1, &read) || read == 0) return -1;
      // The first keyboard record, pressed or released, ends the wait.
      if (record.EventType == KEY_EVENT) {
        bytes[0] = static_cast<unsigned char>(record.Event.KeyEvent.uChar.AsciiChar);
        return 1;
      }
    }
  }

  void quiet_keys() override {
    // The console shows no key that nobody reads.
  }

  uint32_t tick_count() override { return GetTickCount(); }

  void sleep_ms(uint32_t ms) override { Sleep(ms); }

  const char* get_environment(const char* name) override {
    // The C runtime matches names without regard to case, as Windows does.
    return getenv(name);
  }

  const char* command_line() override { return GetCommandLineA(); }

  bool texts_in_utf8() override { return false; }

  bool long_options() override { return false; }

 private:
  // For each standard stream: unknown (-1), a console (1) or not (0). The
  // handles stay what they were at start-up, so each is asked once.
  int console_known[3] = {-1, -1, -1};

  HANDLE standard_handle(OutputStream stream) {
    return GetStdHandle(stream == OUTPUT_STDOUT ? STD_OUTPUT_HANDLE
                                                : STD_ERROR_HANDLE);
  }

  bool is_console(OutputStream stream) {
    int& known = console_known[stream];
    if (known < 0) {
      DWORD mode;
      known = GetConsoleMode(standard_handle(stream), &mode) ? 1 : 0;
    }
    return known == 1;
  }

  // Writes to a console with WriteFile, each LF as CR LF. Line by line
  // through a small block, so that a line is one write and no write ends
  // between the two bytes of a character; a line too long for the block
  // goes out as it stands, its CR LF after it.
  void write_console(OutputStream stream, const char* data, size_t size) {
    HANDLE console = standard_handle(stream);
    char block[1024];
    size_t used = 0;
    auto put = [console](const char* bytes, size_t count) {
      DWORD written = 0;
      WriteFile(console, bytes, static_cast<DWORD>(count), &written, nullptr);
    };
    while (size > 0) {
      const char* feed = static_cast<const char*>(memchr(data, '\n', size));
      size_t line = feed ? static_cast<size_t>(feed - data) : size;
      size_t need = line + (feed ? 2 : 0);
      if (used + need > sizeof block && used > 0) {
        put(block, used);
        used = 0;
      }
      if (need > sizeof block) {
        put(data, line);
        if (feed) put("\r\n", 2);
      } else {
        memcpy(block + used, data, line);
        used += line;
        if (feed) {
          memcpy(block + used, "\r\n", 2);
          used += 2;
        }
      }
      size_t step = line + (feed ? 1 : 0);
      data += step;
      size -= step;
    }
    if (used > 0) put(block, used);
  }
};

}  // namespace

Platform& system_platform() {
  static Win32Platform instance;
  return instance;
}
