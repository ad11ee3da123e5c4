#include "convert/convert_lines.h"

#include "convert/block_convert.h"
#include "convert/convert_line.h"
#include "convert/language_evidence.h"
#include "convert/line_reader.h"

namespace {

// Where the output stands: written from the first byte, or waiting for
// the first line that changes, before which it equals the input. An
// output that never writes takes no line, also once it has started.
struct Output {
  OutStream* out;
  OutputStart* start;  // null once the output has started
  bool writing;        // true while the lines go to `out`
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
                          const BlockConverter& converter,
                          const BlockLimits& limits, FileFindings* findings) {
  for (;;) {
    size_t available;
    const unsigned char* block = in->buffered(&available);
    char* room = output->out->reserve(available + kBlockSlack);
    if (!room) return PASS_DONE;
    const uint64_t offset = in->offset();
    const long converted = findings->converted;
    BlockDone done = converter.convert(block, available,
                                       reinterpret_cast<unsigned char*>(room),
                                       limits, findings);
    // A block without a converted line is its input again: before the
    // first change it is not kept; the block with the first change goes out
    // whole after the input before it.
    if (output->start && findings->converted != converted) {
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

// Adds the rest of the file to the UTF-8 evidence, reading it without
// converting or writing anything: a file that may be UTF-8 is refused as
// such only when all of it is.
void read_on_for_utf8(InStream* in, FileFindings* findings) {
  Utf8Evidence& utf8 = findings->utf8;
  for (;;) {
    size_t available;
    const unsigned char* bytes = in->buffered(&available);
    if (available == 0) {
      // The next block, or the end of the file.
      const int byte = in->get();
      if (byte < 0) break;
      in->unget(byte);
      continue;
    }
    add_utf8_bytes(&utf8, bytes, available, findings->line_number);
    in->skip(available);
    if (!utf8.well_formed) return;
  }
  end_utf8_line(&utf8);
}

// The refusal of a file that an encoding test refused at the current line
// with `status`: UTF-8 instead when the whole file is UTF-8 text.
PassResult refused_encoding(PassStatus status, InStream* in,
                            FileFindings* findings) {
  if (findings->utf8.well_formed) read_on_for_utf8(in, findings);
  if (is_utf8_text(findings->utf8))
    return refused(PASS_UTF8, findings->utf8.first_line);
  return refused(status, findings->line_number);
}

}  // namespace

FileFindings start_findings(const PassOptions& options) {
  FileFindings findings;
  // Until a file shows an EUC character, Shift JIS refuses it, unless the
  // conversion is forced.
  findings.euc_seen = options.force_convert;
  // Without the UTF-8 test the file is taken as one that cannot be UTF-8
  // from its first byte on.
  findings.utf8.well_formed = options.utf8_check;
  return findings;
}

PassResult convert_lines(InStream* in, OutStream* out,
                         const PassOptions& options, LineBuffer& buffer,
                         FileFindings* findings, LinePath path,
                         OutputStart* start) {
  LineReader reader =
      options.binary_check ? read_line_checked : read_line_plain;
  // What force_convert forces: the bytes outside EUC characters are left
  // as they are, and the language is not judged.
  const BlockLimits limits = {buffer.size, options.newline_check,
                              !options.force_convert, !options.force_convert};
  Output output = {out, start, start == nullptr};
  for (;;) {
    if (path == LINES_BY_BLOCK) {
      PassStatus started =
          convert_blocks(in, &output, options.converter, limits, findings);
      if (started != PASS_DONE) return refused(started, 0);
    }
    // One line by the reader: the last one, one the block path refused, or
    // one that the block boundary cut and that is too long to carry.
    ++findings->line_number;
    const uint64_t offset = in->offset();
    NewlineKind newline = NL_NONE;
    LineRead read = reader(buffer.data, buffer.size, in, &newline);
    if (read.status == READ_EOF) break;
    if (read.status == READ_BINARY)
      return refused(PASS_BINARY, findings->line_number);
    // A last line without newline never counts as another kind.
    if (options.newline_check && findings->last_newline != NL_UNSEEN &&
        newline != NL_NONE && newline != findings->last_newline)
      return refused(PASS_MIXED_NEWLINE, findings->line_number);
    if (newline != NL_NONE) findings->last_newline = newline;
    if (read.status == READ_TOO_LONG)
      return refused(PASS_LINE_TOO_LONG, read.length);
    size_t length = static_cast<size_t>(read.length);
    // Until the file shows a byte that UTF-8 does not allow, its lines go
    // this way and are looked at as UTF-8 before they are converted.
    if (findings->utf8.well_formed) {
      add_utf8_bytes(&findings->utf8,
                     reinterpret_cast<const unsigned char*>(buffer.data),
                     length, findings->line_number);
      end_utf8_line(&findings->utf8);
    }
    if (limits.language_check)
      add_language_line(&findings->language,
                        reinterpret_cast<const unsigned char*>(buffer.data),
                        length);
    LineConvResult converted = convert_euc_line(
        buffer.data, &length, &findings->euc_seen, limits.only_euc);
    if (converted == LINE_SHIFT_JIS)
      return refused_encoding(PASS_SHIFT_JIS, in, findings);
    if (converted == LINE_THREE_BYTE)
      return refused_encoding(PASS_THREE_BYTE, in, findings);
    if (converted == LINE_NOT_EUC)
      return refused_encoding(PASS_NOT_EUC, in, findings);
    findings->converted += converted;
    if (output.start && converted) {
      PassStatus started = start_output(&output, offset);
      if (started != PASS_DONE) return refused(started, 0);
    }
    if (!output.writing) continue;
    // The last newline is this line's own, or for a last line
    // without one the newline of the nearest line before it.
    write_line(out, buffer.data, length, findings->last_newline);
  }
  // UTF-8 is refused even when its bytes passed as EUC, as they do with
  // force_convert: what they were converted to is garbage.
  if (is_utf8_text(findings->utf8))
    return refused(PASS_UTF8, findings->utf8.first_line);
  if (limits.language_check) {
    switch (judged_language(findings->language)) {
      case LANGUAGE_KOREAN:
        return refused(PASS_EUC_KR, 0);
      case LANGUAGE_CHINESE:
        return refused(PASS_GB2312, 0);
      case LANGUAGE_JAPANESE:
        break;
    }
  }
  PassResult done;
  done.converted = findings->converted;
  return done;
}
