// The bit masks of the block converter: a word is 64 bytes of input, and a
// mask of it has one bit a byte, bit i for byte i. These functions find the
// characters and the line ends of a word from its masks without a branch
// per byte; tests/convert/word_masks_test.cpp holds them to a byte-by-byte
// reading of chosen words.
//
// Everything here is inline: each instruction set's block converter is
// built as one function with all of it inlined (block_loop.h).

#ifndef MORVELIN_CONVERT_WORD_MASKS_H_
#define MORVELIN_CONVERT_WORD_MASKS_H_

#include <stdint.h>
#include <string.h>

#include "text/byte_class.h"

/// The bits at even places.
const uint64_t kEvenBits = UINT64_C(0x5555555555555555);

/// What a word is made of.
struct WordMasks {
  uint64_t lf;     // 0x0A
  uint64_t cr;     // 0x0D
  uint64_t stop;   // below 0x20 but tab, LF and CR; 0x7F; 0xFF
  uint64_t high;   // 0x80 and above
  uint64_t kanji;  // 0xA1-0xFE: both a lead and a trail byte of EUC
};

/// The characters that a word's conversion found.
struct WordPairs {
  uint64_t pairs;  // the first byte of each converted character
  uint64_t drops;  // the single-shift bytes 0x8E that are dropped
  // 1 when the next word's first byte ends a character, else 0: a bit, not
  // a yes/no, as the next word's kanji_pairs takes it out of its high bytes.
  unsigned trail_out;
};

/// The mask of byte i alone.
inline uint64_t bit(unsigned i) { return UINT64_C(1) << i; }

/// Bits [from, to) of a word; to <= 64.
inline uint64_t bits_between(unsigned from, unsigned to) {
  uint64_t below_to = to >= 64 ? ~UINT64_C(0) : bit(to) - 1;
  uint64_t below_from = from >= 64 ? ~UINT64_C(0) : bit(from) - 1;
  return below_to & ~below_from;
}

/// The count of set bits, in place: without -mpopcnt the builtin is a call
/// into the compiler's library for every word. Pairs, then nibbles, then
/// bytes are summed, and the multiply adds the eight byte sums into the top
/// byte.
inline int popcount(uint64_t x) {
  x -= (x >> 1) & UINT64_C(0x5555555555555555);
  x = (x & UINT64_C(0x3333333333333333)) +
      ((x >> 2) & UINT64_C(0x3333333333333333));
  x = (x + (x >> 4)) & UINT64_C(0x0F0F0F0F0F0F0F0F);
  return static_cast<int>((x * UINT64_C(0x0101010101010101)) >> 56);
}

/// The first bytes of the characters of a word whose high bytes are all
/// 0xA1-0xFE. Each such byte is an EUC lead and trail byte at once, so a run
/// of them is pairs from its first byte on, and an odd last byte stays alone
/// (what follows the run is no trail byte), which goes to `*alone`: a high
/// byte outside any character. With h the high bytes (less the
/// first when `trail_in` says it ends the previous word's character),
/// s = h & ~(h << 1) the run starts: adding the starts at even places to h
/// carries through each run that starts there and clears it, so
/// h & ~(h + (s & even)) are the runs that start at even places. Their
/// characters begin at even places, the others' at odd ones; a start whose
/// next byte is no longer high (the byte after the word: unless
/// `next_trail` says it is a trail byte) is a byte on its own.
inline uint64_t kanji_firsts(uint64_t high, unsigned trail_in,
                             uint64_t next_trail, uint64_t* alone) {
  const uint64_t h = high & ~static_cast<uint64_t>(trail_in);
  const uint64_t starts = h & ~(h << 1);
  const uint64_t even_runs = h & ~(h + (starts & kEvenBits));
  const uint64_t firsts =
      (even_runs & kEvenBits) | (h & ~even_runs & ~kEvenBits);
  const uint64_t followed = (h >> 1) | (next_trail << 63);
  *alone = firsts & ~followed;
  return firsts & followed;
}

/// kanji_firsts, when the bytes on their own do not matter.
inline uint64_t kanji_firsts(uint64_t high, unsigned trail_in,
                             uint64_t next_trail) {
  uint64_t alone;
  return kanji_firsts(high, trail_in, next_trail, &alone);
}

/// 1 when `next`, the byte after a word (-1 when there is none), is an EUC
/// trail byte, else 0. A bit, not a yes/no: the callers shift it to place 63
/// of a mask, so it is a 64-bit 0 or 1 that needs no conversion there.
inline uint64_t next_is_trail(int next) {
  return next >= 0 && is_euc_trail(static_cast<unsigned char>(next));
}

/// kanji_firsts, with `next` the byte after the word (-1 when there is
/// none).
inline uint64_t kanji_pairs(uint64_t high, unsigned trail_in, int next) {
  return kanji_firsts(high, trail_in, next_is_trail(next));
}

/// The line feeds of a word that end a line with a converted character,
/// given the first bytes of its characters: adding them to the bits that
/// are no line feed carries each line's lowest first byte up to the line
/// feed that ends the line, and no further; `before` adds the first line
/// feed when the line that it ends had a character in an earlier word.
inline uint64_t converted_line_ends(uint64_t lf, uint64_t pairs,
                                    uint64_t before) {
  return ((~lf + pairs) & lf) | (-before & lf & (~lf + 1));
}

/// The characters of a word whose high bytes are 0xA1-0xFE (`kanji`) and
/// single shifts 0x8E (`shifts`). A 0x8E followed by a trail byte 0xA0-0xFE
/// is a half-width katakana, whose 0x8E is dropped and whose second byte
/// stays; any other 0x8E stands alone. Within the word the trail bytes
/// after a 0x8E are the bytes 0xA1-0xFE, k, so with s the 0x8E bytes the
/// katakana begin at kana = s & (k >> 1), and at place 63 when the next
/// word's first byte is 0xA0-0xFE. A 0x8E is no trail byte, so a run of k
/// ends before it; the katakana's second bytes, kana << 1, are taken out of
/// k as a first byte that ends the previous word's character is, so that
/// the run after one begins anew. kanji_pairs finds the other characters in
/// what is left.
inline WordPairs kana_pairs(uint64_t kanji, uint64_t shifts, unsigned trail_in,
                            int next) {
  const uint64_t kana = shifts & ((kanji >> 1) | (next_is_trail(next) << 63));
  WordPairs w;
  w.pairs = kanji_pairs(kanji & ~(kana << 1), trail_in, next) | kana;
  w.drops = kana;
  w.trail_out = static_cast<unsigned>(w.pairs >> 63);
  return w;
}

/// The bytes of the 64 at p that are b, byte by byte.
inline uint64_t equal_scalar(const unsigned char* p, unsigned char b) {
  uint64_t m = 0;
  for (unsigned i = 0; i < 64; ++i)
    if (p[i] == b) m |= bit(i);
  return m;
}

/// The masks of the 64 bytes at p, byte by byte.
inline WordMasks classify_scalar(const unsigned char* p) {
  WordMasks m = {0, 0, 0, 0, 0};
  for (unsigned i = 0; i < 64; ++i) {
    const unsigned char b = p[i];
    const uint64_t here = bit(i);
    if (b == 0x0A) m.lf |= here;
    if (b == 0x0D) m.cr |= here;
    if ((b < 0x20 && b != 0x09 && b != 0x0A && b != 0x0D) || b == 0x7F ||
        b == 0xFF)
      m.stop |= here;
    if (b >= 0x80) m.high |= here;
    if (b >= 0xA1 && b <= 0xFE) m.kanji |= here;
  }
  return m;
}

/// Drops the bytes of `drops` (at least one) from the 64 bytes at dst,
/// moving the rest down.
inline void compact(unsigned char* dst, uint64_t drops) {
  unsigned w = static_cast<unsigned>(__builtin_ctzll(drops));
  for (unsigned r = w; r < 64; ++r)
    if (!(drops & bit(r))) dst[w++] = dst[r];
}

#endif  // MORVELIN_CONVERT_WORD_MASKS_H_
