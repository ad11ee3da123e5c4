/*
 * Classifies the command line in one pass, filling an array of kinds that the scan owns and its
 * destructor frees. Until "--" is met, the switch test decides what the long options leave open;
 * it and the name column's test both ask the name rules whether a leading '/' begins a file's
 * path. A request for help or the version ends the pass early, so the arguments from there on get
 * no kind.
 */
#include "options/arguments.h"

#include <stdlib.h>
#include <string.h>

ArgumentScan::~ArgumentScan() { free(kinds); }

bool scan_arguments(int argc, char** argv, const bool* matched,
                    unsigned char switch_char, bool long_options, Names& names,
                    Memory& memory, ArgumentScan* scan) {
  scan->kinds = static_cast<ArgumentKind*>(memory.allocate(
      static_cast<size_t>(argc > 0 ? argc : 1) * sizeof(ArgumentKind)));
  if (!scan->kinds) return false;
  bool switches_ended = false;
  int i = 1;
  for (; i < argc; ++i) {
    const char* argument = argv[i];
    ArgumentKind kind = ARGUMENT_FILE;
    if (!switches_ended) {
      if (long_options && !(matched && matched[i]) && argument[0] == '-' &&
          argument[1] == '-') {
        if (strcmp(argument, "--") == 0) {
          kind = ARGUMENT_END_OF_SWITCHES;
          switches_ended = true;
        } else if (strcmp(argument, "--help") == 0) {
          scan->action = ACTION_HELP_ASKED;
          break;
        } else if (strcmp(argument, "--version") == 0) {
          scan->action = ACTION_VERSION;
          break;
        }
      }
      if (kind == ARGUMENT_FILE &&
          is_switch_argument(argument, switch_char, names)) {
        // Reading the second byte is in bounds: a switch argument has a first byte other than NUL.
        if (argument[1] == '?') {
          scan->action = ACTION_HELP;
          break;
        }
        kind = ARGUMENT_SWITCH;
      }
    }
    scan->kinds[i] = kind;
    if (kind == ARGUMENT_FILE) ++scan->file_count;
  }
  // With "prog /a --help" the loop breaks at i = 2, so kinds[1] is set and kinds[2] is not.
  scan->scanned = i;
  if (scan->action == ACTION_CONVERT && scan->file_count == 0)
    scan->action = ACTION_HELP;
  return true;
}

bool is_switch_argument(const char* argument, unsigned char switch_char,
                        Names& names) {
  unsigned char first = static_cast<unsigned char>(argument[0]);
  // Where the system writes absolute paths with '/', an argument naming an
  // existing file that way is a file, even while '/' is also switch_char.
  if (first == '/' && names.slash_argument_is_file(argument)) return false;
  if (first == '/') return true;
  // Without the NUL test an empty argument would match an unset switch_char.
  return switch_char != '\0' && first == switch_char;
}

bool counts_in_name_column(const char* argument, Names& names) {
  if (argument[0] == '-') return false;
  return argument[0] != '/' || names.slash_argument_is_file(argument);
}
