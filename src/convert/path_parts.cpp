#include "convert/path_parts.h"

#include <string.h>

#include "convert/byte_class.h"
#include "convert/mb_string.h"
#include "platform/platform.h"

size_t name_char_size(const char* p) {
  if (platform().name_syntax() == NAMES_POSIX) return 1;
  return is_sjis_lead(static_cast<unsigned char>(*p)) && p[1] != '\0' ? 2 : 1;
}

const char* file_name_part(const char* path) {
  if (platform().name_syntax() == NAMES_POSIX) {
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

char* root_directory(char* path) {
  if (path[0] != '\0' && path[1] == ':') {
    path[2] = '\\';
    path[3] = '\0';
  } else if (starts_with(path, "\\\\")) {
    char* server_end = const_cast<char*>(mb_strchr(path + 2, '\\'));
    if (!server_end) return path;
    char* share_end = const_cast<char*>(mb_strchr(server_end + 1, '\\'));
    if (share_end)
      share_end[1] = '\0';
    else
      strcat(path, "\\");
  }
  return path;
}

char* dup_string(const char* s) {
  if (!s) return nullptr;
  size_t size = strlen(s) + 1;
  char* copy = static_cast<char*>(platform().allocate(size));
  if (copy) memcpy(copy, s, size);
  return copy;
}
