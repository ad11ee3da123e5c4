#include "text/path_parts.h"

#include <string.h>

#include "platform/memory.h"
#include "platform/platform_types.h"
#include "text/mb_string.h"

size_t name_char_size(const char* p, NameSyntax syntax) {
  if (syntax == NAMES_POSIX) return 1;
  // A UTF-8 lead byte (0xC0 and up) and the continuation bytes (0x80-0xBF)
  // after it; a stray continuation byte stands alone, and the NUL is no
  // continuation byte.
  size_t size = 1;
  if (static_cast<unsigned char>(p[0]) >= 0xC0)
    while (size < 4 && (static_cast<unsigned char>(p[size]) & 0xC0) == 0x80)
      ++size;
  return size;
}

const char* file_name_part(const char* path, NameSyntax syntax) {
  if (syntax == NAMES_POSIX) {
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
  }
  // No byte of a UTF-8 character is an ASCII one: plain byte searches find
  // the separators.
  if (starts_with(path, "\\\\")) {
    // "\\server" and "\\server\share" name no file: the part is empty.
    const char* server_end = strchr(path + 2, '\\');
    if (!server_end || !strchr(server_end + 1, '\\'))
      return path + strlen(path);
  }
  const char* backslash = strrchr(path, '\\');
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
  const char* backslash = strrchr(path, '\\');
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

bool is_path_separator(char c, NameSyntax syntax) {
  return c == '/' || (syntax != NAMES_POSIX && (c == '\\' || c == ':'));
}

const char* separator_after(const char* directory, NameSyntax syntax) {
  size_t length = strlen(directory);
  if (length == 0 || is_path_separator(directory[length - 1], syntax))
    return "";
  return syntax == NAMES_POSIX ? "/" : "\\";
}

bool is_dot_entry(const char* name) {
  return strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
}

void join_path(char* dest, const char* directory, const char* name,
               NameSyntax syntax) {
  strcpy(dest, directory);
  strcat(dest, separator_after(directory, syntax));
  strcat(dest, name);
}

const char* path_extension(const char* path, NameSyntax syntax) {
  // Plain byte searches: a dot is never the second byte of a two-byte
  // character, and a '\' or '/' after the last dot means the dot belongs
  // to a directory name.
  const char* dot = strrchr(path, '.');
  if (!dot) return nullptr;
  if (strchr(dot, '/')) return nullptr;
  // A POSIX name may hold '\' as an ordinary byte.
  if (syntax != NAMES_POSIX && strchr(dot, '\\')) return nullptr;
  return dot + 1;
}
