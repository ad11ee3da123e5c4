// Path helpers of the per-file run.

#ifndef MORVELIN_RUN_PATHS_H_
#define MORVELIN_RUN_PATHS_H_

/// Cuts `path` in place after its directory part (Windows names: the later
/// of the last '\' and the last '/', else after "C:"; POSIX names: the last
/// '/') and returns it; when there is none the string is made empty and the
/// result is null.
char* directory_part(char* path);

/// Writes `directory` and `name` into `dest`, with a separator between them
/// unless the directory is empty or already ends in one: '\' unless it
/// ends in ':', '/' or '\' for Windows names, '/' unless it ends in '/' for
/// POSIX names.
void join_path(char* dest, const char* directory, const char* name);

/// The position just after the dot of `path`'s extension, or null when its
/// last component (after '/', and for Windows names after '\') has no dot.
const char* path_extension(const char* path);

/// 1 when `a` and `b` are equal with ASCII letters folded, else 0.
int equals_ignore_case(const char* a, const char* b);

#endif  // MORVELIN_RUN_PATHS_H_
