// What the two-byte characters of a file show of its language.

#include "convert/language_evidence.h"

#include "text/byte_class.h"

void add_language_line(LanguageEvidence* e, const unsigned char* s,
                       size_t n) {
  size_t i = 0;
  while (i < n && e->characters < kLanguageSample) {
    const unsigned char a = s[i];
    if (a >= 0x80 && i + 1 < n && is_euc_lead(a) && is_euc_trail(s[i + 1])) {
      add_language_pair(e, a, s[i + 1]);
      i += 2;
    } else {
      ++i;
    }
  }
}

Language judged_language(const LanguageEvidence& e) {
  if (e.characters < kLanguageMinimum) return LANGUAGE_JAPANESE;
  const int64_t above = static_cast<int64_t>(kLanguageMargin) * e.characters;
  if (e.korean > above && e.korean >= e.chinese) return LANGUAGE_KOREAN;
  if (e.chinese > above) return LANGUAGE_CHINESE;
  return LANGUAGE_JAPANESE;
}
