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

/// The characters of a file that are scored: its first ones. Enough to
/// judge any text; few enough that gathering them costs a large file
/// nothing.
const uint32_t kLanguageSample = 4096;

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

/// The scores of every cell, (lead - 0xA1) * 94 + (trail - 0xA1), read from
/// the digits of language_scores.h when the program is built.
struct LanguageScores {
  CellScores cells[94 * 94];
};

constexpr LanguageScores make_language_scores() {
  LanguageScores t{};
  for (int row = 0; row < 94; ++row) {
    for (int col = 0; col < 94; ++col) {
      CellScores& s = t.cells[row * 94 + col];
      s.korean = static_cast<signed char>(kKoreanScores[row][col] - '4');
      s.chinese = static_cast<signed char>(kChineseScores[row][col] - '4');
    }
  }
  return t;
}

inline constexpr LanguageScores kLanguageScores = make_language_scores();

/// Adds the two-byte character of lead byte `a` and trail byte `b` while
/// `e` holds fewer than `limit` characters; a character with a byte outside
/// 0xA1-0xFE (half-width katakana, leads 0x90-0x9F, trail 0xA0) is no
/// evidence.
inline void add_language_pair(LanguageEvidence* e, unsigned char a,
                              unsigned char b,
                              uint32_t limit = kLanguageSample) {
  if (e->characters >= limit || a < 0xA1 || b < 0xA1) return;
  const CellScores s = kLanguageScores.cells[(a - 0xA1) * 94 + (b - 0xA1)];
  ++e->characters;
  e->korean += s.korean;
  e->chinese += s.chinese;
}

/// Adds the characters of the `length` bytes of a line, found as
/// convert_euc_line finds them: a high byte begins a character when the
/// byte after it is an EUC trail byte, else it stands alone.
void add_language_line(LanguageEvidence* e, const unsigned char* line,
                       size_t length);

/// Adds the evidence of `more`, which follows that of `*e` in the file.
inline void add_language_evidence(LanguageEvidence* e,
                                  const LanguageEvidence& more) {
  e->characters += more.characters;
  e->korean += more.korean;
  e->chinese += more.chinese;
}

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
