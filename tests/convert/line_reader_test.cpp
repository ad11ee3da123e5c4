#include "convert/line_reader.h"

#include <stdio.h>

#include <string>

#include "gtest/gtest.h"
#include "support/fake_system.h"
#include "support/stream_blocks.h"
#include "support/temp_dir.h"
#include "text/byte_class.h"

using namespace std::string_literals;

namespace {

class LineReaderTest : public TempDirTest {
 protected:
  FakeSystem fake;
  InBlock in_block;
  OutBlock out_block;

  // Reads `bytes` to the end with `reader` and a buffer of `size` bytes;
  // one token a call: "<line>|<newline>", "long:<length>|<newline>", "BIN"
  // or "EOF", separated by spaces.
  std::string tokens(const std::string& bytes, LineReader reader,
                     uint32_t size) {
    write_file("in", bytes);
    InStream in(fake.files, in_block.storage());
    EXPECT_TRUE(in.open("in"));
    std::string buffer(size + 1, '#');
    std::string all;
    for (int call = 0; call < 20; ++call) {
      NewlineKind newline = static_cast<NewlineKind>(-7);
      LineRead got = reader(&buffer[0], size, &in, &newline);
      if (!all.empty()) all += ' ';
      if (got.status == READ_EOF) return all + "EOF";
      if (got.status == READ_BINARY) return all + "BIN";
      if (got.status == READ_TOO_LONG) {
        all += "long:" + std::to_string(got.length);
      } else {
        EXPECT_EQ('\0', buffer[got.length]) << "line not terminated";
        all += buffer.substr(0, got.length);
      }
      EXPECT_EQ('#', buffer[size]) << "written past the buffer";
      all += "|" + kind(newline);
    }
    return all + " ...";
  }

  static std::string kind(int newline) {
    switch (newline) {
      case NL_NONE:
        return "NONE";
      case NL_LF:
        return "LF";
      case NL_CR:
        return "CR";
      case NL_CRLF:
        return "CRLF";
    }
    return "?" + std::to_string(newline);
  }
};

enum Readers { CHECKED = 1, PLAIN = 2, BOTH = 3 };

struct Case {
  std::string in;
  int readers;
  uint32_t size;
  std::string out;
};

const Case kCases[] = {
    {"", BOTH, 10, "EOF"},
    {"\n", BOTH, 10, "|LF EOF"},  // an empty line is a line
    {"a\nb", BOTH, 10, "a|LF b|NONE EOF"},
    {"a\r\nb\rc\r", BOTH, 10, "a|CRLF b|CR c|CR EOF"},
    {"\r\r", BOTH, 10, "|CR |CR EOF"},
    {"\r\n\n", BOTH, 10, "|CRLF |LF EOF"},
    {"a\x1A", BOTH, 10, "a|NONE EOF"},  // 0x1A as the last byte: the end
    {"a\n\x1A", BOTH, 10, "a|LF EOF"},
    {"a\x1A"
     "b\n",
     CHECKED, 10, "BIN"},
    {"a\x1A"
     "b\n",
     PLAIN, 10,
     "a\x1A"
     "b|LF EOF"},
    {"\x1A\x1A", CHECKED, 10, "BIN"},
    {"\x1A\x1A", PLAIN, 10, "\x1A|NONE EOF"},
    {"a\x1A\r\n", PLAIN, 10, "a\x1A|CRLF EOF"},
    {"x\ny\x01z\n", CHECKED, 10, "x|LF BIN"},
    {"x\ny\x01z\n", PLAIN, 10, "x|LF y\x01z|LF EOF"},
    {"a\0b\n"s, BOTH, 10, "a\0b|LF EOF"s},
    // Size 4: three bytes and the NUL.
    {"abc\n", BOTH, 4, "abc|LF EOF"},
    {"abcd\nxy\n", BOTH, 4, "long:4|LF xy|LF EOF"},
    {"abcdef", BOTH, 4, "long:6|NONE EOF"},
    {"abcdef\r\n", BOTH, 4, "long:6|CRLF EOF"},
    {"abcde\x1A", BOTH, 4, "long:5|NONE EOF"},
    {"abcde\x1A"
     "f",
     CHECKED, 4, "BIN"},
    {"abcde\x1A"
     "f",
     PLAIN, 4, "long:7|NONE EOF"},
    {"abcde\x7F\n", CHECKED, 4, "BIN"},  // binary also past the limit
    {"abcde\x7F\n", PLAIN, 4, "long:6|LF EOF"},
};

TEST_F(LineReaderTest, Lines) {
  for (const Case& c : kCases) {
    for (int r : {CHECKED, PLAIN}) {
      if (!(c.readers & r)) continue;
      SCOPED_TRACE((r == CHECKED ? "checked: "s : "plain: "s) + c.in);
      LineReader reader = r == CHECKED ? read_line_checked : read_line_plain;
      EXPECT_EQ(c.out, tokens(c.in, reader, c.size));
    }
  }
}

TEST_F(LineReaderTest, BinaryBytes) {
  // 0x1A depends on its place; LF and CR end lines.
  auto listed = [](unsigned b) {
    return (b >= 0x01 && b <= 0x06) || (b >= 0x0E && b <= 0x19) ||
           (b >= 0x1C && b <= 0x1F) || b == 0x7F || b == 0xFF;
  };
  for (unsigned b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(listed(b), is_binary_byte(static_cast<unsigned char>(b)));
    if (b == 0x0A || b == 0x0D || b == 0x1A) continue;
    std::string line = "x"s + static_cast<char>(b) + "y";
    EXPECT_EQ(listed(b) ? "BIN" : line + "|NONE EOF",
              tokens(line, read_line_checked, 10));
    EXPECT_EQ(line + "|NONE EOF", tokens(line, read_line_plain, 10));
  }
}

TEST_F(LineReaderTest, EveryByteAtEveryPlaceOfALongLine) {
  // Long lines go through the readers' block scan, which must stop at the
  // same bytes as the rules for one byte do, wherever in a block they lie.
  auto listed = [](unsigned b) {
    return (b >= 0x01 && b <= 0x06) || (b >= 0x0E && b <= 0x19) ||
           (b >= 0x1C && b <= 0x1F) || b == 0x7F || b == 0xFF;
  };
  for (unsigned b = 0; b < 256; ++b) {
    if (b == 0x1A) continue;
    for (size_t pos = 0; pos < 40; ++pos) {
      // Half the cases put a tab (text, but below 0x20) right before b.
      const std::string head = std::string(pos, 'x') + (pos % 2 ? "\t" : "");
      const std::string tail(40 - pos, 'y');
      const std::string line = head + static_cast<char>(b) + tail + "\n";
      SCOPED_TRACE(std::to_string(b) + " at " + std::to_string(pos));
      std::string plain = line.substr(0, line.size() - 1) + "|LF EOF";
      if (b == '\n') plain = head + "|LF " + tail + "|LF EOF";
      if (b == '\r') plain = head + "|CR " + tail + "|LF EOF";
      EXPECT_EQ(plain, tokens(line, read_line_plain, 100));
      EXPECT_EQ(listed(b) ? "BIN" : plain,
                tokens(line, read_line_checked, 100));
    }
  }
}

TEST_F(LineReaderTest, NewlineSplitByABlockBoundary) {
  // CR is the last byte of the stream's first block, LF the first of the
  // next; 0x1A likewise before the last byte of the file.
  const std::string a(kFileBlock - 1, 'a');
  const uint32_t size = kFileBlock + 100;
  EXPECT_EQ(a + "|CRLF z|NONE EOF", tokens(a + "\r\nz", read_line_plain, size));
  EXPECT_EQ(a + "|CR z|NONE EOF", tokens(a + "\rz", read_line_plain, size));
  EXPECT_EQ(a + "\x1Az|NONE EOF", tokens(a + "\x1Az", read_line_plain, size));
  EXPECT_EQ(a + "|NONE EOF", tokens(a + "\x1A", read_line_checked, size));
}

TEST_F(LineReaderTest, ReadErrorEndsLikeTheEnd) {
  // The line is cut by the failed read; the reader must not hand out its
  // first part as a line.
  write_file("in", std::string(kFileBlock + 8000, 'a') + "\n");
  FakeSystem fake;
  fake.fail(FAKE_READ, 1);
  InStream in(fake.files, in_block.storage());
  ASSERT_TRUE(in.open("in"));
  std::string buffer(kFileBlock + 20000, '\0');
  NewlineKind newline = static_cast<NewlineKind>(-7);
  EXPECT_EQ(READ_EOF,
            read_line_checked(&buffer[0], static_cast<uint32_t>(buffer.size()),
                              &in, &newline)
                .status);
  EXPECT_TRUE(in.error());
}

TEST_F(LineReaderTest, WriteLine) {
  struct Row {
    NewlineKind newline;
    std::string out;
  };
  const Row rows[] = {
      {NL_LF, "a\0b\n"s}, {NL_CR, "a\0b\r"s},   {NL_CRLF, "a\0b\r\n"s},
      {NL_NONE, "a\0b"s}, {NL_UNSEEN, "a\0b"s},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.newline);
    OutStream out(fake.files, out_block.storage());
    bool exists = false;
    ASSERT_TRUE(out.create("out", &exists));
    write_line(&out, "a\0b\0ignored", 3, row.newline);
    EXPECT_TRUE(out.close());
    EXPECT_EQ(row.out, read_file("out"));
    remove("out");
  }
}

}  // namespace
