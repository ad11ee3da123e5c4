// The character set of the environment on POSIX, which the console and
// the names both follow.

#ifndef MORVELIN_PLATFORM_POSIX_LOCALE_H_
#define MORVELIN_PLATFORM_POSIX_LOCALE_H_

#include <locale.h>

#include <string>

class PosixLocale {
 public:
  PosixLocale() {}
  ~PosixLocale();
  PosixLocale(const PosixLocale&) = delete;
  PosixLocale& operator=(const PosixLocale&) = delete;

  /// True when the character set of the environment's locale (the first of
  /// LC_ALL, LC_CTYPE and LANG that is set) is UTF-8: names are then
  /// measured in display columns.
  bool charset_is_utf8();

  /// The character set the command's own texts are written in, as iconv
  /// names it: the locale's (nl_langinfo(CODESET) of the environment's
  /// locale; where the system lacks that locale, the set its name gives
  /// after the dot), EUC-JP in the form that keeps code page 932's JIS
  /// codes. Empty where the texts stay code page 932 bytes: under C and
  /// POSIX, and where the set is code page 932 or Shift JIS, or has no
  /// name.
  const std::string& texts_charset();

  /// The LC_CTYPE locale of the environment (LC_ALL, LC_CTYPE, LANG) for
  /// matching and measuring names; when the system lacks it, C.UTF-8 for a
  /// UTF-8 character set and C otherwise. Made again when those variables
  /// change.
  locale_t environment_ctype();

 private:
  // Makes the locale and the character set again when the variables
  // changed since they were made.
  void refresh();

  // The character classes of the environment's locale, the variables they
  // were made from, and what follows from them.
  locale_t ctype_ = static_cast<locale_t>(0);
  std::string ctype_key_;
  std::string charset_;        // normalised: upper case, no '-' or '_'
  std::string texts_charset_;  // as iconv takes it, or empty
};

#endif  // MORVELIN_PLATFORM_POSIX_LOCALE_H_
