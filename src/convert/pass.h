// The conversion pass: one file through reader, converter and temporary
// file, and the replacement of the source.

#ifndef MORVELIN_CONVERT_PASS_H_
#define MORVELIN_CONVERT_PASS_H_

#include <stdint.h>

#include "platform/platform.h"

/// A count of converted lines (0 or more), or one of these.
enum {
  PASS_OPEN_FAILED = -1,
  PASS_TEMP_FAILED = -2,
  PASS_LINE_TOO_LONG = -3,
  PASS_BINARY = -4,
  PASS_MIXED_NEWLINE = -5,
  PASS_SHIFT_JIS = -6,
  PASS_IN_USE = -7,  // another process changed the file while it converted
};
typedef long PassResult;

/// Converts the file at `path` in place. Sets *report_number to the number
/// that goes with the result (a line number, or the over-long line's length
/// plus one, which may pass 32 bits; 0 otherwise). Failures while the
/// source is replaced end the program; `name_column_width` pads the path in
/// those messages. With `opened`, the file is read through that handle,
/// opened for reading a moment ago with the state `*opened_state`, which
/// the pass then owns.
PassResult run_conversion_pass(const char* path, int name_column_width,
                               uint64_t* report_number,
                               FileHandle opened = kNoFile,
                               const FileState* opened_state = nullptr);

#endif  // MORVELIN_CONVERT_PASS_H_
