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
  bool long_char = false;   // a character of three or four bytes was met
  bool low_trail = false;   // a continuation byte 0x80-0xA0 was met
  uint32_t first_line = 0;  // the line of the first multi-byte character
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
/// them well-formed, with a character of three or four bytes and a
/// continuation byte 0x80-0xA0. No two-byte EUC-JP character has such a
/// byte, and Japanese UTF-8 nearly always does (kana are E3 81/82/83 xx).
inline bool is_utf8_text(const Utf8Evidence& evidence) {
  return evidence.well_formed && !evidence.pending && evidence.long_char &&
         evidence.low_trail;
}

#endif  // MORVELIN_CONVERT_UTF8_EVIDENCE_H_
