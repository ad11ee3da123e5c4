// The mask algebra of the block converter against a byte-by-byte reading
// of the same word: chosen words that put runs, line feeds and single
// shifts at the edges of the word, then random words.

#include "convert/word_masks.h"

#include <stdint.h>

#include <random>
#include <string>

#include "gtest/gtest.h"

namespace {

// A word written as 64 letters: 'k' a byte 0xA1-0xFE, 's' a single shift
// 0x8E, 'h' another high byte (0x90), 'n' a line feed, 'r' a CR, 'x' a stop
// byte (0x01), and anything else ASCII. Short texts are padded with 'a'.
std::string word_of(const std::string& text) {
  std::string w = text + std::string(64 - text.size(), 'a');
  for (char& c : w) {
    switch (c) {
      case 'k':
        c = static_cast<char>(0xB0);
        break;
      case 's':
        c = static_cast<char>(0x8E);
        break;
      case 'h':
        c = static_cast<char>(0x90);
        break;
      case 'n':
        c = '\n';
        break;
      case 'r':
        c = '\r';
        break;
      case 'x':
        c = '\x01';
        break;
      default:
        c = 'a';
        break;
    }
  }
  return w;
}

const unsigned char* bytes(const std::string& w) {
  return reinterpret_cast<const unsigned char*>(w.data());
}

// The first bytes of the characters of the word, walked as the line
// converter walks them: a 0xA1-0xFE byte followed by one (or, at the end,
// by a trail byte after the word) begins a pair; a single shift does when
// `kana` and a trail byte follows. `trail_in`: byte 0 ends the previous
// word's character.
uint64_t walked_firsts(const std::string& w, unsigned trail_in, bool next_trail,
                       bool kana, uint64_t* drops) {
  uint64_t firsts = 0;
  *drops = 0;
  const unsigned char* p = bytes(w);
  auto kanji = [](unsigned char b) { return b >= 0xA1 && b <= 0xFE; };
  for (unsigned i = trail_in; i < 64;) {
    const bool lead = kanji(p[i]) || (kana && p[i] == 0x8E);
    const bool trail = i + 1 < 64 ? kanji(p[i + 1]) : next_trail;
    if (lead && trail) {
      firsts |= bit(i);
      if (p[i] == 0x8E) *drops |= bit(i);
      i += 2;
    } else {
      ++i;
    }
  }
  return firsts;
}

// The line feeds of the word that end a line holding a first byte, the
// first line counting one when `before`.
uint64_t walked_line_ends(uint64_t lf, uint64_t firsts, bool before) {
  uint64_t ends = 0;
  bool pair = before;
  for (unsigned i = 0; i < 64; ++i) {
    if (firsts & bit(i)) pair = true;
    if (lf & bit(i)) {
      if (pair) ends |= bit(i);
      pair = false;
    }
  }
  return ends;
}

// Checks every mask function on the word `w` against the walk.
void expect_walked(const std::string& w, const std::string& name) {
  const WordMasks m = classify_scalar(bytes(w));
  uint64_t lf = 0;
  for (unsigned i = 0; i < 64; ++i)
    if (w[i] == '\n') lf |= bit(i);
  EXPECT_EQ(lf, m.lf) << name;
  EXPECT_EQ(popcount(m.lf), __builtin_popcountll(m.lf)) << name;
  const uint64_t shifts = equal_scalar(bytes(w), 0x8E);
  // The previous word's character ends at byte 0 only when that is a
  // trail byte.
  const unsigned trail_ins = m.kanji & 1 ? 2 : 1;
  for (unsigned trail_in = 0; trail_in < trail_ins; ++trail_in) {
    for (int next_trail = 0; next_trail < 2; ++next_trail) {
      const std::string row = name + " trail_in " + std::to_string(trail_in) +
                              " next " + std::to_string(next_trail);
      uint64_t drops;
      if (!(m.high & ~m.kanji)) {
        const uint64_t firsts =
            walked_firsts(w, trail_in, next_trail, false, &drops);
        EXPECT_EQ(firsts, kanji_firsts(m.high, trail_in, next_trail)) << row;
        EXPECT_EQ(firsts,
                  kanji_pairs(m.high, trail_in, next_trail ? 0xB0 : 'a'))
            << row;
        for (int before = 0; before < 2; ++before)
          EXPECT_EQ(walked_line_ends(m.lf, firsts, before),
                    converted_line_ends(m.lf, firsts, before))
              << row << " before " << before;
      }
      if (!(m.high & ~m.kanji & ~shifts)) {
        const uint64_t firsts =
            walked_firsts(w, trail_in, next_trail, true, &drops);
        const WordPairs pairs =
            kana_pairs(m.kanji, shifts, trail_in, next_trail ? 0xB0 : -1);
        EXPECT_EQ(firsts, pairs.pairs) << row;
        EXPECT_EQ(drops, pairs.drops) << row;
        EXPECT_EQ(firsts >> 63, pairs.trail_out) << row;
      }
    }
  }
}

TEST(WordMasks, ChosenWordsAgreeWithTheWalk) {
  const char* words[] = {
      "",
      "kk",
      "akk",
      "kkk",
      "akkkakkkkan",
      "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
      "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkka",
      "akkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
      "kankkankkknk",
      "nnnnkknn",
      "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaak",
      "skskkskkksssk",
      "ssk",
      "sks",
      "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkks",
      "kkskkrnkkxkn",
      "hkkk",
  };
  for (const char* text : words) expect_walked(word_of(text), text);
}

TEST(WordMasks, RandomWordsAgreeWithTheWalk) {
  std::mt19937 random(26);
  const char letters[] = "kkkkksnar";
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (int i = 0; i < 64; ++i) text += letters[random() % 9];
    expect_walked(word_of(text), text);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(WordMasks, BitsBetweenAndCount) {
  struct Case {
    unsigned from, to;
    uint64_t bits;
  };
  const Case cases[] = {
      {0, 0, 0},
      {0, 1, 1},
      {0, 64, ~UINT64_C(0)},
      {63, 64, UINT64_C(1) << 63},
      {3, 6, 0x38},
      {64, 64, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.bits, bits_between(c.from, c.to)) << c.from << " " << c.to;
    EXPECT_EQ(static_cast<int>(c.to - c.from), popcount(c.bits))
        << c.from << " " << c.to;
  }
}

TEST(WordMasks, DropsTheNamedBytes) {
  unsigned char dst[64];
  for (unsigned i = 0; i < 64; ++i) dst[i] = static_cast<unsigned char>(i);
  compact(dst, bit(0) | bit(5) | bit(6) | bit(63));
  std::string kept(reinterpret_cast<char*>(dst), 60), expected;
  for (unsigned i = 0; i < 64; ++i)
    if (i != 0 && i != 5 && i != 6 && i != 63) expected += static_cast<char>(i);
  EXPECT_EQ(expected, kept);
}

}  // namespace
