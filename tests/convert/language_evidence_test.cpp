// The language test: which characters of a line it scores, and how it
// judges the sums.

#include "convert/language_evidence.h"

#include <random>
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
      {"bytes outside 0xA1-0xFE are no evidence", "\x8E\xB1\x90\xA1\xA4\xA0",
       0},
      {"a lead without its trail, then a kanji", "\xA4z\xB0\xA1", 1},
      // 0x8E and 0xA4 are a katakana; 0xA2 0xA4 the next pair.
      {"characters begin where the converter's do", "\x8E\xA4\xA2\xA4\xA2", 1},
      {"the last byte of an odd run alone", "\xA4\xA2\xA4", 1},
      {"a NUL is a byte like others", std::string("\xA4\xA2\0\xA4\xA2", 5), 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.characters, evidence_of(c.line).characters) << c.name;
}

// The scores of the first `count` characters of `text`, all of them,
// without an early decision: what the judgement must agree with.
LanguageEvidence whole_sample(const std::string& text) {
  LanguageEvidence e;
  for (size_t i = 0; i + 1 < text.size() && e.characters < kLanguageSample;
       i += 2)
    add_language_cell(&e, static_cast<unsigned char>(text[i]),
                      static_cast<unsigned char>(text[i + 1]));
  return e;
}

TEST(LanguageEvidence, DecidesEarlyOnlyWhatTheWholeSampleDecides) {
  // Japanese text is settled long before the sample is full; nothing
  // after that point is scored.
  std::string japanese;
  for (int i = 0; i < 60; ++i) japanese += kJapaneseSentence;
  const LanguageEvidence early = evidence_of(japanese);
  EXPECT_LT(early.characters, kLanguageSample / 2);
  EXPECT_EQ(0u, language_room(early));
  EXPECT_EQ(early, evidence_of(japanese.substr(0, 2 * early.characters)));
  // Texts of kanji only, one language's sentences after another's, in
  // random lengths: the early decision is that of the whole sample, and
  // its scores those of the characters it took.
  const std::string sentences[] = {kKoreanSentence, kChineseSentence,
                                   kJapaneseSentence};
  std::mt19937 random(38);
  int foreign = 0;
  for (int text = 0; text < 3000; ++text) {
    std::string t;
    const int parts = 1 + static_cast<int>(random() % 6);
    for (int part = 0; part < parts; ++part) {
      const std::string& s = sentences[random() % 3];
      const size_t times = random() % 30;
      for (size_t i = 0; i < times; ++i) t += s;
    }
    // Kanji only: the spaces of the Korean sentence out, a pair at a time.
    std::string kanji;
    for (size_t i = 0; i < t.size(); ++i)
      if (t[i] != ' ') kanji += t[i];
    const LanguageEvidence e = evidence_of(kanji);
    const LanguageEvidence whole = whole_sample(kanji);
    ASSERT_EQ(judged_language(whole), judged_language(e)) << text;
    ASSERT_EQ(whole_sample(kanji.substr(0, 2 * e.characters)), e) << text;
    foreign += judged_language(e) != LANGUAGE_JAPANESE;
  }
  EXPECT_GT(foreign, 300);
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
  add_language_line(&e,
                    reinterpret_cast<const unsigned char*>(kJapaneseSentence),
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
        << c.text << ": " << e.characters << " characters, Korean " << e.korean
        << ", Chinese " << e.chinese;
  }
}

TEST(LanguageEvidence, JudgesTheSumsAgainstTheMargin) {
  const int32_t full = static_cast<int32_t>(kLanguageSample);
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
      {kLanguageSample, -4 * full, 3 * full, LANGUAGE_CHINESE},
      {kLanguageSample, 3 * full, -4 * full, LANGUAGE_KOREAN},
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
