// The help screen.

#ifndef MORVELIN_OPTIONS_HELP_H_
#define MORVELIN_OPTIONS_HELP_H_

#include "options/config.h"
#include "options/config_file.h"
#include "options/settings.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "platform/platform_types.h"

/// Shows the help screen for the program at `program_path` with the report
/// of `settings` on `console`, in eight pages through the help pager,
/// reading the configuration file through `system`; the entry then
/// ends the program with exit code 1. With no path (null or empty) the
/// report names no configuration file. A damaged configuration file or
/// exhausted memory ends the screen early and is returned; Quit at a
/// prompt ends it early too, and returns CONFIG_OK.
ConfigError show_help(const char* program_path, const RunSettings& settings,
                      Console& console, const ConfigSystem& system);

/// Prints the one line of "--version" to standard output of `console`: the
/// name and the version of the build ("morvelin 1.06", or a snapshot after
/// it: "morvelin 1.06+git20261220.254.77b0ada").
void print_version(Console& console);

/// A new string from `memory` with the command's name for `program_path`:
/// the part after the last '/' or, in Windows names (`syntax`), '\' (a '\'
/// that is the second byte of a two-byte character does not count),
/// without a final ".exe" in any case; empty for an empty path; null when
/// memory is exhausted.
char* command_name(const char* program_path, Memory& memory, NameSyntax syntax);

/// A build date as text, held by value.
struct BuildDate {
  char text[64];
};

/// The build date "YYYY-MM-DD" made from the compiler's date.
BuildDate build_date();

/// The same made from a date written as the compiler writes it
/// ("Dec 10 2002"): the year text, the month number (13 for an unknown
/// month) and the day, as "%s-%02d-%02d", cut to fit the text.
BuildDate format_build_date(const char* compile_date);

#endif  // MORVELIN_OPTIONS_HELP_H_
