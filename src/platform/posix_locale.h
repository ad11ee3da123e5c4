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
  /// LC_ALL, LC_CTYPE and LANG that is set) is UTF-8.
  bool texts_in_utf8();

  /// The LC_CTYPE locale of the environment (LC_ALL, LC_CTYPE, LANG) for
  /// matching and measuring names; when the system lacks it, C.UTF-8 for a
  /// UTF-8 character set and C otherwise. Made again when those variables
  /// change.
  locale_t environment_ctype();

 private:
  // The character classes of the environment's locale, and the variables
  // they were made from.
  locale_t ctype_ = static_cast<locale_t>(0);
  std::string ctype_key_;
};

#endif  // MORVELIN_PLATFORM_POSIX_LOCALE_H_
