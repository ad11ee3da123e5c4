// The line reader of the configuration file.

#ifndef MORVELIN_OPTIONS_CONFIG_LINE_H_
#define MORVELIN_OPTIONS_CONFIG_LINE_H_

#include <stddef.h>

#include "stream/in_stream.h"
#include "stream/newline.h"

/// What read_config_line found; CFG_MIXED_NEWLINE is the caller's verdict.
enum ConfigReadResult {
  CFG_LINE = 0,            // a line was read, possibly empty
  CFG_EOF = -1,            // the end of the file, or a read error
  CFG_BINARY = -2,         // a binary byte; the buffer holds what came before
  CFG_MIXED_NEWLINE = -3,  // a line end of another kind than the first one
};

/// True for the white space of a configuration line: TAB, VT, FF, space
/// (0x09, 0x0B, 0x0C, 0x20).
bool is_config_space(unsigned char b);

/// True when `b` marks the configuration file as damaged: 0x01-0x06,
/// 0x0E-0x1A, 0x1C-0x1F, 0x7F, 0xFF (0x1A only where read_config_char
/// returns it, i.e. not as the file's last byte).
bool is_config_binary(unsigned char b);

/// The next byte of `in` (0-255), LF (0x0A) for any line end, or -1 at the
/// end of the file; a 0x1A that is the file's last byte is the end too.
/// *newline is written only when a line end is read.
int read_config_char(InStream* in, NewlineKind* newline);

/// Reads one line into `buffer` (`size` bytes with the NUL; the rest of a
/// longer line is dropped) without leading and trailing white space and
/// without its comment ('#' or ';' to the line end). *newline is the line
/// end's kind, NL_NONE when the file ended the line. Returns CFG_LINE,
/// CFG_EOF or CFG_BINARY.
ConfigReadResult read_config_line(char* buffer, size_t size, InStream* in,
                                  NewlineKind* newline);

#endif  // MORVELIN_OPTIONS_CONFIG_LINE_H_
