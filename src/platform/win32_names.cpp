// Names on Windows: the directory search and the lookup of one name by
// FindFirstFileA, which reports the long name in its stored case.

#include "platform/win32_names.h"

#include <string.h>
#include <windows.h>

namespace {

static_assert(kMaxName == MAX_PATH, "a search reports MAX_PATH names");

// Copies at most kMaxName - 1 bytes of the found name into `name`.
void put_name(char* name, const WIN32_FIND_DATAA& found) {
  size_t length = strnlen(found.cFileName, sizeof found.cFileName);
  if (length > static_cast<size_t>(kMaxName - 1)) length = kMaxName - 1;
  memcpy(name, found.cFileName, length);
  name[length] = '\0';
}

}  // namespace

void* Win32Names::find_first(const char* pattern, char* name) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return nullptr;
  put_name(name, found);
  return search;
}

bool Win32Names::find_next(void* search, char* name) {
  WIN32_FIND_DATAA found;
  if (!FindNextFileA(static_cast<HANDLE>(search), &found)) return false;
  put_name(name, found);
  return true;
}

void Win32Names::find_close(void* search) {
  if (search) FindClose(static_cast<HANDLE>(search));
}

bool Win32Names::slash_argument_is_file(const char*) {
  // Windows writes paths with '\' and drive letters: every argument that
  // begins with '/' is a switch.
  return false;
}

bool Win32Names::look_up_name(const char* name, FoundName* found) {
  // The search's own data would give the attribute word too, but the run
  // asks GetFileAttributesA for that of the long name, as it always has.
  found->has_attributes = false;
  found->attributes = kInvalidAttributes;
  void* search = find_first(name, found->name);
  if (!search) return false;
  find_close(search);
  return true;
}
