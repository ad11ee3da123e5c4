// The buffers a pass reads and writes through: made once by the run's
// entry and handed to each pass, one pass at a time.

#ifndef MORVELIN_CONVERT_PASS_BUFFERS_H_
#define MORVELIN_CONVERT_PASS_BUFFERS_H_

#include <stdint.h>

#include "convert/line_buffer.h"
#include "convert/temp_name.h"
#include "platform/memory.h"
#include "stream/in_stream.h"
#include "stream/out_stream.h"

/// The line buffer, and the storage of the streams: 256 KiB reads into a
/// 64-byte aligned block with room below it for the unfinished line;
/// output room for what a block converts to, written in whole pages, by a
/// second thread while the next block converts. Beside them, the name of
/// a temporary file a pass had to leave, which its result points to.
struct PassBuffers {
  LineBuffer line;                 // each line the line-by-line path reads
  unsigned char* input = nullptr;  // carry room, then the reads
  char* output = nullptr;          // the output's slots, page aligned
  char temp_left[kTempNameSize] = {};

  PassBuffers() {}
  ~PassBuffers();
  PassBuffers(const PassBuffers&) = delete;
  PassBuffers& operator=(const PassBuffers&) = delete;

  /// Makes the buffers from `memory`, the line buffer `line_bytes` long;
  /// false when memory is exhausted (the buffers are then empty).
  bool allocate(uint32_t line_bytes, Memory& memory);

  /// The storage a stream of the pass reads or writes through.
  InStorage input_storage() const;
  OutStorage output_storage() const;

 private:
  void release();
  void* input_block_ = nullptr;  // as allocated, before the alignment
  void* output_block_ = nullptr;
};

#endif  // MORVELIN_CONVERT_PASS_BUFFERS_H_
