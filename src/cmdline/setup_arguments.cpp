#include "cmdline/setup_arguments.h"

#include <stdlib.h>

#include "cmdline/expand_wildcards.h"
#include "cmdline/split_command_line.h"
#include "platform/platform_types.h"

void out_of_argument_space(Console& console) {
  // The bytes go out past the text stream: the CR LF pairs are part of
  // the message on every system.
  static const char kMessage[] =
      "\r\nruntime error R6008\r\n- not enough space for arguments\r\n";
  console.write_error_raw(kMessage, sizeof kMessage - 1);
}

bool setup_arguments(int argc, char** argv, int* out_argc, char*** out_argv,
                     Process& process, Names& names, Memory& memory,
                     const bool** out_matched, const char* const** out_typed) {
  // The full path of the running executable, split in place of an empty
  // command line, or the program name of an empty argv. The final vector
  // holds copies of its texts, so the buffer lives only as long as this
  // call.
  char module_path[kMaxPath];
  if (process.module_file_name(module_path, sizeof module_path) == 0)
    module_path[0] = '\0';
  const char* line = process.command_line();
  if (!line) {
    // The shell has split the line: each element of argv is one argument,
    // as given. Without even a program name the module path stands in.
    char* module_only[] = {module_path, nullptr};
    if (argc < 1) {
      argc = 1;
      argv = module_only;
    }
    return expand_wildcards(argc, argv, out_argc, out_argv, names, memory,
                            out_matched, out_typed);
  }
  if (line[0] == '\0') line = module_path;

  // One block: the pointer slots, then every text with its NUL.
  SplitSize size = split_command_line(line, nullptr, nullptr);
  size_t pointers = static_cast<size_t>(size.slots) * sizeof(char*);
  char* block = static_cast<char*>(memory.allocate(pointers + size.bytes));
  if (!block) return false;
  char** split = reinterpret_cast<char**>(block);
  split_command_line(line, split, block + pointers);

  bool expanded = expand_wildcards(size.slots - 1, split, out_argc, out_argv,
                                   names, memory, out_matched, out_typed);
  // The final vector holds copies of the texts it keeps.
  free(block);
  return expanded;
}
