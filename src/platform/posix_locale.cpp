// The character set of the environment on POSIX: whether the texts go out
// in UTF-8, and the locale names are matched and measured in.

#include "platform/posix_locale.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

PosixLocale::~PosixLocale() {
  if (ctype_ && ctype_ != LC_GLOBAL_LOCALE) freelocale(ctype_);
}

bool PosixLocale::texts_in_utf8() {
  // The first of these that is set names the character set in force.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = getenv(variable);
    if (!value || !*value) continue;
    const char* dot = strchr(value, '.');
    if (!dot) return false;
    std::string charset;
    for (const char* c = dot + 1; *c && *c != '@'; ++c)
      if (*c != '-')
        charset += static_cast<char>(tolower(static_cast<unsigned char>(*c)));
    return charset == "utf8";
  }
  return false;
}

locale_t PosixLocale::environment_ctype() {
  std::string key;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = getenv(variable);
    key += value ? value : "";
    key += '\n';
  }
  if (ctype_ && key == ctype_key_) return ctype_;
  if (ctype_ && ctype_ != LC_GLOBAL_LOCALE) freelocale(ctype_);
  ctype_ = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (!ctype_)
    ctype_ = newlocale(LC_CTYPE_MASK, texts_in_utf8() ? "C.UTF-8" : "C",
                       static_cast<locale_t>(0));
  // Without any of them the global locale, which is C at start.
  if (!ctype_) ctype_ = LC_GLOBAL_LOCALE;
  ctype_key_ = key;
  return ctype_;
}
