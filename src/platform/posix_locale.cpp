// The character set of the environment on POSIX: the set the texts go out
// in, and the locale names are matched and measured in.

#include "platform/posix_locale.h"

#include <ctype.h>
#include <langinfo.h>
#include <stdlib.h>
#include <string.h>

namespace {

// A character set's name as it is compared: upper case, without the '-'
// and '_' that spellings of one name differ in ("eucJP", "EUC-JP").
std::string normalised_charset(const std::string& name) {
  std::string normal;
  for (char c : name)
    if (c != '-' && c != '_')
      normal += static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return normal;
}

// The set named after the dot of a locale's name ("ja_JP.eucJP@x" gives
// "eucJP"); empty without a dot.
std::string charset_of_name(const char* locale_name) {
  const char* dot = strchr(locale_name, '.');
  if (!dot) return "";
  std::string charset(dot + 1);
  return charset.substr(0, charset.find('@'));
}

// Sets in which the texts' own bytes are already right: code page 932 and
// Shift JIS under their names, and the ASCII of C and POSIX, under which
// the texts have always been these bytes.
bool keeps_texts_as_they_are(const std::string& normal) {
  static const char* const kSets[] = {
      "",         "ANSIX3.41968", "ASCII",      "USASCII",
      "CP932",    "MS932",        "WINDOWS31J", "CSWINDOWS31J",
      "SHIFTJIS", "SJIS",         "MSKANJI",    "CSSHIFTJIS"};
  for (const char* set : kSets)
    if (normal == set) return true;
  return false;
}

}  // namespace

PosixLocale::~PosixLocale() {
  if (ctype_ && ctype_ != LC_GLOBAL_LOCALE) freelocale(ctype_);
}

void PosixLocale::refresh() {
  std::string key;
  const char* in_force = nullptr;  // the first variable that is set
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = getenv(variable);
    key += value ? value : "";
    key += '\n';
    if (!in_force && value && *value) in_force = value;
  }
  if (ctype_ && key == ctype_key_) return;
  if (ctype_ && ctype_ != LC_GLOBAL_LOCALE) freelocale(ctype_);
  ctype_key_ = key;

  // The locale itself knows its set; one the system lacks is known by its
  // name only.
  std::string charset;
  ctype_ = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (ctype_) {
    charset = nl_langinfo_l(CODESET, ctype_);
  } else {
    charset = in_force ? charset_of_name(in_force) : "";
    ctype_ = newlocale(LC_CTYPE_MASK,
                       normalised_charset(charset) == "UTF8" ? "C.UTF-8" : "C",
                       static_cast<locale_t>(0));
  }
  // Without any of them the global locale, which is C at start.
  if (!ctype_) ctype_ = LC_GLOBAL_LOCALE;
  charset_ = normalised_charset(charset);
  if (keeps_texts_as_they_are(charset_))
    texts_charset_.clear();
  else if (charset_ == "EUCJP" || charset_ == "UJIS")
    // The texts' JIS characters keep their JIS codes: iconv's plain EUC-JP
    // takes some of code page 932's (the wave dash 0x8160, the parallel
    // 0x8161, the minus 0x817C, the cent, pound and not signs 0x8191,
    // 0x8192, 0x81CA) for other characters, and lacks them or writes
    // three-byte codes that an EUC-JP terminal does not show.
    texts_charset_ = "EUC-JP-MS";
  else
    texts_charset_ = charset;
}

bool PosixLocale::charset_is_utf8() {
  refresh();
  return charset_ == "UTF8";
}

const std::string& PosixLocale::texts_charset() {
  refresh();
  return texts_charset_;
}

locale_t PosixLocale::environment_ctype() {
  refresh();
  return ctype_;
}
