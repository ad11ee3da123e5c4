#include "console/output.h"

#include <stdio.h>
#include <stdlib.h>

int out_vprintf(OutputStream stream, const char* format, va_list args) {
  char small[512];
  va_list again;
  va_copy(again, args);
  int length = vsnprintf(small, sizeof small, format, args);
  if (length < 0) {
    va_end(again);
    return 0;
  }
  if (static_cast<size_t>(length) < sizeof small) {
    platform().write_output(stream, small, static_cast<size_t>(length));
  } else {
    // A long name makes a long line; format it once more at its full size.
    char* large = static_cast<char*>(malloc(static_cast<size_t>(length) + 1));
    if (large) {
      vsnprintf(large, static_cast<size_t>(length) + 1, format, again);
      platform().write_output(stream, large, static_cast<size_t>(length));
      free(large);
    }
  }
  va_end(again);
  return length;
}

int out_printf(OutputStream stream, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int length = out_vprintf(stream, format, args);
  va_end(args);
  return length;
}

void put_repeated(OutputStream stream, char byte, unsigned count) {
  char chunk[64];
  for (unsigned i = 0; i < sizeof chunk; ++i) chunk[i] = byte;
  while (count > 0) {
    unsigned part = count < sizeof chunk ? count : sizeof chunk;
    platform().write_output(stream, chunk, part);
    count -= part;
  }
}

void out_flush(OutputStream stream) { platform().flush_output(stream); }
