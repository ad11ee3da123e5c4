// What the bytes of a file show of UTF-8: whether the file may be UTF-8
// text, which is no EUC-JP at all and must not be converted.

#ifndef MORVELIN_CONVERT_UTF8_EVIDENCE_H_
#define MORVELIN_CONVERT_UTF8_EVIDENCE_H_

#include <stddef.h>
#include <stdint.h>

/// What a file's bytes have shown of UTF-8 so far; the pass makes one for
/// each file and adds its bytes in order.
struct Utf8Evidence {
  bool well_formed = true;  // every byte so far fits well-formed UTF-8
  uint32_t first_line = 0;  // the line of the first multi-byte character,
                            // 0 while there is none
  // Within a character: the continuation bytes still to come, and the
  // range the next one must lie in.
  unsigned pending = 0;
  unsigned char next_low = 0x80;
  unsigned char next_high = 0xBF;
};

/// Adds the `size` bytes at `bytes`, which lie in line `line`. Once the
/// bytes are not well-formed, nothing more is looked at.
void add_utf8_bytes(Utf8Evidence* evidence, const unsigned char* bytes,
                    size_t size, uint32_t line);

/// Ends a line: a character that the newline cuts is not well-formed.
inline void end_utf8_line(Utf8Evidence* evidence) {
  if (evidence->pending) evidence->well_formed = false;
}

/// True when the bytes so far, taken as a whole file, are UTF-8 text: all of
/// them well-formed, with at least one character of more than one byte (a
/// byte order mark is one). Text in any script qualifies: accented Latin,
/// Cyrillic and Greek letters are two bytes whose pair also reads as an EUC
/// character, so nothing else tells them from EUC. Real EUC-JP text is
/// almost never well-formed UTF-8 as a whole: its kana begin with 0xA4 or
/// 0xA5, which UTF-8 allows only after a lead byte.
inline bool is_utf8_text(const Utf8Evidence& evidence) {
  return evidence.well_formed && !evidence.pending && evidence.first_line != 0;
}

#endif  // MORVELIN_CONVERT_UTF8_EVIDENCE_H_
