// Start-up: the argument vector the entry runs on, built by the command
// itself from the raw command line or from the vector the shell split.

#ifndef MORVELIN_CMDLINE_SETUP_ARGUMENTS_H_
#define MORVELIN_CMDLINE_SETUP_ARGUMENTS_H_

#include "platform/console.h"
#include "platform/memory.h"
#include "platform/names.h"
#include "platform/process.h"

/// Splits the command line of `process`, or takes `argc` and `argv` as they
/// are where the system hands over no line of its own, and expands the
/// wildcards through `names`; sets *out_argc and *out_argv to the final vector,
/// one block that holds its texts too and that the caller releases with free(),
/// and with `out_matched` *out_matched to whether each argument is a name
/// a pattern matched (in the same block), and with `out_typed` *out_typed to
/// each argument as typed (expand_wildcards).
/// Returns false when memory is exhausted: the caller then writes
/// out_of_argument_space() and ends with exit code 255.
bool setup_arguments(int argc, char** argv, int* out_argc, char*** out_argv,
                     Process& process, Names& names, Memory& memory,
                     const bool** out_matched = nullptr,
                     const char* const** out_typed = nullptr);

/// Writes the runtime error R6008 to standard error, byte for byte.
void out_of_argument_space(Console& console);

#endif  // MORVELIN_CMDLINE_SETUP_ARGUMENTS_H_
