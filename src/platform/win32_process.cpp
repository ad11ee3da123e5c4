// The process on Windows: GetCommandLineA, the environment, the module's
// file name and SearchPathA, and the end of the process.

#include "platform/win32_process.h"

#include <stdlib.h>
#include <string.h>
#include <windows.h>

// The command splits GetCommandLineA and expands its wildcards itself; the
// C runtime must not scan directories to build an argv nobody reads (the
// mingw-w64 runtime globs when this is nonzero). A global because the
// runtime looks for it by this name before main.
extern "C" {
int _dowildcard = 0;
}

const char* Win32Process::get_environment(const char* name) {
  // The C runtime matches names without regard to case, as Windows does.
  return getenv(name);
}

const char* Win32Process::command_line() { return GetCommandLineA(); }

unsigned long Win32Process::module_file_name(char* buffer, unsigned long size) {
  if (size == 0) return 0;
  DWORD length = GetModuleFileNameA(nullptr, buffer, size);
  // A name cut to fit the buffer names some other file: none.
  if (length == 0 || length >= size) {
    buffer[0] = '\0';
    return 0;
  }
  return length;
}

char* Win32Process::executable_path() {
  char module[MAX_PATH];
  unsigned long length = module_file_name(module, sizeof module);
  if (length == 0) return nullptr;
  char* path = static_cast<char*>(memory_.allocate(length + 1));
  if (path) memcpy(path, module, length + 1);
  return path;
}

unsigned long Win32Process::search_path(const char* name, char* buffer,
                          unsigned long size) {
  return SearchPathA(nullptr, name, nullptr, size, buffer, nullptr);
}

void Win32Process::exit_process(int code) { exit(code); }

