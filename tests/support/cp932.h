// The command's texts as the tests expect them: written in UTF-8 (u8"..."),
// compared as the code page 932 bytes the command prints, whatever the
// compiler makes of a plain literal.

#ifndef MORVELIN_TESTS_SUPPORT_CP932_H_
#define MORVELIN_TESTS_SUPPORT_CP932_H_

#include <string>

#include "gtest/gtest.h"
#include "support/text_chars.h"

/// `utf8` with each character outside ASCII as its code page 932 bytes.
/// Only the characters of the command's texts are known; any other fails
/// the test.
inline std::string cp932(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out += utf8[i++];
      continue;
    }
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    const std::string c = utf8.substr(i, length);
    i += length;
    const TextChar* found = nullptr;
    for (const TextChar& known : kTextChars)
      if (c == known.utf8) found = &known;
    if (!found) {
      ADD_FAILURE() << "no code page 932 bytes for " << c
                    << ", a character of none of the command's texts";
      continue;
    }
    out += found->cp932;
  }
  return out;
}

#endif  // MORVELIN_TESTS_SUPPORT_CP932_H_
