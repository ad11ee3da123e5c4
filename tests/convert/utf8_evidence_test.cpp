#include "convert/utf8_evidence.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace {

// The evidence of `lines`, each added as a line of its own.
Utf8Evidence evidence_of(std::initializer_list<std::string> lines) {
  Utf8Evidence e;
  uint32_t number = 0;
  for (const std::string& line : lines) {
    add_utf8_bytes(&e, reinterpret_cast<const unsigned char*>(line.data()),
                   line.size(), ++number);
    end_utf8_line(&e);
  }
  return e;
}

TEST(Utf8Evidence, WellFormedOnlyAsUnicodeDefinesIt) {
  struct Row {
    std::string bytes;
    bool well_formed;
  };
  const Row rows[] = {
      {"abc", true},
      {"\xE3\x81\x82", true},      // あ
      {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
      {"\xED\x9F\xBF", true},      // U+D7FF
      {"\xE0\xA0\x80", true},      // U+0800
      // Continuation bytes are 0x80-0xBF, in every place of a character.
      {"\xC2\x80", true},      // U+0080
      {"\xC3\xBF", true},      // ÿ
      {"\xE3\x80\x80", true},  // the ideographic space
      {"\xE3\x81\xBF", true},  // み
      {"\xC3\x7F", false},
      {"\xC3\xC0", false},
      {"\xE3\x7F\x80", false},
      {"\xE3\x80\x7F", false},
      {"\xE3\xC0\x80", false},
      {"\xE3\x81\xC0", false},
      {"\xC0\xAF", false},          // overlong '/'
      {"\xE0\x9F\xBF", false},      // overlong
      {"\xF0\x8F\xBF\xBF", false},  // overlong
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\xA4\xA2", false},  // EUC あ
      {"\xE3\x81", false},  // cut by the line's end
      {"\xE3\x81\x82\x82", false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(evidence_of({row.bytes}).well_formed, row.well_formed)
        << testing::PrintToString(row.bytes);
}

// UTF-8 text is well-formed throughout with a character of two bytes or
// more, in any script; its first line is that of the first such character.
TEST(Utf8Evidence, TextNeedsOneCharacterOfMoreThanOneByte) {
  struct Row {
    std::vector<std::string> lines;
    bool text;
    uint32_t first_line;
  };
  const Row rows[] = {
      {{"abc", "\xE3\x81\x82"}, true, 2},
      {{"abc", "", "x\xE6\x97\xA5"}, true, 3},
      {{"caf\xC3\xA9"}, true, 1},               // café
      {{"f\xC3\xBCr"}, true, 1},                // für
      {{"\xD0\x9F\xD1\x80\xD0\xB8"}, true, 1},  // При
      {{"\xCE\x95\xCE\xBB"}, true, 1},          // Ελ
      {{"(\xC2\xA9)"}, true, 1},                // ©
      {{"\xEF\xBB\xBF"
        "abc"},
       true,
       1},                                   // a byte order mark
      {{"abc", "def"}, false, 0},            // ASCII alone
      {{"\xE3\x81\x82", "\xFF"}, false, 1},  // not well-formed later
      {{"f\xFCr"}, false, 1},                // Latin-1
      {{"\xA4\xA2"}, false, 1},              // EUC あ
      {{"#mei /#1\xCC\xBE/"}, true, 1},      // EUC 名, alone as it is
  };
  for (const Row& row : rows) {
    Utf8Evidence e;
    uint32_t number = 0;
    for (const std::string& line : row.lines) {
      add_utf8_bytes(&e, reinterpret_cast<const unsigned char*>(line.data()),
                     line.size(), ++number);
      end_utf8_line(&e);
    }
    SCOPED_TRACE(testing::PrintToString(row.lines));
    EXPECT_EQ(is_utf8_text(e), row.text);
    if (row.text) {
      EXPECT_EQ(e.first_line, row.first_line);
    }
  }
}

}  // namespace
