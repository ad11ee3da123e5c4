// The process on Windows: GetCommandLineW, GetEnvironmentVariableW, the
// module's file name and SearchPathW, and the end of the process.

#include "platform/win32_process.h"

#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "platform/win32_wide.h"

// The command splits GetCommandLineW and expands its wildcards itself; the
// C runtime must not scan directories to build an argv nobody reads (the
// mingw-w64 runtime globs when this is nonzero). A global because the
// runtime looks for it by this name before main.
extern "C" {
int _dowildcard = 0;
}

namespace {

// The longest path a wide call gives, in units with the NUL.
const DWORD kLongestPath = 32768;

}  // namespace

const char* Win32Process::get_environment(const char* name) {
  // Windows matches the name without regard to case. The value is text of
  // a configuration line, code page 932, without a best fit.
  std::wstring wide_name = wide_from_cp932(name, strlen(name));
  DWORD needed = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (needed == 0) return nullptr;
  std::wstring value(needed, L'\0');
  DWORD length = GetEnvironmentVariableW(wide_name.c_str(), &value[0], needed);
  if (length >= needed) return nullptr;
  std::string& kept = values_[name];
  kept = cp932_from_wide(value.c_str(), length);
  return kept.c_str();
}

const char* Win32Process::command_line() {
  if (!line_made_) {
    line_ = utf8_from_wide(GetCommandLineW());
    line_made_ = true;
  }
  return line_.c_str();
}

std::string Win32Process::module_path() {
  // A path cut to fit the buffer names some other file: the buffer grows
  // until the whole path fits.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD size = static_cast<DWORD>(path.size());
    DWORD length = GetModuleFileNameW(nullptr, &path[0], size);
    if (length == 0) return std::string();
    if (length < size) return utf8_from_wide(path.c_str(), length);
    if (size >= kLongestPath) return std::string();
    path.resize(size * 2);
  }
}

unsigned long Win32Process::module_file_name(char* buffer, unsigned long size) {
  if (size == 0) return 0;
  std::string path = module_path();
  if (path.empty() || path.size() >= size) {
    buffer[0] = '\0';
    return 0;
  }
  memcpy(buffer, path.c_str(), path.size() + 1);
  return static_cast<unsigned long>(path.size());
}

char* Win32Process::executable_path() {
  std::string module = module_path();
  if (module.empty()) return nullptr;
  char* path = static_cast<char*>(memory_.allocate(module.size() + 1));
  if (path) memcpy(path, module.c_str(), module.size() + 1);
  return path;
}

unsigned long Win32Process::search_path(const char* name, char* buffer,
                                        unsigned long size) {
  std::wstring wide_name = wide_from_utf8(name);
  DWORD needed =
      SearchPathW(nullptr, wide_name.c_str(), nullptr, 0, nullptr, nullptr);
  if (needed == 0) return 0;
  std::wstring found(needed, L'\0');
  DWORD length = SearchPathW(nullptr, wide_name.c_str(), nullptr, needed,
                             &found[0], nullptr);
  if (length == 0 || length >= needed) return 0;
  std::string path = utf8_from_wide(found.c_str(), length);
  if (path.size() >= size) return static_cast<unsigned long>(path.size() + 1);
  memcpy(buffer, path.c_str(), path.size() + 1);
  return static_cast<unsigned long>(path.size());
}

void Win32Process::exit_process(int code) { exit(code); }
