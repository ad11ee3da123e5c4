// The line reader of the configuration file: white space, comments, the
// three line ends, Ctrl-Z, binary bytes, the cut of long lines.

#include "options/config_line.h"

#include <string>
#include <vector>

#include "convert/line_reader.h"
#include "gtest/gtest.h"
#include "support/fake_system.h"
#include "support/stream_blocks.h"
#include "support/temp_dir.h"

namespace {

// Line has no comparison of its own; tests compare single fields or the string from describe. The
// two enum values are held as int so that std::to_string can print them.
struct Line {
  int result;
  std::string text;
  int newline;
};

class ConfigLineTest : public TempDirTest {
 protected:
  // A member rather than a local of read_all, so that a test can arm a failure before the stream
  // is opened.
  FakeSystem fake;
  InBlock block;

  // Every line of `bytes` as read_config_line gives it, up to and with the
  // first CFG_EOF or CFG_BINARY.
  std::vector<Line> read_all(const std::string& bytes, size_t size = 10241) {
    write_file("test.cfg", bytes);
    InStream in(fake.files, block.storage());
    // EXPECT_TRUE, because the ASSERT macros need a function that returns void.
    EXPECT_TRUE(in.open("test.cfg"));
    std::vector<Line> lines;
    // One buffer serves every call, so the empty text expected at CFG_EOF also shows that the
    // reader ends the buffer afresh and leaves no earlier line in it.
    std::vector<char> buffer(size);
    for (;;) {
      NewlineKind newline;
      ConfigReadResult result =
          read_config_line(buffer.data(), size, &in, &newline);
      lines.push_back({result, buffer.data(), newline});
      // The count stops a reader that never reports an end: at most 21 entries come back, so a
      // case must expect fewer.
      if (result != CFG_LINE || lines.size() > 20) return lines;
    }
  }
};

// Joins the lines into one string, so that a single EXPECT_EQ checks number, order and content and
// a failure prints both lists whole.
std::string describe(const std::vector<Line>& lines) {
  std::string text;
  for (const Line& l : lines)
    text += "{" + std::to_string(l.result) + " \"" + l.text + "\" " +
            std::to_string(l.newline) + "} ";
  return text;
}

TEST_F(ConfigLineTest, LinesAsTheReaderGivesThem) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<Line> lines;
  };
  const Line eof = {CFG_EOF, "", NL_NONE};
  // A CFG_BINARY case has no eof entry, since read_all stops there. Its text is what was kept
  // before the byte, untrimmed: "/f # \x7f" gives "/f " with the blank.
  const Case cases[] = {
      {"white space and comment around a switch",
       " \t\v\f/f  # forced\n",
       {{CFG_LINE, "/f", NL_LF}, eof}},
      {"semicolon comment, white space before it",
       "/l 500K \t; size\r\n",
       {{CFG_LINE, "/l 500K", NL_CRLF}, eof}},
      {"comment lines and an empty line are empty",
       "; /f\n\n# /f\n   \n",
       {{CFG_LINE, "", NL_LF},
        {CFG_LINE, "", NL_LF},
        {CFG_LINE, "", NL_LF},
        {CFG_LINE, "", NL_LF},
        eof}},
      {"three line ends, the last line ended by the file",
       "a\r\nb\rc\nd",
       {{CFG_LINE, "a", NL_CRLF},
        {CFG_LINE, "b", NL_CR},
        {CFG_LINE, "c", NL_LF},
        {CFG_LINE, "d", NL_NONE},
        eof}},
      {"CR at the very end", "a\r", {{CFG_LINE, "a", NL_CR}, eof}},
      {"Ctrl-Z as the last byte ends the file",
       "/f\n/p\x1a",
       {{CFG_LINE, "/f", NL_LF}, {CFG_LINE, "/p", NL_NONE}, eof}},
      {"Ctrl-Z after a CR", "/f\r\x1a", {{CFG_LINE, "/f", NL_CR}, eof}},
      {"Ctrl-Z alone", "\x1a", {eof}},
      {"empty file", "", {eof}},
      {"Ctrl-Z before the end is binary",
       "/f\x1a\n",
       {{CFG_BINARY, "/f", NL_NONE}}},
      {"binary byte in a comment",
       "/f # \x7f\n",
       {{CFG_BINARY, "/f ", NL_NONE}}},
      {"binary byte in the leading white space",
       "  \x01/f\n",
       {{CFG_BINARY, "", NL_NONE}}},
      {"0xFF is binary", "/v\xff\n", {{CFG_BINARY, "/v", NL_NONE}}},
      {"0x1F is binary", "x\x1f", {{CFG_BINARY, "x", NL_NONE}}},
      {"BEL, BS, ESC and two-byte characters are text",
       "\x07\x08\x1b\x81\x40\xfe\n",
       {{CFG_LINE, "\x07\x08\x1b\x81\x40\xfe", NL_LF}, eof}},
      {"white space inside a line stays",
       "/v =a  b \n",
       {{CFG_LINE, "/v =a  b", NL_LF}, eof}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Line> got = read_all(c.bytes);
    EXPECT_EQ(describe(c.lines), describe(got));
  }
}

TEST_F(ConfigLineTest, LongLinesAreCutAndTheRestDropped) {
  // 20000 bytes: the first 10240 are kept, the next line is read whole.
  std::string line = "/f" + std::string(19998, 'x');
  std::vector<Line> lines = read_all(line + "\n/p\n");
  // The cut line, "/p" and the end. If the 9760 bytes past the cut were not dropped, they would
  // show up as further lines.
  ASSERT_EQ(3u, lines.size());
  EXPECT_EQ(CFG_LINE, lines[0].result);
  EXPECT_EQ(line.substr(0, 10240), lines[0].text);
  EXPECT_EQ("/p", lines[1].text);

  // A small buffer: size counts the NUL; the trim works on what was kept.
  lines = read_all("ab  cdef\n", 5);
  // Size 5 keeps four bytes, "ab" and two blanks, and the trim then leaves "ab".
  EXPECT_EQ("ab", lines[0].text);
}

TEST_F(ConfigLineTest, ReadErrorEndsTheFileAndDropsTheLine) {
  // The first block of the stream is read; the line that runs into the
  // failed second read is dropped.
  fake.fail(FAKE_READ, 1);
  // With its line feed this fills all but one byte of the block, so "/" of the next line is in the
  // first read and "f/p" needs the second.
  std::string first(kFileBlock - 2, 'a');
  std::vector<Line> lines = read_all(first + "\n/f/p\n");
  ASSERT_EQ(2u, lines.size());
  // substr allows for a block longer than the 10240 bytes a line keeps; a shorter text stays
  // whole.
  EXPECT_EQ(first.substr(0, 10240), lines[0].text);
  EXPECT_EQ(CFG_EOF, lines[1].result);
}

TEST(ConfigChar, BinaryBytes) {
  // An int counter, as an unsigned char would wrap from 255 to 0 and never end the loop.
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    // Ctrl-Z (0x1A) counts as binary here; accepting it as the last byte is left to the line
    // reader. NUL, 0x07-0x0D and ESC are not binary.
    bool binary = (b >= 0x01 && b <= 0x06) || (b >= 0x0E && b <= 0x1A) ||
                  (b >= 0x1C && b <= 0x1F) || b == 0x7F || b == 0xFF;
    EXPECT_EQ(binary, is_config_binary(static_cast<unsigned char>(b)));
  }
}

}  // namespace
