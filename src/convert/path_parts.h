// Path helpers of the conversion pass, and the string duplicator.

#ifndef MORVELIN_CONVERT_PATH_PARTS_H_
#define MORVELIN_CONVERT_PATH_PARTS_H_

/// Where the file-name part of `path` begins: after the last '\' or '/',
/// after "C:", or the end of the path for a bare "\\server\share".
const char* file_name_part(const char* path);

/// Cuts `path` in place to its root ("C:\" or "\\server\share\"); other
/// paths stay. The caller leaves room for one byte more. Returns `path`.
char* root_directory(char* path);

/// A heap copy of `s` (released with free), or null for a null `s` or when
/// memory is exhausted.
char* dup_string(const char* s);

#endif  // MORVELIN_CONVERT_PATH_PARTS_H_
