#include "convert/pass_buffers.h"

#include <stdlib.h>

#include "convert/block_convert.h"
#include "platform/memory.h"

namespace {

// Reads of 256 KiB, and as much room again below them for the part of a
// line that a read cut off, so that lines up to that length stay whole in
// the buffer. The output holds what one block converts to, at most the
// input of it and the carried part, and less than a page left from before,
// rounded up to whole pages. Of three such buffers one is written while the
// next is filled, and one spare evens out the pace.
const size_t kPassBlock = 256 * 1024;
const size_t kPassCarry = 256 * 1024;
const size_t kPassOutput =
    (2 * kPageSize + kPassCarry + kPassBlock + kBlockSlack - 1) / kPageSize *
    kPageSize;
const int kPassOutputSlots = 3;

// The reads are 64-byte aligned, as the block converter's words are.
const size_t kInputAlignment = 64;

// `size` bytes aligned to `alignment` (a power of two) from `memory`,
// whose block goes to `*block`; null when memory is exhausted.
void* allocate_aligned(size_t size, size_t alignment, void** block,
                       Memory& memory) {
  *block = memory.allocate(size + alignment - 1);
  if (!*block) return nullptr;
  const uintptr_t at = reinterpret_cast<uintptr_t>(*block);
  return reinterpret_cast<void*>((at + alignment - 1) & ~(alignment - 1));
}

}  // namespace

PassBuffers::~PassBuffers() { release(); }

void PassBuffers::release() {
  free(input_block_);
  free(output_block_);
  input_block_ = output_block_ = nullptr;
  input = nullptr;
  output = nullptr;
}

bool PassBuffers::allocate(uint32_t line_bytes, Memory& memory) {
  release();
  input = static_cast<unsigned char*>(allocate_aligned(
      kPassCarry + kPassBlock, kInputAlignment, &input_block_, memory));
  if (input)
    output = static_cast<char*>(allocate_aligned(
        kPassOutputSlots * kPassOutput, kPageSize, &output_block_, memory));
  if (output && line.allocate(line_bytes, memory)) return true;
  release();
  free(line.data);
  line.data = nullptr;
  line.size = 0;
  return false;
}

InStorage PassBuffers::input_storage() const {
  return {input, kPassCarry, kPassBlock};
}

OutStorage PassBuffers::output_storage() const {
  return {output, kPassOutput, kPassOutputSlots};
}
