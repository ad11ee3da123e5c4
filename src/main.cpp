// morvelin: converts EUC-JP text files to Shift JIS in place.

#include <stdlib.h>

#include "cmdline/setup_arguments.h"
#include "platform/platform.h"
#include "run/entry.h"
#include "text/owned_string.h"

int main(int argc, char** argv) {
  // The entry runs on the vector the command builds from its own command
  // line (or from argv, where the shell split the line), with the
  // wildcards expanded.
  int count = 0;
  char** arguments = nullptr;
  if (!setup_arguments(argc, argv, &count, &arguments)) {
    out_of_argument_space();
    platform().process.exit_process(255);
  }
  OwnedString program_path;
  int code = run_entry(count, arguments, &program_path);
  free(arguments);
  platform().process.exit_process(code);
}
