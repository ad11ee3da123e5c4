#include "text/mb_string.h"

#include <string>

#include "gtest/gtest.h"

namespace {

// Offset of a found position, -1 for null.
long offset(const char* s, const char* found) {
  return found ? static_cast<long>(found - s) : -1;
}

struct SearchCase {
  const char* s;
  unsigned char c;
  long first;  // mb_strchr
  long last;   // mb_strrchr
};

TEST(MbString, StrchrAndStrrchrWalkWholeCharacters) {
  const SearchCase cases[] = {
      // 0x95 0x5C: the second byte is not a backslash.
      {"\x95\x5C", '\\', -1, -1},
      {"a\\\x95\x5C"
       "b\\c",
       '\\', 1, 5},
      // Zero finds the terminating NUL.
      {"ab\x95\x5C", 0, 4, 4},
      {"", 0, 0, 0},
      // A lone lead byte at the end gives null, even after a match.
      {"\\a\x81", '\\', 0, -1},
      {"a\x81", '\\', -1, -1},
      // A lead byte before a non-trail byte still takes it as its second.
      {"\x81\x20\x20", ' ', 2, 2},
      // The sought byte may itself be a lead byte.
      {"\x82\xA0\x82\xA2", 0x82, 0, 2},
      {"\xA0\x82\xA0", 0xA0, 0, 0},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.s)) +
                 " c=" + std::to_string(c.c));
    EXPECT_EQ(offset(c.s, mb_strchr(c.s, c.c)), c.first);
    EXPECT_EQ(offset(c.s, mb_strrchr(c.s, c.c)), c.last);
  }
}

TEST(MbString, StrstrMatchesOnlyAtCharacterStarts) {
  struct Case {
    const char* s;
    const char* sub;
    long found;
  };
  const Case cases[] = {
      {"abc", "", 0},
      {"", "", 0},
      {"abcabd", "abd", 3},
      {"abc", "abcd", -1},
      // 0x5C 0x61 occurs only from the second byte of 0x95 0x5C.
      {"\x95\x5C"
       "a",
       "\\a", -1},
      {"\x95\x5C"
       "a\\a",
       "\\a", 3},
      // After a failed candidate that is a lead byte, the walk steps over
      // its trail byte: 0x82 0x82 0xA0 holds 0x82 0xA0 only from its second
      // byte.
      {"\x82\x82\xA0", "\x82\xA0", -1},
      {"\x82\x82\x82\xA0", "\x82\xA0", 2},
      // A candidate lead byte right before the NUL ends the search.
      {"\x82", "\x82\xA0", -1},
      {"\x95\x5C\\", "\\", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.s)) + " / " +
                 testing::PrintToString(std::string(c.sub)));
    EXPECT_EQ(offset(c.s, mb_strstr(c.s, c.sub)), c.found);
  }
}

TEST(MbString, ByteClassLooksBackwardsFromTheStart) {
  struct Case {
    const char* s;
    unsigned position;
    ByteClass expected;
  };
  const Case cases[] = {
      {"\x81\x40\x41", 0, MB_LEAD},
      {"\x81\x40\x41", 1, MB_TRAIL},
      {"\x81\x40\x41", 2, MB_SINGLE},
      {"\x81\x40\x41", 3, MB_SINGLE},   // the NUL
      {"\x81\x40\x41", 99, MB_SINGLE},  // beyond the end
      {"\x81\x20", 1, MB_SINGLE},
      {"\x81", 0, MB_LEAD},  // a lead byte whatever follows
      // Two lead bytes in a row: the second is the first one's trail.
      {"\x81\x81\x81", 1, MB_TRAIL},
      {"\x81\x81\x81", 2, MB_LEAD},
      {"\x95\x5C\\", 1, MB_TRAIL},
      {"\x95\x5C\\", 2, MB_SINGLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.s)) + " at " +
                 std::to_string(c.position));
    EXPECT_EQ(mb_byte_class(c.s, c.position), c.expected);
  }
}

TEST(MbString, StartsWith) {
  struct Case {
    const char* s;
    const char* prefix;
    bool expected;
  };
  const Case cases[] = {
      {"", "", 1},      {"a", "", 0},           {"", "a", 0},
      {"abc", "ab", 1}, {"abc", "abc", 1},      {"ab", "abc", 0},
      {"abc", "aB", 0}, {"\\\\srv", "\\\\", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.s) + " / " + c.prefix);
    EXPECT_EQ(starts_with(c.s, c.prefix), c.expected);
  }
}

}  // namespace
