// How a conversion pass ended and what it made of the file: what the line
// loop, the pass and the run's report share.

#ifndef MORVELIN_CONVERT_PASS_RESULT_H_
#define MORVELIN_CONVERT_PASS_RESULT_H_

#include <stdint.h>

#include "platform/platform_types.h"

/// How a pass ended.
enum PassStatus {
  PASS_DONE = 0,  // every line was read; the file is converted or unchanged
  // The file is refused and left as it was; the run goes on.
  PASS_OPEN_FAILED,
  PASS_TEMP_FAILED,
  PASS_LINE_TOO_LONG,
  PASS_BINARY,
  PASS_MIXED_NEWLINE,
  PASS_SHIFT_JIS,
  PASS_THREE_BYTE,  // a three-byte EUC character, which code page 932 lacks
  PASS_NOT_EUC,     // a byte outside an EUC character, unless force_convert
  PASS_UTF8,        // UTF-8 text, with or without force_convert, unless
                    // utf8_check is off
  // Text that passed every other test and whose characters are far
  // likelier Korean in EUC-KR, or Chinese in GB2312, than Japanese, unless
  // force_convert.
  PASS_EUC_KR,
  PASS_GB2312,
  PASS_IN_USE,  // another process changed the file while it converted
  PASS_WRITE_BACK_FAILED,  // the file could not be written; it is untouched
  // The run cannot go on: what is left of the temporary file is named in
  // the message the entry prints before it ends the program.
  PASS_TEMP_WRITE_FAILED,         // not completed; removed
  PASS_TEMP_WRITE_REMOVE_FAILED,  // not completed, and not removed
  PASS_TEMP_REMOVE_FAILED,        // not needed, or written back; not removed
  PASS_RENAME_FAILED,             // did not take the source's place
  // Took the place of a file that another process had put in the
  // source's name, or written to, a moment before, and could not give
  // that file its name back: it lies under the temporary file's name.
  PASS_REPLACEMENT_NOT_UNDONE,
  // Writing back stopped part way: the file holds part of the old text
  // and part of the new, and the temporary file, which stays, the whole
  // new text.
  PASS_WRITE_BACK_INTERRUPTED,
};

/// True when `status` ends the run, false when the run goes on.
inline bool pass_ends_run(PassStatus status) {
  return status >= PASS_TEMP_WRITE_FAILED;
}

/// What a pass made of a file.
struct PassResult {
  PassStatus status = PASS_DONE;
  long converted = 0;   // PASS_DONE: the lines that had a character converted
  uint64_t number = 0;  // the line a refusal concerns: its number, or for
                        // PASS_LINE_TOO_LONG its length
  // PASS_DONE with lines converted: the file that holds the converted text
  // now (only reporting, the file read); an inode of 0 when that cannot
  // be told.
  FileId file;
  // The name of the temporary file that PASS_WRITE_BACK_INTERRUPTED or
  // PASS_REPLACEMENT_NOT_UNDONE leaves, and one PASS_RENAME_FAILED leaves
  // with the source gone, else empty: in the pass's buffers, until the
  // next pass.
  const char* temp_left = "";
};

#endif  // MORVELIN_CONVERT_PASS_RESULT_H_
