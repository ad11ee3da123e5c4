#include "convert/convert_lines.h"

#include "convert/block_convert.h"
#include "convert/convert_line.h"
#include "convert/line_reader.h"
#include "options/settings.h"

namespace {

// Reads of 256 KiB, and as much room again below them for the part of a
// line that a read cut off, so that lines up to that length stay whole in
// the buffer. The output holds what one block converts to, at most the
// input of it and the carried part, and less than a page left from before.
const size_t kPassBlock = 256 * 1024;
const size_t kPassCarry = 256 * 1024;
const size_t kPassOutput = kPageSize + kPassCarry + kPassBlock + kBlockSlack;

alignas(64) unsigned char pass_input[kPassCarry + kPassBlock];
alignas(64) char pass_output[kPassOutput];

// Converts the whole ordinary lines in the stream's buffer, reading on
// while each block ends in an unfinished line; returns when a line needs
// the line-by-line path, or at the end of the file, after a read error, or
// before a line longer than the carry room.
void convert_blocks(InStream* in, OutStream* out, const BlockLimits& limits,
                    LineCount* count) {
  for (;;) {
    size_t available;
    const unsigned char* block = in->buffered(&available);
    char* room = out->reserve(available + kBlockSlack);
    if (!room) return;
    BlockDone done =
        convert_block(block, available, reinterpret_cast<unsigned char*>(room),
                      limits, count);
    out->commit(done.written);
    in->skip(done.taken);
    if (done.stop == BLOCK_NEEDS_LINE || !in->refill_carrying()) return;
  }
}

}  // namespace

PassResult convert_lines(InStream* in, OutStream* out,
                         const RunSettings& settings, LineBuffer& buffer,
                         LineCount* count, uint64_t* report_number,
                         LinePath path) {
  LineReader reader =
      settings.binary_check ? read_line_checked : read_line_plain;
  const BlockLimits limits = {buffer.size, settings.newline_check};
  for (;;) {
    if (path == LINES_BY_BLOCK) convert_blocks(in, out, limits, count);
    // One line by the reader: the last one, one the block path refused, or
    // one that the block boundary cut and that is too long to carry.
    ++count->line_number;
    int newline = NL_NONE;
    size_t length = 0;
    int64_t got = reader(buffer.data, buffer.size, in, &newline, &length);
    if (got == READ_EOF) break;
    if (got == READ_BINARY) {
      *report_number = count->line_number;
      return PASS_BINARY;
    }
    // A last line without newline never counts as another kind.
    if (settings.newline_check && count->remembered != -1 &&
        newline != NL_NONE && newline != count->remembered) {
      *report_number = count->line_number;
      return PASS_MIXED_NEWLINE;
    }
    if (newline != NL_NONE) count->remembered = newline;
    if (got > 0) {
      *report_number = static_cast<uint64_t>(got);
      return PASS_LINE_TOO_LONG;
    }
    LineConvResult converted =
        convert_euc_line(buffer.data, &length, &count->euc_seen);
    if (converted == LINE_SHIFT_JIS) {
      *report_number = count->line_number;
      return PASS_SHIFT_JIS;
    }
    count->converted += converted;
    // The remembered kind is this line's own newline, or for a last line
    // without one the newline of the nearest line before it.
    write_line(out, buffer.data, length, count->remembered);
  }
  return count->converted;
}

void use_pass_storage(InStream* in) {
  in->use_storage(pass_input, kPassCarry, kPassBlock);
}

void use_pass_storage(OutStream* out) {
  out->use_storage(pass_output, kPassOutput);
}
