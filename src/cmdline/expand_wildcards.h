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
/// expanded as well. Names are searched through `names` and taken apart
/// in its syntax; memory comes from `memory`. Returns true with *out_argc
/// and *out_argv set, or false when memory is exhausted. The final vector is
/// null-terminated and one block that holds its texts too: it refers to nothing
/// of `argv`, and free() releases it. With `out_matched`, that block also
/// holds an array that says for each argument whether it is a name a
/// pattern matched, and *out_matched points to it; with `out_typed`, an
/// array of each argument as typed: the pattern for a name it matched (one
/// text for all its names), else the argument itself.
bool expand_wildcards(int argc, char** argv, int* out_argc, char*** out_argv,
                      Names& names, Memory& memory,
                      const bool** out_matched = nullptr,
                      const char* const** out_typed = nullptr);

/// Appends to `list` the names that `text` matches (its first '*' or '?'
/// at `wildcard`), each behind the text's prefix and directory part,
/// sorted; or the text itself when nothing matches or it is no pattern the
/// search understands. The names come through `search` and are taken apart
/// in `syntax`; the new texts come from `memory`. False when memory is
/// exhausted.
bool expand_pattern(ArgList* list, char* text, const char* wildcard,
                    FileSearch& search, Memory& memory, NameSyntax syntax);

#endif  // MORVELIN_CMDLINE_EXPAND_WILDCARDS_H_
