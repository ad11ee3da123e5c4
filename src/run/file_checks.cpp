#include "run/file_checks.h"

#include <stdlib.h>
#include <string.h>

#include "text/path_parts.h"

namespace {

// The attribute word as the run takes it: 0 is kAttributeNormal.
uint32_t normal_word(uint32_t word) {
  return word == 0 ? kAttributeNormal : word;
}

}  // namespace

char* resolve_long_name(const char* name, Names& names, Files& files,
                        Memory& memory, uint32_t* attributes_out) {
  if (!name || name[0] == '\0') return nullptr;
  const NameSyntax syntax = names.syntax();
  // A name that ends in a separator ("adir/") names a directory, which no
  // lookup reports by a name of its own: it is its own long name.
  if (*file_name_part(name, syntax) == '\0') {
    uint32_t attributes = read_attributes(name, files);
    if (attributes == kInvalidAttributes || !(attributes & kAttributeDirectory))
      return nullptr;
    if (attributes_out) *attributes_out = attributes;
    return dup_string(name, memory);
  }
  FoundName found;
  if (!names.look_up_name(name, &found)) return nullptr;

  // The directory as typed, the reported name, a separator and the NUL.
  size_t size = strlen(name) + strlen(found.name) + 2;
  char* long_name = static_cast<char*>(memory.allocate(size));
  if (!long_name) return nullptr;
  char* directory = dup_string(name, memory);
  if (!directory) {
    free(long_name);
    return nullptr;
  }
  directory_part(directory, syntax);
  join_path(long_name, directory, found.name, syntax);
  free(directory);
  if (attributes_out) {
    *attributes_out = found.has_attributes ? normal_word(found.attributes)
                                           : read_attributes(long_name, files);
  }
  return long_name;
}

uint32_t read_attributes(const char* path, Files& files) {
  return normal_word(files.get_file_attributes(path));
}

bool is_in_use(const char* path, Files& files, FileHandle* kept,
               FileState* state) {
  // Any other failure of the exclusive open (no access, no such file) is
  // left to the later checks.
  return files.open_exclusive(path, kept, state) == EXCLUSIVE_SHARING;
}
