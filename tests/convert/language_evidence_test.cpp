// The language test: which characters of a line it scores, and how it
// judges the sums.

#include "convert/language_evidence.h"

#include <string>

#include "gtest/gtest.h"
#include "support/language_samples.h"

namespace {

LanguageEvidence evidence_of(const std::string& line) {
  LanguageEvidence e;
  add_language_line(&e, reinterpret_cast<const unsigned char*>(line.data()),
                    line.size());
  return e;
}

TEST(LanguageEvidence, ScoresTheCharactersThatTheConverterFinds) {
  struct Case {
    const char* name;
    std::string line;
    uint32_t characters;
  };
  const Case cases[] = {
      {"kanji amid ASCII", "\xA4\xA2 a\xB0\xA1", 2},
      {"bytes outside 0xA1-0xFE are no evidence",
       "\x8E\xB1\x90\xA1\xA4\xA0", 0},
      {"a lead without its trail, then a kanji", "\xA4z\xB0\xA1", 1},
      // 0x8E and 0xA4 are a katakana; 0xA2 0xA4 the next pair.
      {"characters begin where the converter's do", "\x8E\xA4\xA2\xA4\xA2",
       1},
      {"the last byte of an odd run alone", "\xA4\xA2\xA4", 1},
      {"a NUL is a byte like others", std::string("\xA4\xA2\0\xA4\xA2", 5), 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.characters, evidence_of(c.line).characters) << c.name;
}

TEST(LanguageEvidence, ScoresOnlyTheFirstCharactersOfAFile) {
  // As many Korean characters as the sample holds, then Chinese ones.
  std::string sample;
  for (uint32_t i = 0; i < kLanguageSample; ++i) sample += "\xC0\xCC";
  LanguageEvidence e =
      evidence_of(sample + kChineseSentence + kChineseSentence);
  EXPECT_EQ(evidence_of(sample), e);
  EXPECT_EQ(kLanguageSample, e.characters);
  // A second line adds nothing once the sample is full.
  add_language_line(&e, reinterpret_cast<const unsigned char*>(
                            kJapaneseSentence),
                    sizeof kJapaneseSentence - 1);
  EXPECT_EQ(evidence_of(sample), e);
}

TEST(LanguageEvidence, JudgesSentencesByTheirLanguage) {
  struct Case {
    std::string text;
    Language language;
  };
  const Case cases[] = {
      {kKoreanSentence, LANGUAGE_KOREAN},
      {kChineseSentence, LANGUAGE_CHINESE},
      {kJapaneseSentence, LANGUAGE_JAPANESE},
      // Too few characters to judge: 15 of the Korean ones.
      {std::string(kKoreanSentence, 31), LANGUAGE_JAPANESE},
      // A Japanese sentence is enough to make a short text Japanese.
      {std::string(kKoreanSentence) + kJapaneseSentence, LANGUAGE_JAPANESE},
  };
  for (const Case& c : cases) {
    const LanguageEvidence e = evidence_of(c.text);
    EXPECT_EQ(c.language, judged_language(e))
        << c.text << ": " << e.characters << " characters, Korean "
        << e.korean << ", Chinese " << e.chinese;
  }
}

TEST(LanguageEvidence, JudgesTheSumsAgainstTheMargin) {
  struct Case {
    uint32_t characters;
    int32_t korean, chinese;
    Language language;
  };
  const Case cases[] = {
      {kLanguageMinimum - 1, 100, 0, LANGUAGE_JAPANESE},
      {16, 16 * kLanguageMargin, 0, LANGUAGE_JAPANESE},
      {16, 16 * kLanguageMargin + 1, 0, LANGUAGE_KOREAN},
      {16, 0, 16 * kLanguageMargin + 1, LANGUAGE_CHINESE},
      {16, 40, 41, LANGUAGE_CHINESE},
      {16, 41, 41, LANGUAGE_KOREAN},
      {kLanguageSample, -4 * 4096, 3 * 4096, LANGUAGE_CHINESE},
      {kLanguageSample, 3 * 4096, -4 * 4096, LANGUAGE_KOREAN},
      {kLanguageSample, 0, 0, LANGUAGE_JAPANESE},
  };
  for (const Case& c : cases) {
    LanguageEvidence e;
    e.characters = c.characters;
    e.korean = c.korean;
    e.chinese = c.chinese;
    EXPECT_EQ(c.language, judged_language(e))
        << c.characters << " " << c.korean << " " << c.chinese;
  }
}

}  // namespace
