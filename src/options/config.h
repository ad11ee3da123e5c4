// The configuration file beside the executable.

#ifndef MORVELIN_OPTIONS_CONFIG_H_
#define MORVELIN_OPTIONS_CONFIG_H_

#include "options/config_file.h"
#include "options/settings.h"
#include "platform/memory.h"
#include "platform/platform_types.h"
#include "text/owned_string.h"

/// The longest %NAME% name read_config expands is one byte less.
const unsigned kConfigNameLimit = 1023;

/// What kept a configuration file from being read to its end.
enum ConfigFault {
  CONFIG_OK = 0,
  CONFIG_NO_MEMORY,
  CONFIG_BINARY,         // a binary byte in the line `line`
  CONFIG_MIXED_NEWLINE,  // another kind of line end than the first one
};

/// A fault with the file it concerns and the damaged line.
struct ConfigError {
  ConfigFault fault = CONFIG_OK;
  OwnedString path;  // the configuration file (null for CONFIG_NO_MEMORY)
  unsigned long line = 0;
};

/// Reads the configuration file of the program at `program_path` through
/// `system` and applies it to `settings`; with no path (null) nothing is
/// read. The lines
/// above a damaged one have taken effect; what went wrong is returned, for
/// the entry to report before it ends the program.
ConfigError read_config(const char* program_path, RunSettings& settings,
                        const ConfigSystem& system);

/// Applies one configuration line (not empty, its references expanded):
/// a "skip" line extends the skip list, a "switch" line sets the switch
/// character, and a line that begins with '/' or the switch character goes
/// to the switch parser; one line may be all three. The skip list's items
/// come from `memory`.
void apply_config_line(RunSettings& settings, char* line, Memory& memory);

/// A new string from `memory` with the configuration file's path for
/// `program_path`: the path with its extension (in `syntax`) replaced by
/// "cfg"; null when memory is exhausted.
char* config_path(const char* program_path, Memory& memory, NameSyntax syntax);

/// Writes `extension` over the extension of `path` (in `syntax`), or
/// appends '.' and it when there is none (the caller leaves room for four
/// more bytes). Returns `path`.
char* replace_extension(char* path, const char* extension, NameSyntax syntax);

#endif  // MORVELIN_OPTIONS_CONFIG_H_
