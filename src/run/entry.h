// The entry of the command: start-up and the loop over the arguments.

#ifndef MORVELIN_RUN_ENTRY_H_
#define MORVELIN_RUN_ENTRY_H_

#include "platform/memory.h"
#include "platform/names.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "text/owned_string.h"

/// The exit codes of the command.
const int kExitDone = 0;               // every file done, Quit at the inquiry
const int kExitStopped = 1;            // the help, Quit at a pager, a failure
const int kExitFileFailed = 2;         // a file could not be converted
const int kExitNoArgumentSpace = 255;  // no memory for the argument vector

/// Runs the command on an expanded argument vector (argv[0] the command name
/// as typed), through the interfaces of `system`. argv[0] is replaced by the
/// running executable's full path, which goes to `program_path`: the caller
/// keeps it as long as argv. Returns the exit code: kExitDone or
/// kExitFileFailed after the files, kExitDone after Quit at the inquiry and
/// after "--version", kExitStopped after the help screen, after Quit at a
/// pager prompt, or after a failure that ends the run, whose message it
/// prints. With `matched`, an argument it marks is a name a pattern
/// matched: a file name, never "--help", "--version" or "--", which count
/// only as typed. With `typed`, each argument as it was typed: for a name
/// a pattern matched, the pattern (one text for all its names), which a
/// walk of folders (/d) matches below its folder; without it, each argument
/// is as typed.
int run_entry(int argc, char** argv, OwnedString* program_path,
              Platform& system, const bool* matched = nullptr,
              const char* const* typed = nullptr);

/// A new string from `memory` with the full path of the running executable,
/// found through `names` and `process`, or null.
char* find_program_path(const char* command_name, Names& names,
                        Process& process, Memory& memory);

#endif  // MORVELIN_RUN_ENTRY_H_
