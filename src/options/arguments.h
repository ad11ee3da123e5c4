// What each command-line argument is, decided once for the whole run: a
// switch, a file name or the end of the switches, and whether the run
// converts files or shows the help or the version.

#ifndef MORVELIN_OPTIONS_ARGUMENTS_H_
#define MORVELIN_OPTIONS_ARGUMENTS_H_

#include "platform/memory.h"
#include "platform/names.h"

/// What one argument is.
enum ArgumentKind : unsigned char {
  ARGUMENT_FILE,             // a name the run looks at
  ARGUMENT_SWITCH,           // switches, applied to the settings
  ARGUMENT_END_OF_SWITCHES,  // "--": names no file
};

/// What the run does with its arguments.
enum RunAction {
  ACTION_CONVERT,     // every file argument in order
  ACTION_HELP,        // the help, ending with 1: "/?" or no file argument
  ACTION_HELP_ASKED,  // the help, ending with 0: "--help"
  ACTION_VERSION,     // the version line: "--version"
};

/// The scan of the arguments. Arguments 1 to `scanned` - 1 have a kind;
/// for an action other than ACTION_CONVERT, `scanned` is the argument that
/// asked for it (or the count, where no file argument did): the switches
/// before it are the ones that count.
struct ArgumentScan {
  ArgumentScan() = default;
  ArgumentScan(const ArgumentScan&) = delete;
  ArgumentScan& operator=(const ArgumentScan&) = delete;
  ~ArgumentScan();

  RunAction action = ACTION_CONVERT;
  int scanned = 0;
  int file_count = 0;
  ArgumentKind* kinds = nullptr;  // owned; index 0 is the program
};

/// Scans arguments 1 to argc - 1 of `argv` once, in order, and stops at the
/// first that asks for the help or the version. An argument is a switch
/// when is_switch_argument says so, unless it stands after "--"; with
/// `long_options` (where the system's commands take them), "--", "--help"
/// and "--version" are read as such when typed, never when a pattern
/// matched them (`matched`, null when no argument was matched). False when
/// `memory` has no room for the kinds.
bool scan_arguments(int argc, char** argv, const bool* matched,
                    unsigned char switch_char, bool long_options, Names& names,
                    Memory& memory, ArgumentScan* scan);

/// True when `argument` is a switch argument: it begins with '/' or with
/// `switch_char` when that is set (and is not a file `names` names with a
/// leading '/').
bool is_switch_argument(const char* argument, unsigned char switch_char,
                        Names& names);

/// True when `argument` counts towards the width of the name column. The
/// column goes by the first byte alone, whatever switch character the
/// configuration file names and wherever "--" stands: an argument that
/// begins with '-', or with a '/' that names no file, does not count, so
/// that the result lines of a run line up as they always have for the
/// scripts that read them, also where such an argument is converted.
bool counts_in_name_column(const char* argument, Names& names);

#endif  // MORVELIN_OPTIONS_ARGUMENTS_H_
