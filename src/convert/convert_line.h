// Conversion of one line of EUC text to Shift JIS, in place.

#ifndef MORVELIN_CONVERT_CONVERT_LINE_H_
#define MORVELIN_CONVERT_CONVERT_LINE_H_

#include <stddef.h>

/// What convert_euc_line did to a line.
enum LineConvResult {
  LINE_UNCHANGED = 0,   // no byte was changed
  LINE_CONVERTED = 1,   // at least one character was converted
  LINE_SHIFT_JIS = 2,   // Shift JIS met before any EUC character of the file
  LINE_THREE_BYTE = 3,  // 0x8F where a character starts: a three-byte EUC
                        // character, which code page 932 has no code for
  LINE_NOT_EUC = 4,     // with only_euc, a high byte outside an EUC character
};

/// Converts the `*length` bytes at `line` (no newline bytes; NUL is an
/// ordinary byte here) from EUC to Shift JIS in place and stores the new
/// length, which is never greater. `*euc_seen` tells whether the file has
/// shown an EUC character yet (the pass seeds it from force_convert before
/// each file); the converter reads it and sets it, never clears it. With
/// `only_euc`, a byte 0x80 or above where a character starts that does not
/// begin an EUC character (an EUC lead byte followed by a trail byte in the
/// line) gives LINE_NOT_EUC; before the file's first EUC character the
/// Shift JIS test comes first. Without it such a byte stays as it is. After
/// LINE_THREE_BYTE or LINE_NOT_EUC the line's bytes are not to be used: the
/// file is refused.
LineConvResult convert_euc_line(char* line, size_t* length, bool* euc_seen,
                                bool only_euc);

/// The same for a NUL-terminated line.
LineConvResult convert_euc_line(char* line, bool* euc_seen, bool only_euc);

#endif  // MORVELIN_CONVERT_CONVERT_LINE_H_
