// What the two-byte characters of a file show of its language. Korean in
// EUC-KR and Chinese in GB2312 are EUC-JP byte for byte, two bytes of
// 0xA1-0xFE a character; converted, they are garbage. Only how often each
// cell occurs tells the three apart, which the scores of language_scores.h
// say: the file's first characters are scored, and the sums judged once the
// file has passed every other test.

#ifndef MORVELIN_CONVERT_LANGUAGE_EVIDENCE_H_
#define MORVELIN_CONVERT_LANGUAGE_EVIDENCE_H_

#include <stddef.h>
#include <stdint.h>

#include "convert/language_scores.h"

/// The characters of a file that are scored at most: its first ones,
/// enough to judge any text.
const uint32_t kLanguageSample = 1024;

/// The fewest characters that a file is judged on: with fewer it is taken
/// as Japanese.
const uint32_t kLanguageMinimum = 16;

/// What the scores must be above, on average a character, for a file to be
/// judged Korean or Chinese: each step is a factor of 8, so its characters
/// are then more than 8 times likelier Korean (or Chinese) than Japanese.
/// Japanese text of the measures stays below half of it.
const int32_t kLanguageMargin = 1;

/// The sums of the scores of a file's first two-byte characters whose
/// bytes are both 0xA1-0xFE.
struct LanguageEvidence {
  uint32_t characters = 0;  // those scored, at most kLanguageSample
  int32_t korean = 0;
  int32_t chinese = 0;
  bool operator==(const LanguageEvidence& o) const {
    return characters == o.characters && korean == o.korean &&
           chinese == o.chinese;
  }
};

/// The scores of one cell.
struct CellScores {
  signed char korean;
  signed char chinese;
};

/// The scores of every cell, read from the digits of language_scores.h
/// when the program is built: a row of 128 for each lead byte 0xA1-0xFE,
/// indexed by the trail byte less 0x80, so that finding a cell takes a
/// shift; the places of trail bytes 0x80-0xA0 and 0xFF hold nothing.
struct LanguageScores {
  CellScores cells[94 * 128];
};

constexpr LanguageScores make_language_scores() {
  LanguageScores t{};
  for (int row = 0; row < 94; ++row) {
    for (int col = 0; col < 94; ++col) {
      CellScores& s = t.cells[row * 128 + 0x21 + col];
      s.korean = static_cast<signed char>(kKoreanScores[row][col] - '0' +
                                          kLowestLanguageScore);
      s.chinese = static_cast<signed char>(kChineseScores[row][col] - '0' +
                                           kLowestLanguageScore);
    }
  }
  return t;
}

inline constexpr LanguageScores kLanguageScores = make_language_scores();

/// The scores of the cell of lead byte `a` and trail byte `b`, both
/// 0xA1-0xFE.
inline CellScores cell_scores(unsigned a, unsigned b) {
  return kLanguageScores.cells[(a - 0xA1) * 128 + (b - 0x80)];
}

/// How many more characters are scored whatever they are: 0 once the
/// judgement is settled, when the sample is full or when the file is so
/// far below the margin that no characters to come within the sample could
/// lift it above (an early decision for Japanese, which most files are).
/// Each character lifts a sum above the margin by at most the highest
/// score less the margin, so the file is settled when even the rest of
/// the sample at that could not lift it; and that bound comes down by at
/// most the highest score less the lowest a character.
inline uint32_t language_room(const LanguageEvidence& e) {
  const int64_t n = e.characters, left = kLanguageSample - n;
  if (left <= 0) return 0;
  const int64_t highest = e.korean > e.chinese ? e.korean : e.chinese;
  const int64_t reach = highest - kLanguageMargin * n +
                        (kHighestLanguageScore - kLanguageMargin) * left;
  if (reach <= 0) return 0;
  const int64_t step = kHighestLanguageScore - kLowestLanguageScore;
  const int64_t steps = (reach + step - 1) / step;
  return static_cast<uint32_t>(steps < left ? steps : left);
}

/// Adds the scores of the character of lead byte `a` and trail byte `b`,
/// both 0xA1-0xFE.
inline void add_language_cell(LanguageEvidence* e, unsigned a, unsigned b) {
  const CellScores s = cell_scores(a, b);
  ++e->characters;
  e->korean += s.korean;
  e->chinese += s.chinese;
}

/// Scores the characters of the `length` bytes of a line while the
/// judgement is not settled, found as convert_euc_line finds them: a high
/// byte begins a character when the byte after it is an EUC trail byte,
/// else it stands alone. A character with a byte outside 0xA1-0xFE
/// (half-width katakana, leads 0x90-0x9F, trail 0xA0) is no evidence.
void add_language_line(LanguageEvidence* e, const unsigned char* line,
                       size_t length);

/// What the test makes of a file.
enum Language {
  LANGUAGE_JAPANESE = 0,  // also when in doubt
  LANGUAGE_KOREAN = 1,
  LANGUAGE_CHINESE = 2,
};

/// The language of a file with the evidence `e`: Korean or Chinese when it
/// has kLanguageMinimum characters or more and the sum for that language is
/// above kLanguageMargin a character (and not below the other's), else
/// Japanese.
Language judged_language(const LanguageEvidence& e);

#endif  // MORVELIN_CONVERT_LANGUAGE_EVIDENCE_H_
