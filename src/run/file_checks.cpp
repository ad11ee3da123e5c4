#include "run/file_checks.h"

#include <stdlib.h>
#include <string.h>

#include "platform/platform.h"
#include "text/path_parts.h"

char* resolve_long_name(const char* name) {
  if (!name || name[0] == '\0') return nullptr;
  // A name that ends in a separator ("adir/") names a directory, which no
  // lookup reports by a name of its own: it is its own long name.
  if (*file_name_part(name) == '\0') {
    uint32_t attributes = read_attributes(name);
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        !(attributes & FILE_ATTRIBUTE_DIRECTORY))
      return nullptr;
    return dup_string(name);
  }
  char found[kMaxName];
  if (!platform().look_up_name(name, found)) return nullptr;

  // The directory as typed, the reported name, a separator and the NUL.
  size_t size = strlen(name) + strlen(found) + 2;
  char* long_name = static_cast<char*>(platform().allocate(size));
  if (!long_name) return nullptr;
  char* directory = dup_string(name);
  if (!directory) {
    free(long_name);
    return nullptr;
  }
  directory_part(directory);
  join_path(long_name, directory, found);
  free(directory);
  return long_name;
}

uint32_t read_attributes(const char* path) {
  uint32_t word = platform().get_file_attributes(path);
  if (word == kInvalidAttributes) return INVALID_FILE_ATTRIBUTES;
  return word == 0 ? static_cast<uint32_t>(FILE_ATTRIBUTE_NORMAL) : word;
}

int is_in_use(const char* path, FileHandle* kept, FileState* state) {
  // Any other failure of the exclusive open (no access, no such file) is
  // left to the later checks.
  return platform().open_exclusive(path, kept, state) == EXCLUSIVE_SHARING
             ? 1
             : 0;
}
