// The help screen.

#ifndef MORVELIN_OPTIONS_HELP_H_
#define MORVELIN_OPTIONS_HELP_H_

#include "options/config.h"
#include "options/settings.h"

/// Shows the help screen for the program at `program_path` with the report
/// of `settings`, in eight pages through the help pager; the entry then
/// ends the program with exit code 1. With no path (null or empty) the
/// report names no configuration file. A damaged configuration file or
/// exhausted memory ends the screen early and is returned; Quit at a
/// prompt ends it early too, and returns CONFIG_OK.
ConfigError show_help(const char* program_path, const RunSettings& settings);

/// Prints the one line of "--version" to standard output: the name and the
/// version ("morvelin 1.06").
void print_version();

/// A new string with the command's name for `program_path`: the part after
/// the last '\' or '/' (a '\' that is the second byte of a two-byte
/// character does not count), without a final ".exe" in any case; empty
/// for an empty path; null when memory is exhausted.
char* command_name(const char* program_path);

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
