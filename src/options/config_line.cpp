#include "options/config_line.h"

#include "stream/newline.h"
#include "text/byte_class.h"

namespace {

const int kLineEnd = 0x0A;

}  // namespace

bool is_config_space(unsigned char b) {
  return b == 0x09 || b == 0x0B || b == 0x0C || b == 0x20;
}

bool is_config_binary(unsigned char b) {
  return b == 0x1A || is_binary_byte(b);
}

int read_config_char(InStream* in, NewlineKind* newline) {
  int c = in->get();
  if (c < 0) return -1;
  if (c == 0x1A) {
    // Editors of old ended a text file with Ctrl-Z: as its very last byte
    // it is the end; anywhere else it is returned and found binary.
    int next = in->get();
    if (next < 0) return -1;
    in->unget(next);
    return c;
  }
  if (c == '\r') {
    int next = in->get();
    if (next == '\n') {
      *newline = NL_CRLF;
    } else {
      in->unget(next);  // nothing is put back at the end of the file
      *newline = NL_CR;
    }
    return kLineEnd;
  }
  if (c == '\n') {
    *newline = NL_LF;
    return kLineEnd;
  }
  return c;
}

ConfigReadResult read_config_line(char* buffer, size_t size, InStream* in,
                                  NewlineKind* newline) {
  *newline = NL_NONE;
  buffer[0] = '\0';
  size_t length = 0;
  int c = read_config_char(in, newline);
  while (c >= 0 && is_config_space(static_cast<unsigned char>(c)))
    c = read_config_char(in, newline);
  if (c < 0) return CFG_EOF;
  if (c == kLineEnd) return CFG_LINE;

  // The text up to a comment or the line end; bytes beyond the buffer are
  // read and dropped.
  while (c >= 0 && c != kLineEnd && c != '#' && c != ';') {
    if (is_config_binary(static_cast<unsigned char>(c))) {
      buffer[length] = '\0';
      return CFG_BINARY;
    }
    if (length + 1 < size) buffer[length++] = static_cast<char>(c);
    c = read_config_char(in, newline);
  }
  // A comment runs to the line end and is dropped, but a binary byte in it
  // still marks the file as damaged.
  if (c == '#' || c == ';') {
    do {
      c = read_config_char(in, newline);
      if (c >= 0 && c != kLineEnd &&
          is_config_binary(static_cast<unsigned char>(c))) {
        buffer[length] = '\0';
        return CFG_BINARY;
      }
    } while (c >= 0 && c != kLineEnd);
  }

  // The first stored byte is no white space, so the trim stops there.
  while (length > 0 &&
         is_config_space(static_cast<unsigned char>(buffer[length - 1])))
    --length;
  buffer[length] = '\0';
  return in->error() ? CFG_EOF : CFG_LINE;
}
