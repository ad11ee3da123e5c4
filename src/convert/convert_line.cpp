// Conversion of one line of EUC text to Shift JIS, in place.

#include "convert/convert_line.h"

#include <stdint.h>
#include <string.h>

#include "convert/byte_class.h"

int euc_seen = 0;

namespace {

// The index of the first byte at or after `i` that is 0x80 or above, or `n`.
// Bytes below 0x80 are never lead bytes of either code and are copied as
// they are, so whole runs of them are passed over eight bytes at a time.
inline size_t skip_ascii(const unsigned char* s, size_t i, size_t n) {
  while (i + 8 <= n) {
    uint64_t word;
    memcpy(&word, s + i, 8);
    if (word & UINT64_C(0x8080808080808080)) break;
    i += 8;
  }
  while (i < n && s[i] < 0x80) ++i;
  return i;
}

// Shift JIS bytes for every EUC lead byte a and trail byte b, so that a
// pair costs two table reads. The EUC pair is the JIS row and cell plus
// 0x80; in unsigned 32 bits, keeping the low 8 bits of each result:
//   row = a - 0x80, cell = b - 0x80;
//   lead = ((row - 0x21) >> 1) + 0x81, plus 0x40 when 0xA0 or above;
//   trail = cell + 0x1F for odd row, one more when that is 0x7F or above;
//           cell + 0x7E for even row.
// Leads 0x90-0x9F wrap below row 0x21 and land on 0xB8-0xC0; a trail of
// 0xA0 gives 0x3F after an odd row, 0x9E after an even one. The row is odd
// exactly when a is, so the trail table is indexed by a & 1.
struct JisTables {
  unsigned char lead[256];
  unsigned char trail[2][256];
};

constexpr JisTables make_jis_tables() {
  JisTables t{};
  for (uint32_t a = 0; a < 256; ++a) {
    uint32_t row = a - 0x80u;
    uint32_t lead = ((row - 0x21u) >> 1) + 0x81u;
    if (lead >= 0xA0u) lead += 0x40u;
    t.lead[a] = static_cast<unsigned char>(lead & 0xFFu);
  }
  for (uint32_t b = 0; b < 256; ++b) {
    uint32_t cell = b - 0x80u;
    uint32_t odd = cell + 0x1Fu;
    if (odd >= 0x7Fu) ++odd;
    t.trail[1][b] = static_cast<unsigned char>(odd & 0xFFu);
    t.trail[0][b] = static_cast<unsigned char>((cell + 0x7Eu) & 0xFFu);
  }
  return t;
}

constexpr JisTables kJis = make_jis_tables();

// 1 when each of the eight bytes in `word` is 0xA1-0xFE: a byte is in that
// range when its top bit is set and its low seven bits are 0x21-0x7E.
// Adding 0x5F to the low seven bits sets bit 7 from 0x21 on, adding 0x01
// sets it only for 0x7F; neither sum carries into the next byte.
inline int all_euc_kanji_bytes(uint64_t word) {
  const uint64_t high = UINT64_C(0x8080808080808080);
  const uint64_t low7 = word & ~high;
  const uint64_t from_21 = low7 + UINT64_C(0x5F5F5F5F5F5F5F5F);
  const uint64_t is_7f = low7 + UINT64_C(0x0101010101010101);
  return (word & from_21 & ~is_7f & high) == high;
}

}  // namespace

LineConvResult convert_euc_line(char* line, size_t* length) {
  unsigned char* s = reinterpret_cast<unsigned char*>(line);
  const size_t n = *length;
  size_t r = 0;  // the next byte to read

  // Until the file has shown an EUC character, a Shift JIS lead byte that
  // is followed by a Shift JIS trail byte or ends the line marks the file
  // as Shift JIS. Nothing is changed before the first EUC character, so
  // the line is still as it came.
  if (!euc_seen) {
    for (;;) {
      r = skip_ascii(s, r, n);
      if (r == n) return LINE_UNCHANGED;
      unsigned char a = s[r];
      if (is_sjis_lead(a) && (r + 1 == n || is_sjis_trail(s[r + 1])))
        return LINE_SHIFT_JIS;
      // A lone EUC lead byte at the end stays; a lead byte without a
      // trail byte is passed and its second byte looked at afresh.
      if (r + 1 == n) return LINE_UNCHANGED;
      if (is_euc_lead(a) && is_euc_trail(s[r + 1])) break;
      ++r;
    }
    euc_seen = 1;
  }

  // From here on the bytes are read at r and written at w. Dropping the
  // single-shift byte 0x8E puts w behind r, so the line is compacted in
  // the same pass instead of being moved down at every half-width katakana.
  size_t w = r;
  int converted = 0;
  while (r + 1 < n) {
    unsigned char a = s[r];
    if (a < 0x80) {
      size_t end = skip_ascii(s, r, n);
      if (w != r) memmove(s + w, s + r, end - r);
      w += end - r;
      r = end;
      continue;
    }
    // Runs of characters whose two bytes are both 0xA1-0xFE, the bulk of
    // Japanese text, go four characters at a time.
    if (a >= 0xA1 && r + 8 <= n) {
      uint64_t word;
      memcpy(&word, s + r, 8);
      if (all_euc_kanji_bytes(word)) {
        do {
          // All eight bytes are read before any is written: w never
          // passes r, but it may equal it.
          unsigned char in[8];
          memcpy(in, s + r, 8);
          unsigned char* out = s + w;
          out[0] = kJis.lead[in[0]];
          out[1] = kJis.trail[in[0] & 1][in[1]];
          out[2] = kJis.lead[in[2]];
          out[3] = kJis.trail[in[2] & 1][in[3]];
          out[4] = kJis.lead[in[4]];
          out[5] = kJis.trail[in[4] & 1][in[5]];
          out[6] = kJis.lead[in[6]];
          out[7] = kJis.trail[in[6] & 1][in[7]];
          w += 8;
          r += 8;
          if (r + 8 > n) break;
          memcpy(&word, s + r, 8);
        } while (all_euc_kanji_bytes(word));
        converted = 1;
        continue;
      }
    }
    unsigned char b = s[r + 1];
    if (is_euc_trail(b)) {
      // EUC lead bytes other than 0x8E: 0x90-0x9F, 0xA1-0xFE.
      if (a >= 0xA1 ? a != 0xFF : (a >= 0x90 && a <= 0x9F)) {
        // A two-byte character: both bytes are read before either is
        // written, as w may trail r.
        s[w] = kJis.lead[a];
        s[w + 1] = kJis.trail[a & 1][b];
        w += 2;
        r += 2;
        converted = 1;
        continue;
      }
      if (a == 0x8E) {
        // Half-width katakana: 0x8E 0xA0-0xFE keeps only its second byte.
        s[w++] = b;
        r += 2;
        converted = 1;
        continue;
      }
    }
    // Not a character start of EUC: copied, and the next byte is taken as
    // a character start of its own.
    s[w++] = a;
    ++r;
  }
  // A last byte on its own is kept, a lone lead byte included.
  if (r < n) s[w++] = s[r];
  *length = w;
  return converted ? LINE_CONVERTED : LINE_UNCHANGED;
}

LineConvResult convert_euc_line(char* line) {
  size_t length = strlen(line);
  LineConvResult result = convert_euc_line(line, &length);
  line[length] = 0;
  return result;
}
