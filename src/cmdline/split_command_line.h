// Splitting a raw command line into the program name and the arguments.

#ifndef MORVELIN_CMDLINE_SPLIT_COMMAND_LINE_H_
#define MORVELIN_CMDLINE_SPLIT_COMMAND_LINE_H_

#include <stddef.h>

/// What a split needs: pointer slots (the program name, each argument and
/// the closing null pointer) and text bytes (each text with its NUL).
struct SplitSize {
  int slots;
  size_t bytes;
};

/// Splits `line` (UTF-8, as Windows' UTF-16 line becomes) and returns the
/// room the vector needs. With `argv` set, the pointers (then a null
/// pointer) are written there; with `text` set, the texts are written there
/// one after another, each ended by a NUL. Either may be null: the counting
/// pass passes neither, and both passes give the same sizes.
SplitSize split_command_line(const char* line, char** argv, char* text);

#endif  // MORVELIN_CMDLINE_SPLIT_COMMAND_LINE_H_
