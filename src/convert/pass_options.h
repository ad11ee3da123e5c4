// What the conversion pass is told to do: its own record, which the run
// makes from its settings (run/pass_setup.h).

#ifndef MORVELIN_CONVERT_PASS_OPTIONS_H_
#define MORVELIN_CONVERT_PASS_OPTIONS_H_

#include "convert/block_convert.h"

/// How a pass converts a file; the defaults are those of a run without
/// switches, with the fastest block converter.
struct PassOptions {
  // Converted even when Shift JIS shows first, and a byte outside an EUC
  // character left as it is instead of refusing the file.
  bool force_convert = false;
  bool utf8_check = true;      // a file that is UTF-8 text is refused
  bool binary_check = true;    // a file with a binary byte is refused
  bool newline_check = false;  // a file with two newline kinds is refused
  bool keep_file_time = true;  // the converted file keeps the source's times
  bool report_only = false;    // read and checked as ever, nothing written
  BlockConverter converter = best_block_converter();
};

#endif  // MORVELIN_CONVERT_PASS_OPTIONS_H_
