// Byte classes of the two kanji codes. Every byte is taken as unsigned.
//
// Every Shift JIS lead byte is also a Shift JIS trail byte, so a byte that
// fails the trail test is never a lead byte.

#ifndef MORVELIN_TEXT_BYTE_CLASS_H_
#define MORVELIN_TEXT_BYTE_CLASS_H_

/// True when `b` can begin a two-byte Shift JIS character (0x81-0x9F,
/// 0xE0-0xFC).
inline bool is_sjis_lead(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

/// True when `b` can end a two-byte Shift JIS character (0x40-0x7E,
/// 0x80-0xFC).
inline bool is_sjis_trail(unsigned char b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

/// True when `b` can begin an EUC character: 0x8E (single shift for
/// half-width katakana), 0x90-0x9F, 0xA1-0xFE. 0x8F and 0xA0 are not lead
/// bytes.
inline bool is_euc_lead(unsigned char b) {
  return b == 0x8E || (b >= 0x90 && b <= 0x9F) || (b >= 0xA1 && b <= 0xFE);
}

/// True when `b` can end an EUC character (0xA0-0xFE).
inline bool is_euc_trail(unsigned char b) { return b >= 0xA0 && b <= 0xFE; }

/// True when `b` marks a binary file (0x01-0x06, 0x0E-0x19, 0x1C-0x1F,
/// 0x7F, 0xFF); 0x1A aside, which depends on its place in the file.
constexpr bool is_binary_byte(unsigned char b) {
  return (b >= 0x01 && b <= 0x06) || (b >= 0x0E && b <= 0x19) ||
         (b >= 0x1C && b <= 0x1F) || b == 0x7F || b == 0xFF;
}

#endif  // MORVELIN_TEXT_BYTE_CLASS_H_
