// The line loop of the conversion pass: every line of a file read, checked,
// converted and written, until the end or the first refusal.

#ifndef MORVELIN_CONVERT_CONVERT_LINES_H_
#define MORVELIN_CONVERT_CONVERT_LINES_H_

#include <stdint.h>

#include "convert/block_convert.h"
#include "convert/line_buffer.h"
#include "convert/pass_options.h"
#include "convert/pass_result.h"
#include "stream/in_stream.h"
#include "stream/out_stream.h"

/// How convert_lines takes the lines.
enum LinePath {
  LINES_BY_BLOCK = 0,  // ordinary lines a block at a time, the rest one by one
  LINES_ONE_BY_ONE = 1,  // every line through the reader and convert_euc_line
};

/// Makes the output ready when the first line that changes is found, so
/// that a file that needs no change is never written.
class OutputStart {
 public:
  virtual ~OutputStart() {}
  /// The first `unchanged` bytes of the file come before the line that
  /// changes and stay as they are: puts them in the output. PASS_DONE when
  /// the output is ready for the rest, else the status that ends the lines.
  virtual PassStatus start(uint64_t unchanged) = 0;
  /// False for an output that is only found and never written: start() is
  /// still called at the first line that changes, and no line goes out.
  virtual bool writes() const { return true; }
};

/// What the pass knows of a file before its first line, as `options` seed
/// it: euc_seen from force_convert, and no UTF-8 evidence to gather
/// without utf8_check.
FileFindings start_findings(const PassOptions& options);

/// Reads, converts and writes every line of `in` to `out` with the reader
/// and checks of `options`, by its block converter, each line one by one
/// through `buffer`, until the end of
/// the file or the first refusal; returns the count of converted lines or
/// the refusal as run_conversion_pass does. A file read to its end is
/// refused as UTF-8 when it is UTF-8 text, else, without force_convert, as
/// Korean or Chinese when its characters are judged so (judged_language).
/// `findings` are the file's own, made
/// by the pass with euc_seen seeded; they hold what the lines showed
/// afterwards. Both paths give the same bytes and results. With `start`,
/// nothing is written to `out` before the first line that changes, and
/// `start` is called then; without it, every line is written from the
/// first.
PassResult convert_lines(InStream* in, OutStream* out,
                         const PassOptions& options, LineBuffer& buffer,
                         FileFindings* findings, LinePath path = LINES_BY_BLOCK,
                         OutputStart* start = nullptr);

#endif  // MORVELIN_CONVERT_CONVERT_LINES_H_
