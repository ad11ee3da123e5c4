// Keys: the bytes a key gives, and the byte a prompt acts on.

#include "console/key_reader.h"

#include <string>

#include "gtest/gtest.h"
#include "support/fake_system.h"

namespace {

struct KeyCase {
  const char* bytes;  // what the console gave for one key
  int key;            // its code page 932 byte
};

TEST(KeyReader, BytesOfOneKeyGiveItsCodePage932Byte) {
  const KeyCase cases[] = {
      // Single bytes are the key as the console gave it.
      {"q", 'q'},
      {"\r", '\r'},
      {"\x1b", 0x1B},
      {"\xC0", 0xC0},
      {"\x01", 0x01},
      // Half-width katakana in UTF-8: U+FF61 is 0xA1, U+FF9F is 0xDF;
      // TA, CHI and MI are what Q, A and N give in kana input mode.
      {"\xEF\xBD\xA1", 0xA1},
      {"\xEF\xBD\xBF", 0xBF},
      {"\xEF\xBE\x80", 0xC0},  // ﾀ
      {"\xEF\xBE\x81", 0xC1},  // ﾁ
      {"\xEF\xBE\x90", 0xD0},  // ﾐ
      {"\xEF\xBE\x9F", 0xDF},
      // Neighbours without a one-byte form.
      {"\xEF\xBD\xA0", 0},  // U+FF60
      {"\xEF\xBF\xA0", 0},  // U+FFE0
      {"\xC3\xA9", 0},      // U+00E9
      {"\xE3\x81\x82", 0},  // U+3042, full-width hiragana
      {"\xF0\x9F\x98\x80", 0},
      // Escape sequences are keys without a character.
      {"\x1b[A", 0},
      {"\x1bOP", 0},
      // Broken UTF-8: an overlong form of 'q', a bad continuation byte.
      {"\xC1\xB1", 0},
      {"\xEF\xBE", 0},
      {"\xEF\x3E\x80", 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
    const unsigned char* bytes =
        reinterpret_cast<const unsigned char*>(c.bytes);
    EXPECT_EQ(
        key_from_bytes(bytes, static_cast<int>(std::string(c.bytes).size())),
        c.key);
  }
  EXPECT_EQ(key_from_bytes(reinterpret_cast<const unsigned char*>(""), 0), 0);
}

TEST(KeyReader, ReadKeyTakesOneKeyAndAnswersEscAtTheEndOfTheInput) {
  FakeSystem fake;
  fake.console.keys = std::string("a\0", 2);
  EXPECT_EQ(read_key(fake.console), 'a');
  EXPECT_EQ(read_key(fake.console), 0);
  EXPECT_EQ(read_key(fake.console), 0x1B);
  EXPECT_EQ(fake.console.key_reads, 3);
}

}  // namespace
