// The help screen.

#ifndef MORVELIN_OPTIONS_HELP_H_
#define MORVELIN_OPTIONS_HELP_H_

/// Shows the help screen for the program at `program_path` and ends the
/// process with exit code 1.
[[noreturn]] void show_help(const char* program_path);

#endif  // MORVELIN_OPTIONS_HELP_H_
