// Conversion of one line of EUC text to Shift JIS, in place.

#include "convert/convert_line.h"

#include <stdint.h>
#include <string.h>

#include "convert/jis_tables.h"
#include "convert/pairs_sse2.h"
#include "text/byte_class.h"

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

#if defined(__SSE2__)

// True when each of the sixteen bytes at `p` is 0xA1-0xFE: as signed bytes,
// -0x5F to -0x02.
inline bool all_euc_kanji_bytes(const unsigned char* p) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i inside = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-0x60)),
                                 _mm_cmplt_epi8(v, _mm_set1_epi8(-0x01)));
  return _mm_movemask_epi8(inside) == 0xFFFF;
}

// Converts the characters at s + *r, sixteen bytes at a time while every
// byte is 0xA1-0xFE (the bulk of Japanese text), writing at s + *w; moves
// both on and returns true when it converted any.
inline bool convert_kanji_blocks(unsigned char* s, size_t* r, size_t* w,
                                 size_t n) {
  bool converted = false;
  while (*r + 16 <= n && all_euc_kanji_bytes(s + *r)) {
    // The sixteen bytes are read before any is written, as w may trail r.
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + *r));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(s + *w),
                     convert_eight_pairs(v));
    *r += 16;
    *w += 16;
    converted = true;
  }
  return converted;
}

#else

// Without vector instructions the characters go one by one.
inline bool convert_kanji_blocks(unsigned char*, size_t*, size_t*, size_t) {
  return false;
}

#endif

}  // namespace

LineConvResult convert_euc_line(char* line, size_t* length, bool* euc_seen,
                                bool only_euc) {
  unsigned char* s = reinterpret_cast<unsigned char*>(line);
  const size_t n = *length;
  size_t r = 0;  // the next byte to read

  // Until the file has shown an EUC character, a Shift JIS lead byte that
  // is followed by a Shift JIS trail byte or ends the line marks the file
  // as Shift JIS. Nothing is changed before the first EUC character, so
  // the line is still as it came.
  if (!*euc_seen) {
    for (;;) {
      r = skip_ascii(s, r, n);
      if (r == n) return LINE_UNCHANGED;
      unsigned char a = s[r];
      if (is_sjis_lead(a) && (r + 1 == n || is_sjis_trail(s[r + 1])))
        return LINE_SHIFT_JIS;
      if (a == 0x8F) return LINE_THREE_BYTE;
      if (r + 1 < n && is_euc_lead(a) && is_euc_trail(s[r + 1])) break;
      // Any other high byte is outside an EUC character: a lead byte at
      // the end or without its trail byte, or no lead byte at all.
      if (only_euc) return LINE_NOT_EUC;
      // Without the check a lone lead byte at the end stays, and one
      // without a trail byte is passed and its second byte looked at
      // afresh.
      if (r + 1 == n) return LINE_UNCHANGED;
      ++r;
    }
    *euc_seen = true;
  }

  // From here on the bytes are read at r and written at w. Dropping the
  // single-shift byte 0x8E puts w behind r, so the line is compacted in
  // the same pass instead of being moved down at every half-width katakana.
  size_t w = r;
  bool converted = false;
  while (r + 1 < n) {
    unsigned char a = s[r];
    if (a < 0x80) {
      size_t end = skip_ascii(s, r, n);
      if (w != r) memmove(s + w, s + r, end - r);
      w += end - r;
      r = end;
      continue;
    }
    if (a >= 0xA1 && convert_kanji_blocks(s, &r, &w, n)) {
      converted = true;
      continue;
    }
    unsigned char b = s[r + 1];
    if (is_euc_trail(b)) {
      // EUC lead bytes other than 0x8E: 0x90-0x9F, 0xA1-0xFE.
      if (a >= 0xA1 ? a != 0xFF : (a >= 0x90 && a <= 0x9F)) {
        // A two-byte character: both bytes are read before either is
        // written, as w may trail r.
        s[w] = sjis_lead(a);
        s[w + 1] = sjis_trail(a, b);
        w += 2;
        r += 2;
        converted = true;
        continue;
      }
      if (a == 0x8E) {
        // Half-width katakana: 0x8E 0xA0-0xFE keeps only its second byte.
        s[w++] = b;
        r += 2;
        converted = true;
        continue;
      }
    }
    // 0x8F begins a three-byte character, which has no code in code page
    // 932; its second byte would otherwise be taken for the lead byte of
    // the next character and the text after it read wrong.
    if (a == 0x8F) return LINE_THREE_BYTE;
    // Not a character start of EUC: refused, or without the check copied,
    // and the next byte taken as a character start of its own.
    if (only_euc) return LINE_NOT_EUC;
    s[w++] = a;
    ++r;
  }
  // A last byte on its own is kept, a lone lead byte included, unless it
  // is a high byte and the check is on.
  if (r < n) {
    if (s[r] == 0x8F) return LINE_THREE_BYTE;
    if (only_euc && s[r] >= 0x80) return LINE_NOT_EUC;
    s[w++] = s[r];
  }
  *length = w;
  return converted ? LINE_CONVERTED : LINE_UNCHANGED;
}

LineConvResult convert_euc_line(char* line, bool* euc_seen, bool only_euc) {
  size_t length = strlen(line);
  LineConvResult result = convert_euc_line(line, &length, euc_seen, only_euc);
  line[length] = 0;
  return result;
}
