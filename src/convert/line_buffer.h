// The buffer every line of a run is read into, one line at a time.

#ifndef MORVELIN_CONVERT_LINE_BUFFER_H_
#define MORVELIN_CONVERT_LINE_BUFFER_H_

#include <stdint.h>
#include <stdlib.h>

#include "platform/memory.h"

/// Made once by the entry, of the settings' line_buffer_size, and handed to
/// each pass; a line must leave room in it for its NUL.
struct LineBuffer {
  char* data = nullptr;
  uint32_t size = 0;

  LineBuffer() {}
  ~LineBuffer() { free(data); }
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;

  /// Makes the buffer `bytes` long, from `memory`; false when memory is
  /// exhausted (the buffer is then empty).
  bool allocate(uint32_t bytes, Memory& memory) {
    free(data);
    data = static_cast<char*>(memory.allocate(bytes));
    size = data ? bytes : 0;
    return data != nullptr;
  }
};

#endif  // MORVELIN_CONVERT_LINE_BUFFER_H_
