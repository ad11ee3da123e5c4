// The Shift JIS pair of every EUC pair: the arithmetic, stated once here,
// and the tables it makes, which the line converter and the block
// converter read.

#ifndef MORVELIN_CONVERT_JIS_TABLES_H_
#define MORVELIN_CONVERT_JIS_TABLES_H_

#include <stdint.h>

// An EUC pair, lead a and trail b, is the JIS row and cell plus 0x80. Its
// Shift JIS pair, in unsigned 32 bits, keeping the low 8 bits of each
// result:
//   row = a - 0x80, cell = b - 0x80;
//   lead = ((row - 0x21) >> 1) + 0x81, plus 0x40 when 0xA0 or above;
//   trail = cell + 0x1F for odd row, one more when that is 0x7F or above;
//           cell + 0x7E for even row.
// Leads 0x90-0x9F wrap below row 0x21 and land on 0xB8-0xC0; a trail of
// 0xA0 gives 0x3F after an odd row, 0x9E after an even one. The row is odd
// exactly when a is, so the trail table is indexed by a & 1. For a and b
// both 0xA1-0xFE nothing wraps, which the vector forms of the block
// converter and the line converter rely on.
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

inline constexpr JisTables kJis = make_jis_tables();

/// The Shift JIS lead byte of an EUC pair whose lead byte is `a`.
inline unsigned char sjis_lead(unsigned char a) { return kJis.lead[a]; }

/// The Shift JIS trail byte of the EUC pair `a`, `b`.
inline unsigned char sjis_trail(unsigned char a, unsigned char b) {
  return kJis.trail[a & 1][b];
}

#endif  // MORVELIN_CONVERT_JIS_TABLES_H_
