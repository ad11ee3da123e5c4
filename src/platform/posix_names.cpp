// Names on POSIX: the directory search of the wildcards (fnmatch over
// readdir, in the environment's character set), the lookup of one name by
// stat, and the '/' arguments that name files.

#include "platform/posix_names.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "platform/posix_files.h"

namespace {

// Copies at most kMaxName - 1 bytes of `from` into `name`.
void put_name(char* name, const char* from) {
  size_t length = strlen(from);
  if (length > static_cast<size_t>(kMaxName - 1)) length = kMaxName - 1;
  memcpy(name, from, length);
  name[length] = '\0';
}

// The last component of a pattern as fnmatch takes it: '*' and '?' are
// the only wildcards, so a '[' stands for itself ("[[]"); FNM_NOESCAPE
// keeps '\' an ordinary byte.
std::string literal_brackets(const char* last) {
  std::string pattern;
  for (const char* p = last; *p; ++p) {
    if (*p == '[')
      pattern += "[[]";
    else
      pattern += *p;
  }
  return pattern;
}

// An open wildcard search: the directory stream, the last component to
// match, and the character set it is matched in. A lookup of one name
// needs no state; it is marked by kSingleLookup.
struct DirectorySearch {
  DIR* dir;
  std::string pattern;
  locale_t ctype;
};
// Only its address counts: a search handle no allocation can return, and
// nothing is ever stored in it.
const char kSingleLookupMark = 0;
void* const kSingleLookup =
    const_cast<void*>(static_cast<const void*>(&kSingleLookupMark));

// Writes the next entry of `search` that matches into `name`. Matching
// follows the locale's character set, so that '?' is one UTF-8 character
// (one byte under LC_ALL=C); dot files match '*' as on Windows.
bool next_match(DirectorySearch* search, char* name) {
  locale_t previous = uselocale(search->ctype);
  bool found = false;
  while (struct dirent* entry = readdir(search->dir)) {
    if (fnmatch(search->pattern.c_str(), entry->d_name, FNM_NOESCAPE) == 0) {
      put_name(name, entry->d_name);
      found = true;
      break;
    }
  }
  uselocale(previous);
  return found;
}

}  // namespace

void* PosixNames::find_first(const char* pattern, char* name) {
  const char* last = last_component(pattern);
  if (*last == '\0') return nullptr;
  // A name that exists as it stands is that entry, wildcards or not: it
  // is one lookup, and names compare exactly here, so the name the file
  // system has is the one typed.
  struct stat st;
  if (stat(pattern, &st) == 0) {
    put_name(name, last);
    return kSingleLookup;
  }
  if (!strpbrk(last, "*?")) return nullptr;
  // A wildcard in a directory component matches nothing, as on Windows;
  // a directory that is literally named so is not searched either (a
  // name in it that exists as written was found above).
  std::string directory(pattern, static_cast<size_t>(last - pattern));
  if (strpbrk(directory.c_str(), "*?")) return nullptr;
  if (directory.empty()) directory = ".";
  DIR* dir = opendir(directory.c_str());
  if (!dir) return nullptr;
  DirectorySearch* search = new DirectorySearch{dir, literal_brackets(last),
                                                locale_.environment_ctype()};
  if (!next_match(search, name)) {
    find_close(search);
    return nullptr;
  }
  return search;
}

bool PosixNames::find_next(void* search, char* name) {
  if (search == kSingleLookup) return false;
  return next_match(static_cast<DirectorySearch*>(search), name);
}

void PosixNames::find_close(void* search) {
  if (!search || search == kSingleLookup) return;
  DirectorySearch* open_search = static_cast<DirectorySearch*>(search);
  closedir(open_search->dir);
  delete open_search;
}

bool PosixNames::look_up_name(const char* name, FoundName* found) {
  // Names compare exactly: the name the file system has is the one typed.
  // The stat that finds it gives its attribute word too, which the caller
  // then needs not ask for.
  struct stat st;
  if (stat(name, &st) != 0) return false;
  put_name(found->name, last_component(name));
  found->has_attributes = true;
  found->attributes = attribute_word(st, name);
  return true;
}

bool PosixNames::slash_argument_is_file(const char* argument) {
  if (argument[0] != '/') return false;
  struct stat st;
  if (stat(argument, &st) == 0 && S_ISREG(st.st_mode)) return true;
  // A path into an existing top-level directory is a name even when the
  // file is missing ("/tmp/x/missing.txt" is then not found); "/bin",
  // "/v/p" and "/c/v=a" stay switches.
  const char* second = strchr(argument + 1, '/');
  if (!second) return false;
  std::string top(argument, static_cast<size_t>(second - argument));
  return stat(top.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

size_t PosixNames::name_from_text(const char* text, char* buffer, size_t size) {
  // Names are bytes: the text's bytes are those of the name it matches.
  size_t length = strlen(text);
  if (length < size) memcpy(buffer, text, length + 1);
  return length;
}

void* PosixNames::open_folder(const char* path) {
  return opendir(*path ? path : ".");
}

FolderEntry PosixNames::next_in_folder(void* folder, char* name) {
  DIR* dir = static_cast<DIR*>(folder);
  for (;;) {
    // readdir gives null at the end and on an error alike; errno tells
    // them apart.
    errno = 0;
    struct dirent* entry = readdir(dir);
    if (!entry) return errno == 0 ? FOLDER_END : FOLDER_FAILED;
    const char* found = entry->d_name;
    if (strcmp(found, ".") == 0 || strcmp(found, "..") == 0) continue;
    put_name(name, found);
    if (entry->d_type == DT_DIR) return FOLDER_SUBFOLDER;
    if (entry->d_type != DT_UNKNOWN) return FOLDER_OTHER;
    // Where the file system keeps no type in the entry, the entry itself
    // is looked at, never what a link points to.
    struct stat st;
    if (fstatat(dirfd(dir), found, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(st.st_mode))
      return FOLDER_SUBFOLDER;
    return FOLDER_OTHER;
  }
}

void PosixNames::close_folder(void* folder) {
  if (folder) closedir(static_cast<DIR*>(folder));
}
