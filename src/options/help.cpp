#include "options/help.h"

#include <stdlib.h>

#include "console/output.h"
#include "convert/path_parts.h"
#include "platform/platform.h"

// The help pages come later; for now one line says how to call the command.

void show_help(const char* program_path) {
  const char* name = file_name_part(program_path);
  out_printf(OUTPUT_STDOUT, "usage: %s [switches] file...\n",
             name[0] ? name : "morvelin");
  platform().exit_process(1);
  abort();  // exit_process does not return; this tells the compiler so
}
