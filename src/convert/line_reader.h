// The two line readers of the conversion pass and the line writer.

#ifndef MORVELIN_CONVERT_LINE_READER_H_
#define MORVELIN_CONVERT_LINE_READER_H_

#include <stddef.h>
#include <stdint.h>

#include "convert/file_stream.h"

/// The newline that ended a line. The pass adds -1: no newline seen yet,
/// which write_line treats like NL_NONE.
enum NewlineKind {
  NL_NONE = 0,        // the line ended at the end of the file
  NL_LF = 10,
  NL_CR = 13,
  NL_CRLF = 0x0D0A,
};

/// Reader results besides 0 (a line was read) and a count above 0 (the line
/// was too long: its length plus one).
enum {
  READ_EOF = -1,     // end of file before a new line, or a read error
  READ_BINARY = -2,  // a binary byte was read
};

/// Reads one line into `buffer` (`size` bytes, room for the NUL) and sets
/// *newline. Returns 0 with the bytes NUL-terminated and their count in
/// *length (a line may hold NUL bytes), READ_EOF, READ_BINARY, or the
/// over-long line's length plus one.
typedef int64_t (*LineReader)(char* buffer, uint32_t size, InStream* in,
                              int* newline, size_t* length);

/// The reader that takes every byte as text; 0x1A ends the file only as its
/// last byte.
int64_t read_line_plain(char* buffer, uint32_t size, InStream* in,
                        int* newline, size_t* length);

/// The reader that returns READ_BINARY at a byte that marks a binary file.
int64_t read_line_checked(char* buffer, uint32_t size, InStream* in,
                          int* newline, size_t* length);

/// 1 when `b` marks a binary file for read_line_checked (0x1A aside, which
/// depends on its place in the file).
int is_binary_byte(unsigned char b);

/// Writes the `length` bytes of `line` and the newline of `newline`
/// (nothing for NL_NONE or -1).
void write_line(OutStream* out, const char* line, size_t length, int newline);

#endif  // MORVELIN_CONVERT_LINE_READER_H_
