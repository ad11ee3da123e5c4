// Conversion of whole blocks of ordinary lines at once.
//
// The block converter must give the bytes and results of the line readers
// and convert_euc_line, line for line; tests/convert/block_convert_test.cpp
// and fuzz/block_convert_fuzz.cpp hold it to that on random and adversarial
// input. It takes only lines that those functions would pass without a
// word: every line that could end the file's conversion, or that holds a
// byte whose meaning depends on more than the line, is left to them.

#ifndef MORVELIN_CONVERT_BLOCK_CONVERT_H_
#define MORVELIN_CONVERT_BLOCK_CONVERT_H_

#include <stddef.h>
#include <stdint.h>

#include "convert/language_evidence.h"
#include "convert/utf8_evidence.h"
#include "stream/newline.h"

/// What the pass has learnt of a file so far, kept alike by the block
/// converter and the line-by-line path; the pass makes one for each file.
struct FileFindings {
  uint32_t line_number = 0;  // the lines taken so far
  // The newline kind of the latest line with one, NL_UNSEEN before it.
  NewlineKind last_newline = NL_UNSEEN;
  long converted = 0;     // the lines that had a character converted
  bool euc_seen = false;  // an EUC character was met, or force_convert
  Utf8Evidence utf8;      // what the lines showed of UTF-8
  // The scores of the lines' first characters, while the language test is
  // on (the lines of the file up to the line taken last, as for the rest).
  LanguageEvidence language;
};

/// The settings that decide which lines the block converter may take.
struct BlockLimits {
  uint32_t line_buffer_size;  // a line of this many bytes or more is too long
  bool newline_check;         // another newline kind than the last stops
  bool only_euc;              // a high byte outside an EUC character stops
  bool language_check;        // the characters are scored for the language
};

/// Why a block converter stopped before the end of its input.
enum BlockStop {
  BLOCK_UNFINISHED = 0,  // no whole line is left (no line feed after taken)
  BLOCK_NEEDS_LINE = 1,  // the line at taken is for the line-by-line path
};

/// How far a block converter got.
struct BlockDone {
  size_t taken;    // input bytes of the lines converted
  size_t written;  // their converted bytes at the start of the output
  BlockStop stop;
};

/// Room that a block converter needs in its output beyond its input's size.
const size_t kBlockSlack = 64;

/// Converts the whole lines at the start of the `size` bytes at `in` into
/// `out` (room for size + kBlockSlack bytes), up to the first line that is
/// not ordinary: a line that holds a byte below 0x20 other than tab, a CR
/// not before its LF, 0x7F, 0xFF or 0x8F, or with only_euc a high byte that
/// is no part of an EUC character; a line of line_buffer_size bytes
/// or more; a newline kind that newline_check refuses; a line with a byte
/// of 0x80 or above while findings->euc_seen is clear or the file may still
/// be UTF-8 (findings->utf8.well_formed: the Shift JIS test and the UTF-8
/// evidence go line by line). Updates `findings` for the lines taken as the
/// line-by-line path would, the language evidence of the lines taken
/// included. Reads euc_seen and the UTF-8 evidence, never sets them. Every
/// instruction set's converter does this alike.
typedef BlockDone (*ConvertBlock)(const unsigned char* in, size_t size,
                                  unsigned char* out, const BlockLimits& limits,
                                  FileFindings* findings);

/// The block converter of one instruction set: a value that the run's
/// entry chooses and hands down to each pass, and that a test makes for
/// each instruction set it compares.
struct BlockConverter {
  const char* kind;      // "avx2", "sse2" or "scalar"
  ConvertBlock convert;  // the converter itself
};

/// The fastest converter this machine runs: AVX2 where the processor has
/// it, SSE2 on every other x86 build that has it, bytes one by one else.
BlockConverter best_block_converter();

/// True when this machine and build run the instruction set named `kind`,
/// whose converter then goes to `*converter`; false else (it is then left
/// as it was).
bool find_block_converter(const char* kind, BlockConverter* converter);

#endif  // MORVELIN_CONVERT_BLOCK_CONVERT_H_
