// The entry of the command: start-up and the loop over the arguments.

#ifndef MORVELIN_RUN_ENTRY_H_
#define MORVELIN_RUN_ENTRY_H_

/// Runs the command on an expanded argument vector (argv[0] the command name
/// as typed; argv is changed). Returns the exit code, 0 or 2; the help
/// screen, a fatal error and the prompts end the process themselves.
int run_entry(int argc, char** argv);

/// A new string with the full path of the running executable, or null.
char* find_program_path(const char* command_name);

#endif  // MORVELIN_RUN_ENTRY_H_
