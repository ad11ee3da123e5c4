// morvelin: converts EUC-JP text files to Shift JIS in place.

#include <stdlib.h>

#include "cmdline/setup_arguments.h"
#include "platform/platform.h"
#include "run/entry.h"
#include "text/owned_string.h"

int main(int argc, char** argv) {
  // The system's implementations, made once here and handed down: each
  // part of the program is given the interfaces it uses. They live until
  // the process ends, which exit_process does without leaving main.
  SystemPlatform system_platform;
  Platform& system = system_platform.platform();

  // The entry runs on the vector the command builds from its own command
  // line (or from argv, where the shell split the line), with the
  // wildcards expanded.
  int count = 0;
  char** arguments = nullptr;
  const bool* matched = nullptr;
  const char* const* typed = nullptr;
  if (!setup_arguments(argc, argv, &count, &arguments, system.process,
                       system.names, system.memory, &matched, &typed)) {
    out_of_argument_space(system.console);
    system.process.exit_process(kExitNoArgumentSpace);
  }
  OwnedString program_path;
  int code = run_entry(count, arguments, &program_path, system, matched, typed);
  free(arguments);
  system.process.exit_process(code);
}
