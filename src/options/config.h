// The configuration file beside the executable.

#ifndef MORVELIN_OPTIONS_CONFIG_H_
#define MORVELIN_OPTIONS_CONFIG_H_

#include "options/settings.h"

/// The longest %NAME% name read_config expands is one byte less.
const unsigned kConfigNameLimit = 1023;

/// Reads the configuration file of the program at `program_path` and
/// applies it to `settings`; with no path (null) nothing is read. A damaged
/// file or exhausted memory ends the program.
void read_config(const char* program_path, RunSettings& settings);

/// Applies one configuration line (not empty, its references expanded):
/// a "skip" line extends the skip list, a "switch" line sets the switch
/// character, and a line that begins with '/' or the switch character goes
/// to the switch parser; one line may be all three.
void apply_config_line(RunSettings& settings, char* line);

/// A new string with the configuration file's path for `program_path`: the
/// path with its extension replaced by "cfg"; null when memory is exhausted.
char* config_path(const char* program_path);

/// Writes `extension` over the extension of `path`, or appends '.' and it
/// when there is none (the caller leaves room for four more bytes).
/// Returns `path`.
char* replace_extension(char* path, const char* extension);

#endif  // MORVELIN_OPTIONS_CONFIG_H_
