// The entry of the command: start-up and the loop over the arguments.

#ifndef MORVELIN_RUN_ENTRY_H_
#define MORVELIN_RUN_ENTRY_H_

#include "platform/memory.h"
#include "platform/names.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "text/owned_string.h"

/// Runs the command on an expanded argument vector (argv[0] the command name
/// as typed), through the interfaces of `system`. argv[0] is replaced by the running executable's full path,
/// which goes to `program_path`: the caller keeps it as long as argv.
/// Returns the exit code: 0 or 2 after the files, 0 after Quit at the
/// inquiry, 1 after the help screen, after Quit at a pager prompt, or after
/// a failure that ends the run, whose message it prints.
int run_entry(int argc, char** argv, OwnedString* program_path,
              Platform& system);

/// A new string from `memory` with the full path of the running executable,
/// found through `names` and `process`, or null.
char* find_program_path(const char* command_name, Names& names,
                        Process& process, Memory& memory);

#endif  // MORVELIN_RUN_ENTRY_H_
