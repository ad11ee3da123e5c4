// Wildcard expansion of the split argument vector.

#ifndef MORVELIN_CMDLINE_EXPAND_WILDCARDS_H_
#define MORVELIN_CMDLINE_EXPAND_WILDCARDS_H_

#include "cmdline/arg_list.h"
#include "cmdline/find_file.h"

/// Builds the final vector from the split one (`argc` texts, the program
/// name first): every argument that holds '*' or '?' (a Windows prefix
/// "\\?\" or "\\.\" is none) and begins with neither '/' nor a double
/// quote gives way to the sorted names it matches, or stays as written when
/// it matches none. An argument that begins with '/' and is a file name
/// where the system writes absolute paths so (slash_argument_is_file) is
/// expanded as well. Returns 0 with *out_argc and *out_argv set, or -1 when
/// memory is exhausted. The final vector is null-terminated and one block
/// that holds its texts too: it refers to nothing of `argv`, and free()
/// releases it.
int expand_wildcards(int argc, char** argv, int* out_argc, char*** out_argv);

/// Appends to `list` the names that `text` matches (its first '*' or '?'
/// at `wildcard`), each behind the text's prefix and directory part,
/// sorted; or the text itself when nothing matches or it is no pattern the
/// search understands. The names come through `search`. 0, or -1 when
/// memory is exhausted.
int expand_pattern(ArgList* list, char* text, const char* wildcard,
                   FileSearch& search);

#endif  // MORVELIN_CMDLINE_EXPAND_WILDCARDS_H_
