#include "convert/convert_lines.h"

#include "convert/block_convert.h"
#include "convert/convert_line.h"
#include "convert/line_reader.h"
#include "options/settings.h"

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

alignas(64) unsigned char pass_input[kPassCarry + kPassBlock];
alignas(kPageSize) char pass_output[kPassOutputSlots * kPassOutput];

// Where the output stands: written from the first byte, or waiting for
// the first line that changes, before which it equals the input. An
// output that never writes takes no line, also once it has started.
struct Output {
  OutStream* out;
  OutputStart* start;  // null once the output has started
  int writing;         // 1 while the lines go to `out`
};

// Starts the output at the line that changes, `offset` bytes into the
// file; PASS_DONE, or the status that ends the lines.
PassStatus start_output(Output* output, uint64_t offset) {
  PassStatus started = output->start->start(offset);
  output->writing = output->start->writes();
  output->start = nullptr;
  return started;
}

// Converts the whole ordinary lines in the stream's buffer, reading on
// while each block ends in an unfinished line; returns when a line needs
// the line-by-line path, or at the end of the file, after a read error, or
// before a line longer than the carry room: PASS_DONE then, or the status
// that starting the output gave.
PassStatus convert_blocks(InStream* in, Output* output,
                          const BlockLimits& limits, LineCount* count) {
  for (;;) {
    size_t available;
    const unsigned char* block = in->buffered(&available);
    char* room = output->out->reserve(available + kBlockSlack);
    if (!room) return PASS_DONE;
    const uint64_t offset = in->offset();
    const long converted = count->converted;
    BlockDone done =
        convert_block(block, available, reinterpret_cast<unsigned char*>(room),
                      limits, count);
    // A block without a converted line is its input again: before the
    // first change it is not kept; the block with the first change goes out
    // whole after the input before it.
    if (output->start && count->converted != converted) {
      PassStatus started = start_output(output, offset);
      if (started != PASS_DONE) return started;
    }
    if (output->writing) output->out->commit(done.written);
    in->skip(done.taken);
    if (done.stop == BLOCK_NEEDS_LINE || !in->refill_carrying())
      return PASS_DONE;
  }
}

// A refusal of the line `number` (its length for PASS_LINE_TOO_LONG).
PassResult refused(PassStatus status, uint64_t number) {
  PassResult result;
  result.status = status;
  result.number = number;
  return result;
}

}  // namespace

PassResult convert_lines(InStream* in, OutStream* out,
                         const RunSettings& settings, LineBuffer& buffer,
                         LineCount* count, LinePath path, OutputStart* start) {
  LineReader reader =
      settings.binary_check ? read_line_checked : read_line_plain;
  const BlockLimits limits = {buffer.size, settings.newline_check};
  Output output = {out, start, start == nullptr};
  for (;;) {
    if (path == LINES_BY_BLOCK) {
      PassStatus started = convert_blocks(in, &output, limits, count);
      if (started != PASS_DONE) return refused(started, 0);
    }
    // One line by the reader: the last one, one the block path refused, or
    // one that the block boundary cut and that is too long to carry.
    ++count->line_number;
    const uint64_t offset = in->offset();
    int newline = NL_NONE;
    LineRead read = reader(buffer.data, buffer.size, in, &newline);
    if (read.status == READ_EOF) break;
    if (read.status == READ_BINARY)
      return refused(PASS_BINARY, count->line_number);
    // A last line without newline never counts as another kind.
    if (settings.newline_check && count->remembered != -1 &&
        newline != NL_NONE && newline != count->remembered)
      return refused(PASS_MIXED_NEWLINE, count->line_number);
    if (newline != NL_NONE) count->remembered = newline;
    if (read.status == READ_TOO_LONG)
      return refused(PASS_LINE_TOO_LONG, read.length);
    size_t length = static_cast<size_t>(read.length);
    LineConvResult converted =
        convert_euc_line(buffer.data, &length, &count->euc_seen);
    if (converted == LINE_SHIFT_JIS)
      return refused(PASS_SHIFT_JIS, count->line_number);
    count->converted += converted;
    if (output.start && converted) {
      PassStatus started = start_output(&output, offset);
      if (started != PASS_DONE) return refused(started, 0);
    }
    if (!output.writing) continue;
    // The remembered kind is this line's own newline, or for a last line
    // without one the newline of the nearest line before it.
    write_line(out, buffer.data, length, count->remembered);
  }
  PassResult done;
  done.converted = count->converted;
  return done;
}

void use_pass_storage(InStream* in) {
  in->use_storage(pass_input, kPassCarry, kPassBlock);
}

void use_pass_storage(OutStream* out) {
  out->use_storage(pass_output, kPassOutput, kPassOutputSlots);
}
