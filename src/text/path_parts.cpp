#include "text/path_parts.h"

#include <string.h>

#include "platform/memory.h"
#include "platform/platform_types.h"
#include "text/byte_class.h"
#include "text/mb_string.h"

size_t name_char_size(const char* p, NameSyntax syntax) {
  if (syntax == NAMES_POSIX) return 1;
  return mb_char_size(p);
}

const char* file_name_part(const char* path, NameSyntax syntax) {
  if (syntax == NAMES_POSIX) {
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
  }
  if (starts_with(path, "\\\\")) {
    // "\\server" and "\\server\share" name no file: the part is empty.
    const char* server_end = mb_strchr(path + 2, '\\');
    if (!server_end || !mb_strchr(server_end + 1, '\\'))
      return path + strlen(path);
  }
  // '/' is never the second byte of a Shift JIS character, so a plain
  // search finds it; '\' may be one and needs the character walk.
  const char* backslash = mb_strrchr(path, '\\');
  const char* slash = strrchr(path, '/');
  if (slash && (!backslash || backslash < slash)) return slash + 1;
  if (backslash) return backslash + 1;
  if (path[0] != '\0' && path[1] == ':') return path + 2;
  return path;
}

char* dup_string(const char* s, Memory& memory) {
  if (!s) return nullptr;
  size_t size = strlen(s) + 1;
  char* copy = static_cast<char*>(memory.allocate(size));
  if (copy) memcpy(copy, s, size);
  return copy;
}

char* directory_part(char* path, NameSyntax syntax) {
  if (syntax == NAMES_POSIX) {
    // Only '/' separates; every other byte belongs to a name.
    char* slash = strrchr(path, '/');
    if (slash) {
      slash[1] = '\0';
      return path;
    }
    path[0] = '\0';
    return nullptr;
  }
  // The second byte of a two-byte character may be 0x5C, so the backslash
  // is searched by whole characters; '/' never occurs as a second byte.
  const char* backslash = mb_strrchr(path, '\\');
  const char* slash = strrchr(path, '/');
  const char* separator = backslash;
  if (!separator || (slash && slash > separator)) separator = slash;
  if (separator) {
    path[separator - path + 1] = '\0';
    return path;
  }
  if (path[0] != '\0' && path[1] == ':') {
    path[2] = '\0';
    return path;
  }
  path[0] = '\0';
  return nullptr;
}

void join_path(char* dest, const char* directory, const char* name,
               NameSyntax syntax) {
  size_t length = strlen(directory);
  if (length == 0) {
    strcpy(dest, name);
    return;
  }
  memcpy(dest, directory, length);
  if (syntax == NAMES_POSIX) {
    if (directory[length - 1] != '/') dest[length++] = '/';
    strcpy(dest + length, name);
    return;
  }
  unsigned char last = static_cast<unsigned char>(directory[length - 1]);
  int has_separator =
      last == ':' || last == '/' ||
      (last == '\\' && mb_byte_class(directory, static_cast<unsigned>(
                                                    length - 1)) != MB_TRAIL);
  if (!has_separator) dest[length++] = '\\';
  strcpy(dest + length, name);
}

const char* path_extension(const char* path, NameSyntax syntax) {
  // Plain byte searches: a dot is never the second byte of a two-byte
  // character, and a '\' or '/' after the last dot means the dot belongs
  // to a directory name.
  const char* dot = strrchr(path, '.');
  if (!dot) return nullptr;
  if (strchr(dot, '/')) return nullptr;
  // A POSIX name may hold '\' as an ordinary byte.
  if (syntax != NAMES_POSIX && strchr(dot, '\\'))
    return nullptr;
  return dot + 1;
}
