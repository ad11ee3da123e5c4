// What the two-byte characters of a file show of its language.

#include "convert/language_evidence.h"

#include "text/byte_class.h"

void add_language_line(LanguageEvidence* e, const unsigned char* s, size_t n) {
  uint32_t room = language_room(*e);
  size_t i = 0;
  while (i < n && room) {
    const unsigned char a = s[i];
    if (a < 0x80 || i + 1 == n || !is_euc_lead(a) || !is_euc_trail(s[i + 1])) {
      ++i;
      continue;
    }
    if (a >= 0xA1 && s[i + 1] >= 0xA1) {
      add_language_cell(e, a, s[i + 1]);
      // Room is a number of characters that can be scored before the judgement could settle, so it
      // is worked out again only once used up.
      if (--room == 0) room = language_room(*e);
    }
    // An unscored pair is skipped whole too, lest its trail byte be taken for a lead.
    i += 2;
  }
}

Language judged_language(const LanguageEvidence& e) {
  if (e.characters < kLanguageMinimum) return LANGUAGE_JAPANESE;
  const int64_t above = static_cast<int64_t>(kLanguageMargin) * e.characters;
  // Over 20 characters a sum of 20 fails and 21 passes; equal sums give Korean.
  if (e.korean > above && e.korean >= e.chinese) return LANGUAGE_KOREAN;
  if (e.chinese > above) return LANGUAGE_CHINESE;
  return LANGUAGE_JAPANESE;
}
