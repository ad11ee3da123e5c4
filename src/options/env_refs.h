// %NAME% references to environment variables in a configuration line.

#ifndef MORVELIN_OPTIONS_ENV_REFS_H_
#define MORVELIN_OPTIONS_ENV_REFS_H_

#include <stddef.h>

#include "platform/process.h"

/// Replaces, from left to right, each %NAME% in `line` (a buffer of
/// `line_size` bytes) by the value of the variable in the environment of
/// `process`, or by nothing when it is
/// not set. A name of `name_limit` bytes or more, or a value that would
/// not fit into the buffer, ends the expansion there. `name` is scratch
/// room of `name_limit` + 2 bytes. Inserted values are not scanned again.
void expand_env_refs(char* line, size_t line_size, char* name,
                     size_t name_limit, Process& process);

#endif  // MORVELIN_OPTIONS_ENV_REFS_H_
