// The two line readers of the conversion pass and the line writer.

#ifndef MORVELIN_CONVERT_LINE_READER_H_
#define MORVELIN_CONVERT_LINE_READER_H_

#include <stddef.h>
#include <stdint.h>

#include "stream/in_stream.h"
#include "stream/newline.h"
#include "stream/out_stream.h"

/// What a line reader found.
enum ReadStatus {
  READ_LINE,      // a line, NUL-terminated in the buffer
  READ_EOF,       // end of file before a new line, or a read error
  READ_BINARY,    // a binary byte was read
  READ_TOO_LONG,  // the line and its NUL do not fit into the buffer
};

/// A reader's result with the length that goes with it: READ_LINE the
/// bytes of the line (it may hold NUL bytes), READ_TOO_LONG the length of
/// the whole line, which may pass 32 bits; 0 otherwise.
struct LineRead {
  ReadStatus status;
  uint64_t length;
};

/// Reads one line into `buffer` (`size` bytes, room for the NUL) and sets
/// *newline.
typedef LineRead (*LineReader)(char* buffer, uint32_t size, InStream* in,
                               NewlineKind* newline);

/// The reader that takes every byte as text; 0x1A ends the file only as its
/// last byte.
LineRead read_line_plain(char* buffer, uint32_t size, InStream* in,
                         NewlineKind* newline);

/// The reader that gives READ_BINARY at a byte that marks a binary file.
LineRead read_line_checked(char* buffer, uint32_t size, InStream* in,
                           NewlineKind* newline);

/// Writes the `length` bytes of `line` and the newline of `newline`
/// (nothing for NL_NONE or NL_UNSEEN).
void write_line(OutStream* out, const char* line, size_t length,
                NewlineKind newline);

#endif  // MORVELIN_CONVERT_LINE_READER_H_
