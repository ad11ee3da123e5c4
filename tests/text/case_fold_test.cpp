// ASCII case folding that leaves two-byte characters alone.

#include "text/case_fold.h"

#include <string.h>

#include "gtest/gtest.h"

namespace {

TEST(EqualsIgnoreCase, FoldsAsciiLettersOnly) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"txt", "TXT", 1},
      {"TxT", "tXt", 1},
      {"", "", 1},
      {"txt", "txt2", 0},
      {"txt2", "txt", 0},
      {"txt", "", 0},
      {"@", "`", 0},  // 0x40 and 0x60 are no letters
      {"[", "{", 0},
      // Bytes above 0x7F are never folded.
      {"\x82\xA0", "\x82\xA0", 1},
      {"\x82\x81", "\x82\x61", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
    EXPECT_EQ(c.equal, equals_ignore_case(c.a, c.b));
  }
}

TEST(StartsWithIgnoreCase, Rows) {
  EXPECT_TRUE(starts_with_ignore_case("", ""));
  EXPECT_FALSE(starts_with_ignore_case("bin", ""));
  EXPECT_TRUE(starts_with_ignore_case("BINARY", "bin"));
  EXPECT_FALSE(starts_with_ignore_case("bi", "bin"));
  EXPECT_TRUE(starts_with_ignore_case("\x82\xA0", "\x82\xA0"));
  EXPECT_FALSE(starts_with_ignore_case("\x82\x81", "\x82\xA1"));
}

TEST(LowerCaseMb, FoldsLettersOutsideTwoByteCharacters) {
  struct Fold {
    const char* in;
    const char* out;
  };
  const Fold folds[] = {
      {"SKIP=EXE,Com", "skip=exe,com"},
      {"\x83\x41Z", "\x83\x41z"},  // the second byte 0x41 of a character stays
      {"A\x83", "a\x83"},          // a lead byte at the end stays
      {"\x82\xa0"
       "AB",
       "\x82\xa0"
       "ab"},
  };
  for (const Fold& f : folds) {
    SCOPED_TRACE(f.in);
    char buffer[16];
    strcpy(buffer, f.in);
    EXPECT_STREQ(f.out, lower_case_mb(buffer));
  }
}

}  // namespace
