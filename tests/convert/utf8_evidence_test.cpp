#include "convert/utf8_evidence.h"

#include <filesystem>
#include <fstream>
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
      {"\xE3\x81\x82", true},       // あ
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
      {"\xED\x9F\xBF", true},       // U+D7FF
      {"\xE0\xA0\x80", true},       // U+0800
      {"\xC0\xAF", false},          // overlong '/'
      {"\xE0\x9F\xBF", false},      // overlong
      {"\xF0\x8F\xBF\xBF", false},  // overlong
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\xA4\xA2", false},          // EUC あ
      {"\xE3\x81", false},          // cut by the line's end
      {"\xE3\x81\x82\x82", false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(evidence_of({row.bytes}).well_formed, row.well_formed)
        << testing::PrintToString(row.bytes);
}

TEST(Utf8Evidence, TextNeedsALongCharacterAndALowContinuationByte) {
  EXPECT_TRUE(is_utf8_text(evidence_of({"abc", "\xE3\x81\x82"})));
  EXPECT_EQ(evidence_of({"abc", "", "x\xE3\x81\x82"}).first_line, 3u);
  // A byte order mark alone has neither low byte; é none of three bytes.
  EXPECT_FALSE(is_utf8_text(evidence_of({"\xEF\xBB\xBF" "abc"})));
  EXPECT_TRUE(
      is_utf8_text(evidence_of({"\xEF\xBB\xBF"
                                "abc",
                                "\xE3\x81\x82"})));
  EXPECT_FALSE(is_utf8_text(evidence_of({"caf\xC3\xA9"})));
  EXPECT_TRUE(
      is_utf8_text(evidence_of({"caf\xC3\xA9", "\xEF\xBD\xB1\xC2\x80"})));
  EXPECT_EQ(evidence_of({"caf\xC3\xA9", "\xE3\x81\x82"}).first_line, 1u);
  EXPECT_FALSE(is_utf8_text(evidence_of({"\xE3\x81\x82", "\xFF"})));
}

// Real EUC-JP text, Debian's dictionaries of SKK, KAKASI and MeCab: no
// line of them, taken as a file of its own, is UTF-8 text.
TEST(Utf8Evidence, NoLineOfTheEucDictionariesIsUtf8Text) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code error;
  for (const char* dir : {"/usr/share/skk", "/usr/share/mecab/dic/ipadic"})
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, error))
      if (entry.is_regular_file() &&
          (entry.path().filename().string().rfind("SKK-JISYO", 0) == 0 ||
           entry.path().extension() == ".csv"))
        files.push_back(entry.path());
  files.push_back("/usr/share/kakasi/itaijidict");
  size_t lines = 0;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      ++lines;
      EXPECT_FALSE(is_utf8_text(evidence_of({line})))
          << file << ": " << testing::PrintToString(line);
    }
  }
  if (lines == 0) GTEST_SKIP() << "no dictionaries installed";
  EXPECT_GT(lines, 1000000u);
}

}  // namespace
