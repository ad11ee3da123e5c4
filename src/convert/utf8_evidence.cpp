// What the bytes of a file show of UTF-8.

#include "convert/utf8_evidence.h"

#include <string.h>

void add_utf8_bytes(Utf8Evidence* e, const unsigned char* s, size_t n,
                    uint32_t line) {
  size_t i = 0;
  while (e->well_formed && i < n) {
    const unsigned char b = s[i];
    if (e->pending) {
      // A continuation byte, in the range its lead byte leaves for it.
      if (b < e->next_low || b > e->next_high) {
        e->well_formed = false;
        return;
      }
      --e->pending;
      e->next_low = 0x80;
      e->next_high = 0xBF;
      ++i;
      continue;
    }
    if (b < 0x80) {
      // ASCII, eight bytes at a time where it runs on.
      ++i;
      while (i + 8 <= n) {
        uint64_t word;
        memcpy(&word, s + i, 8);
        if (word & UINT64_C(0x8080808080808080)) break;
        i += 8;
      }
      continue;
    }
    // A lead byte: well-formed UTF-8 has no overlong form (C0, C1; E0 with
    // a second byte below A0; F0 below 90), no surrogate (ED above 9F) and
    // nothing above U+10FFFF (F4 above 8F, F5-FF).
    if (b >= 0xC2 && b <= 0xDF) {
      e->pending = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      e->pending = 2;
      if (b == 0xE0) e->next_low = 0xA0;
      if (b == 0xED) e->next_high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      e->pending = 3;
      if (b == 0xF0) e->next_low = 0x90;
      if (b == 0xF4) e->next_high = 0x8F;
    } else {
      e->well_formed = false;
      return;
    }
    if (!e->first_line) e->first_line = line;
    ++i;
  }
}
