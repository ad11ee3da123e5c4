// Names on Windows: the directory search and the lookup of one name by
// FindFirstFileW, which reports the long name in its stored case.

#include "platform/win32_names.h"

#include <string.h>
#include <windows.h>

#include <string>

#include "platform/win32_wide.h"

namespace {

// A search's name has room for MAX_PATH - 1 units and its NUL: as UTF-8
// it fits kMaxName bytes whatever its characters.
static_assert(kMaxName >= (MAX_PATH - 1) * 3 + 1,
              "a found name always fits as UTF-8");

// Puts the found name into `name` as UTF-8.
void put_name(char* name, const WIN32_FIND_DATAW& found) {
  std::string utf8 =
      utf8_from_wide(found.cFileName, wcsnlen(found.cFileName, MAX_PATH - 1));
  memcpy(name, utf8.c_str(), utf8.size() + 1);
}

}  // namespace

void* Win32Names::find_first(const char* pattern, char* name) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(wide_path(pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return nullptr;
  put_name(name, found);
  return search;
}

bool Win32Names::find_next(void* search, char* name) {
  WIN32_FIND_DATAW found;
  if (!FindNextFileW(static_cast<HANDLE>(search), &found)) return false;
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
  // asks GetFileAttributesW for that of the long name, as it always has.
  found->has_attributes = false;
  found->attributes = kInvalidAttributes;
  void* search = find_first(name, found->name);
  if (!search) return false;
  find_close(search);
  return true;
}

size_t Win32Names::name_from_text(const char* text, char* buffer, size_t size) {
  std::wstring wide = wide_from_cp932(text, strlen(text));
  std::string name = utf8_from_wide(wide.c_str(), wide.size());
  if (name.size() < size) memcpy(buffer, name.c_str(), name.size() + 1);
  return name.size();
}

namespace {

// An open listing: the search, and the entry it found last, not yet
// handed out.
struct FolderListing {
  HANDLE search;
  WIN32_FIND_DATAW found;
  bool pending;
};

}  // namespace

void* Win32Names::open_folder(const char* path) {
  std::string pattern(path);
  if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/' &&
      pattern.back() != ':')
    pattern += '\\';
  pattern += '*';
  FolderListing* listing = new FolderListing;
  listing->search =
      FindFirstFileW(wide_path(pattern.c_str()).c_str(), &listing->found);
  listing->pending = listing->search != INVALID_HANDLE_VALUE;
  // A folder without even "." and ".." (the root of an empty drive) has
  // no entry, which is no failure.
  if (!listing->pending && GetLastError() != ERROR_FILE_NOT_FOUND) {
    delete listing;
    return nullptr;
  }
  return listing;
}

FolderEntry Win32Names::next_in_folder(void* folder, char* name) {
  FolderListing* listing = static_cast<FolderListing*>(folder);
  for (;;) {
    if (!listing->pending) {
      if (listing->search == INVALID_HANDLE_VALUE) return FOLDER_END;
      if (!FindNextFileW(listing->search, &listing->found))
        return GetLastError() == ERROR_NO_MORE_FILES ? FOLDER_END
                                                     : FOLDER_FAILED;
    }
    listing->pending = false;
    const wchar_t* found = listing->found.cFileName;
    if (wcscmp(found, L".") == 0 || wcscmp(found, L"..") == 0) continue;
    put_name(name, listing->found);
    const DWORD attributes = listing->found.dwFileAttributes;
    // A junction or a symbolic link to a folder is a reparse point: it is
    // never entered, so that no walk can run in a loop.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) &&
        !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
      return FOLDER_SUBFOLDER;
    return FOLDER_OTHER;
  }
}

void Win32Names::close_folder(void* folder) {
  FolderListing* listing = static_cast<FolderListing*>(folder);
  if (!listing) return;
  if (listing->search != INVALID_HANDLE_VALUE) FindClose(listing->search);
  delete listing;
}
