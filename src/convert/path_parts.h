// Path helpers of the conversion pass, and the string duplicator.

#ifndef MORVELIN_CONVERT_PATH_PARTS_H_
#define MORVELIN_CONVERT_PATH_PARTS_H_

#include <stddef.h>

/// Bytes of the character of a name that begins at `p`: 2 for a lead byte
/// with a byte after it where names are code page 932 text, else 1.
size_t name_char_size(const char* p);

/// Where the file-name part of `path` begins. Windows names: after the last
/// '\' or '/', after "C:", or the end of the path for a bare
/// "\\server\share". POSIX names: after the last '/'.
const char* file_name_part(const char* path);

/// Cuts `path` in place to its root ("C:\" or "\\server\share\"); other
/// paths stay. The caller leaves room for one byte more. Returns `path`.
char* root_directory(char* path);

/// A heap copy of `s` (released with free), or null for a null `s` or when
/// memory is exhausted.
char* dup_string(const char* s);

#endif  // MORVELIN_CONVERT_PATH_PARTS_H_
