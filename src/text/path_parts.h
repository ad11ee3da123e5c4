// Taking paths apart and putting them together, in the name syntax each
// call is given (the system's, as Names::syntax says); and the string
// duplicator.

#ifndef MORVELIN_TEXT_PATH_PARTS_H_
#define MORVELIN_TEXT_PATH_PARTS_H_

#include <stddef.h>

#include "platform/memory.h"
#include "platform/platform_types.h"

/// Bytes of the character of a name that begins at `p`: those of a UTF-8
/// character for Windows names (a stray byte alone), 1 for POSIX names.
size_t name_char_size(const char* p, NameSyntax syntax);

/// Where the file-name part of `path` begins. Windows names: after the last
/// '\' or '/', after "C:", or the end of the path for a bare
/// "\\server\share". POSIX names: after the last '/'.
const char* file_name_part(const char* path, NameSyntax syntax);

/// A copy of `s` from `memory` (released with free), or null for a null `s`
/// or when memory is exhausted.
char* dup_string(const char* s, Memory& memory);

/// Cuts `path` in place after its directory part (Windows names: the later
/// of the last '\' and the last '/', else after "C:"; POSIX names: the last
/// '/') and returns it; when there is none the string is made empty and the
/// result is null.
char* directory_part(char* path, NameSyntax syntax);

/// True when `c` ends a directory part: '/', and for Windows names also '\'
/// and the ':' of a drive.
bool is_path_separator(char c, NameSyntax syntax);

/// The separator that goes between `directory` and a name in it: none when
/// the directory is empty or already ends in one (is_path_separator), else
/// "\" for Windows names and "/" for POSIX names.
const char* separator_after(const char* directory, NameSyntax syntax);

/// True for the entries "." and "..", which a folder's listing holds
/// beside its own entries.
bool is_dot_entry(const char* name);

/// Writes `directory` and `name` into `dest`, with the separator_after the
/// directory between them.
void join_path(char* dest, const char* directory, const char* name,
               NameSyntax syntax);

/// The position just after the dot of `path`'s extension, or null when its
/// last component (after '/', and for Windows names after '\') has no dot.
const char* path_extension(const char* path, NameSyntax syntax);

#endif  // MORVELIN_TEXT_PATH_PARTS_H_
