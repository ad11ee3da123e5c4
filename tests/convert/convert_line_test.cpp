#include "convert/convert_line.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "support/iconv_pairs.h"

namespace {

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Converts `in` through the explicit-length call; the result's bytes are
// stored in `out`.
LineConvResult convert(const std::string& in, std::string* out, bool* euc_seen,
                       bool only_euc = false) {
  std::vector<char> buffer(in.begin(), in.end());
  buffer.push_back('#');  // a byte past the line that must stay untouched
  size_t length = in.size();
  LineConvResult result =
      convert_euc_line(buffer.data(), &length, euc_seen, only_euc);
  EXPECT_LE(length, in.size());
  EXPECT_EQ(buffer[in.size()], '#') << "wrote past the line";
  out->assign(buffer.data(), length);
  return result;
}

struct Case {
  std::string in;
  bool seen_before;
  std::string out;
  LineConvResult result;
  bool seen_after;
};

void check(const Case& c) {
  SCOPED_TRACE(hex(c.in) + (c.seen_before ? " (EUC seen)" : ""));
  bool euc_seen = c.seen_before;
  std::string out;
  EXPECT_EQ(convert(c.in, &out, &euc_seen), c.result);
  EXPECT_EQ(hex(out), hex(c.out));
  EXPECT_EQ(euc_seen, c.seen_after);
}

const Case kWorkedExamples[] = {
    {"\x61\x62\x63", 0, "\x61\x62\x63", LINE_UNCHANGED, 0},
    {"\xA4\xA2", 0, "\x82\xA0", LINE_CONVERTED, 1},
    {"\xB0\xA1", 0, "\x88\x9F", LINE_CONVERTED, 1},
    {"\xA1\xA1", 1, "\x81\x40", LINE_CONVERTED, 1},
    {"\xFE\xFE", 1, "\xEF\xFC", LINE_CONVERTED, 1},
    {"\xA4\xA4\xA1", 1, "\x82\xA2\xA1", LINE_CONVERTED, 1},
    {"\x8E\xB1", 1, "\xB1", LINE_CONVERTED, 1},
    {"\xA4\xA2\x8E\xB1\x78", 0, "\x82\xA0\xB1\x78", LINE_CONVERTED, 1},
    {"\x8E\xB1", 0, "\x8E\xB1", LINE_SHIFT_JIS, 0},
    {"\x8E\xFE", 0, "\xFE", LINE_CONVERTED, 1},
    {"\xE0\xA1", 0, "\xE0\xA1", LINE_SHIFT_JIS, 0},
    {"\xA4\xA2\xE0\xA1", 0, "\x82\xA0\xE0\x9F", LINE_CONVERTED, 1},
    {"\x82\xA0", 0, "\x82\xA0", LINE_SHIFT_JIS, 0},
    {"\xE0", 0, "\xE0", LINE_SHIFT_JIS, 0},
    {"\xA4", 1, "\xA4", LINE_UNCHANGED, 1},
    {"\xA4\x41", 1, "\xA4\x41", LINE_UNCHANGED, 1},
    // A three-byte character refuses the file; nothing before it changed.
    {"\x8F\xA2\xAF", 1, "\x8F\xA2\xAF", LINE_THREE_BYTE, 1},
    {"\x90\xA1", 1, "\xB8\x9F", LINE_CONVERTED, 1},
    {"\x9F\xFE", 1, "\xC0\x9E", LINE_CONVERTED, 1},
    {"\xA5\xA0", 1, "\x83\x3F", LINE_CONVERTED, 1},
    {"\xA4\xA0", 1, "\x82\x9E", LINE_CONVERTED, 1},
};

TEST(ConvertLine, WorkedExamples) {
  for (const Case& c : kWorkedExamples) check(c);
}

TEST(ConvertLine, WorkedExamplesNulTerminated) {
  for (const Case& c : kWorkedExamples) {
    SCOPED_TRACE(hex(c.in) + (c.seen_before ? " (EUC seen)" : ""));
    bool euc_seen = c.seen_before;
    std::string buffer = c.in + '\0' + "#";
    EXPECT_EQ(convert_euc_line(&buffer[0], &euc_seen, false), c.result);
    EXPECT_EQ(hex(buffer.c_str()), hex(c.out));
    EXPECT_EQ(buffer.back(), '#');
    EXPECT_EQ(euc_seen, c.seen_after);
  }
}

TEST(ConvertLine, CompactsAroundRunsAndMalformedBytes) {
  const Case cases[] = {
      {"", 0, "", LINE_UNCHANGED, 0},
      {"", 1, "", LINE_UNCHANGED, 1},
      // Long ASCII runs after a dropped 0x8E move down with the rest.
      {"\x8E\xB1"
       "abcdefghijklmnopq"
       "\xA4\xA2\x8E\xB2"
       "0123456789",
       1,
       "\xB1"
       "abcdefghijklmnopq"
       "\x82\xA0\xB2"
       "0123456789",
       LINE_CONVERTED, 1},
      {"\x8E\xB1\x8E\xB2\x8E\xB3\x8E\xB4\x8E\xB5\x8E\xB6\x8E\xB7\x8E\xB8"
       "\x8E\xB9",
       1, "\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9", LINE_CONVERTED, 1},
      // A lead byte without a trail byte stays; its second byte is read
      // as a character of its own.
      {"\x8E\xB1\xA4\x41\xA4\xA2", 1, "\xB1\xA4\x41\x82\xA0", LINE_CONVERTED,
       1},
      {"\xA4\xA4\xA4", 0, "\x82\xA2\xA4", LINE_CONVERTED, 1},
      {"\xA4\x41\xA4\xA2", 0, "\xA4\x41\x82\xA0", LINE_CONVERTED, 1},
      // 0x80 and 0xFF are no lead bytes; before the first EUC character a
      // Shift JIS lead byte later in the line still marks Shift JIS.
      {"\x80\xA4\xA2", 0, "\x80\x82\xA0", LINE_CONVERTED, 1},
      {"abcdefghij\x81\x40", 0, "abcdefghij\x81\x40", LINE_SHIFT_JIS, 0},
      {"\x80\xFF\xFD\x41\xFE", 0, "\x80\xFF\xFD\x41\xFE", LINE_UNCHANGED, 0},
      // Once the file is EUC, Shift JIS is no longer looked for.
      {"\x81\x40\x82\xA0", 1, "\x81\x40\x82\xA0", LINE_UNCHANGED, 1},
  };
  for (const Case& c : cases) check(c);
}

// 0x8F wherever a character starts gives LINE_THREE_BYTE, also at the end
// of the line and after a lead byte that has no trail byte; before the
// first EUC character the Shift JIS test comes first, as 0x8F is a Shift
// JIS lead and trail byte.
TEST(ConvertLine, ThreeByteCharacters) {
  struct Row {
    const char* in;
    bool euc_seen;
    LineConvResult result;
  };
  const Row rows[] = {
      {"\xA4\xA2\x8F\xB0\xA1\xA4\xA4", 0, LINE_THREE_BYTE},
      {"abcdefghijklmnop\x8F", 1, LINE_THREE_BYTE},
      {"\xB0\x8F\xA1\xA1", 1, LINE_THREE_BYTE},
      {"\x8E\x8F", 1, LINE_THREE_BYTE},
      {"\x8F\x20", 0, LINE_THREE_BYTE},
      {"\x8F\xB0\xA1", 0, LINE_SHIFT_JIS},
      {"\x88\x8F", 0, LINE_SHIFT_JIS},
      {"\x8F", 0, LINE_SHIFT_JIS},
      {"\xB0\xA1\xA2\xAF", 1, LINE_CONVERTED},
  };
  for (const Row& row : rows) {
    bool euc_seen = row.euc_seen;
    std::string out;
    EXPECT_EQ(convert(row.in, &out, &euc_seen), row.result) << hex(row.in);
  }
}

// With only EUC taken, a high byte outside an EUC character refuses the
// line wherever it lies: a lead byte at the end of the line or before a
// byte that is no trail byte, and 0x80-0x8D, 0xA0 and 0xFF where a
// character starts. Before the file's first EUC character the Shift JIS
// test comes first. Without the check the same lines pass, the bytes kept.
TEST(ConvertLine, BytesOutsideEucCharacters) {
  struct Row {
    std::string in;
    bool euc_seen;
    LineConvResult strict;
    LineConvResult lenient;
  };
  const std::string a = "\xA4\xA2";  // EUC あ
  const Row rows[] = {
      // A lead byte without its trail: at the end, before ASCII, before a
      // byte below 0xA0.
      {"\xA4", 1, LINE_NOT_EUC, LINE_UNCHANGED},
      {"\xA4", 0, LINE_NOT_EUC, LINE_UNCHANGED},
      {a + "\xA4", 0, LINE_NOT_EUC, LINE_CONVERTED},
      {"\xA4\x41", 1, LINE_NOT_EUC, LINE_UNCHANGED},
      {a + "\xA4\x41", 0, LINE_NOT_EUC, LINE_CONVERTED},
      {"\xA4\x41" + a, 0, LINE_NOT_EUC, LINE_CONVERTED},
      {a + "\xB0\x9F", 1, LINE_NOT_EUC, LINE_CONVERTED},
      {a + "\x8E\x41", 1, LINE_NOT_EUC, LINE_CONVERTED},
      {a + "\x8E", 1, LINE_NOT_EUC, LINE_CONVERTED},
      // Latin-1 and UTF-8 letters of two bytes where EUC has no pair.
      {"f\xFCr", 0, LINE_SHIFT_JIS, LINE_SHIFT_JIS},
      {a + "f\xFCr", 0, LINE_NOT_EUC, LINE_CONVERTED},
      {"caf\xC3\xA9", 0, LINE_CONVERTED, LINE_CONVERTED},
      {"f\xC3\xBCr", 0, LINE_CONVERTED, LINE_CONVERTED},
      {"\xD0\x9F", 0, LINE_NOT_EUC, LINE_SHIFT_JIS},
      // Bytes that begin no EUC character at all.
      {"\x80" + a, 0, LINE_NOT_EUC, LINE_CONVERTED},
      {a + "\x80", 1, LINE_NOT_EUC, LINE_CONVERTED},
      {a + "\x8D\xA1", 1, LINE_NOT_EUC, LINE_CONVERTED},
      {"\xA0" + a, 0, LINE_NOT_EUC, LINE_CONVERTED},
      {a + "\xA0\xA1", 1, LINE_NOT_EUC, LINE_CONVERTED},
      {a + "\xFF", 1, LINE_NOT_EUC, LINE_CONVERTED},
      {"\xFF\xA1", 0, LINE_NOT_EUC, LINE_UNCHANGED},
      // What the Shift JIS test or a three-byte character decides first.
      {"\x81@", 0, LINE_SHIFT_JIS, LINE_SHIFT_JIS},
      {"\xE0", 0, LINE_SHIFT_JIS, LINE_SHIFT_JIS},
      {"\xA0\x81@", 0, LINE_NOT_EUC, LINE_SHIFT_JIS},
      {a + "\x8F\xA2\xAF", 1, LINE_THREE_BYTE, LINE_THREE_BYTE},
      // Every byte in EUC characters: converted as ever.
      {a + "\x8E\xB1\x90\xA1 \xFE\xFE\xA4\xA0", 0, LINE_CONVERTED,
       LINE_CONVERTED},
      {"abc", 0, LINE_UNCHANGED, LINE_UNCHANGED},
  };
  for (const Row& row : rows) {
    for (bool only_euc : {true, false}) {
      bool euc_seen = row.euc_seen;
      std::string out;
      EXPECT_EQ(convert(row.in, &out, &euc_seen, only_euc),
                only_euc ? row.strict : row.lenient)
          << hex(row.in) << (only_euc ? " only EUC" : "");
    }
  }
  // Converted lines are the same bytes whether or not the check is on.
  bool strict_seen = false, lenient_seen = false;
  std::string strict, lenient;
  const std::string line = a + "\x8E\xB1\x90\xA1 \xFE\xFE";
  convert(line, &strict, &strict_seen, true);
  convert(line, &lenient, &lenient_seen, false);
  EXPECT_EQ(hex(strict), hex(lenient));
  EXPECT_TRUE(strict_seen);
}

TEST(ConvertLine, NulIsAnOrdinaryByte) {
  using std::string;
  const Case cases[] = {
      // Bytes after a NUL are converted and kept.
      {string("\xA4\xA2\0\xA4\xA2\x8E\xB1\0a", 9), 0,
       string("\x82\xA0\0\x82\xA0\xB1\0a", 8), LINE_CONVERTED, 1},
      // A NUL after a Shift JIS lead byte is not the end of the line.
      {string("\xE0\0\xA4\xA2", 4), 0, string("\xE0\0\x82\xA0", 4),
       LINE_CONVERTED, 1},
      {string("\0\0\x8E\xB1\0", 5), 1, string("\0\0\xB1\0", 4), LINE_CONVERTED,
       1},
      {string("\0\0\0", 3), 0, string("\0\0\0", 3), LINE_UNCHANGED, 0},
  };
  for (const Case& c : cases) check(c);
}

// The lines of one file share euc_seen: the first two-byte character
// decides, and a half-width katakana reads as Shift JIS unless the file was
// taken as EUC beforehand.
TEST(ConvertLine, FirstCharacterOfTheFileDecides) {
  struct Line {
    std::string in;
    std::string out;
    LineConvResult result;
  };
  struct File {
    const char* name;
    bool force;
    std::vector<Line> lines;
  };
  const File files[] = {
      {"katakana first",
       0,
       {{"abc", "abc", LINE_UNCHANGED},
        {"\x8E\xB1\xA4\xA2", "\x8E\xB1\xA4\xA2", LINE_SHIFT_JIS}}},
      {"katakana first, forced",
       1,
       {{"abc", "abc", LINE_UNCHANGED},
        {"\x8E\xB1\xA4\xA2", "\xB1\x82\xA0", LINE_CONVERTED},
        {"\x8E\xB2", "\xB2", LINE_CONVERTED}}},
      {"kanji first",
       0,
       {{"\xA4\xA2", "\x82\xA0", LINE_CONVERTED},
        {"", "", LINE_UNCHANGED},
        {"\x8E\xB1", "\xB1", LINE_CONVERTED},
        {"\xE0\xA1", "\xE0\x9F", LINE_CONVERTED}}},
  };
  for (const File& f : files) {
    SCOPED_TRACE(f.name);
    bool euc_seen = f.force;
    for (const Line& line : f.lines) {
      SCOPED_TRACE(hex(line.in));
      std::string out;
      EXPECT_EQ(convert(line.in, &out, &euc_seen), line.result);
      EXPECT_EQ(hex(out), hex(line.out));
    }
  }
}

// Every pair of bytes 0xA1-0xFE converts as the system's EUC-JP to
// Shift JIS converter has it, wherever that converter knows the pair: one
// pair to a line, and all of them in one long line.
TEST(ConvertLine, AgreesWithIconv) {
  const std::vector<IconvPair> pairs = iconv_euc_pairs();
  if (pairs.empty()) GTEST_SKIP() << "no iconv EUC-JP";
  std::string all_in, all_expected;
  for (const IconvPair& pair : pairs) {
    all_in += pair.euc;
    all_expected += pair.shift_jis;
    bool euc_seen = true;
    std::string out;
    EXPECT_EQ(convert(pair.euc, &out, &euc_seen), LINE_CONVERTED);
    EXPECT_EQ(hex(out), hex(pair.shift_jis)) << "EUC " << hex(pair.euc);
  }
  // JIS X 0208 has 6879 characters; iconv must have known most of them.
  EXPECT_GT(pairs.size(), 6800u);
  RecordProperty("iconv_pairs", static_cast<int>(pairs.size()));
  std::printf("iconv converted %zu pairs\n", pairs.size());
  bool euc_seen = false;
  std::string out;
  EXPECT_EQ(convert(all_in, &out, &euc_seen), LINE_CONVERTED);
  EXPECT_TRUE(out == all_expected) << "the long line differs";
}

// Long lines take a faster road through runs of two-byte characters; it
// must agree with the conversion of each character alone, wherever a run
// is broken (trail 0xA0, leads 0x90-0x9F, katakana, ASCII, odd offsets).
TEST(ConvertLine, LongLinesConvertAsEachCharacterAlone) {
  std::vector<std::string> pairs;
  for (unsigned a = 0x8E; a <= 0xFE; ++a) {
    if (a == 0x8F || a == 0xA0) continue;
    for (unsigned b = 0xA0; b <= 0xFE; ++b)
      pairs.push_back({static_cast<char>(a), static_cast<char>(b)});
  }
  // A fixed stride through the pairs puts different lead bytes side by
  // side, and katakana amid the other characters.
  const size_t stride = 7919;
  ASSERT_NE(pairs.size() % stride, 0u);
  std::string line, expected;
  for (size_t k = 0; k < pairs.size(); ++k) {
    const std::string& pair = pairs[k * stride % pairs.size()];
    bool euc_seen = true;
    std::string alone;
    ASSERT_EQ(convert(pair, &alone, &euc_seen), LINE_CONVERTED) << hex(pair);
    line += pair;
    expected += alone;
    // Now and then a byte that breaks the run and shifts what follows.
    if (k % 37 == 36) {
      line += "x";
      expected += "x";
    }
  }
  bool euc_seen = true;
  std::string out;
  EXPECT_EQ(convert(line, &out, &euc_seen), LINE_CONVERTED);
  ASSERT_EQ(out.size(), expected.size());
  for (size_t i = 0; i < out.size(); ++i)
    ASSERT_EQ(out[i], expected[i]) << "first difference at byte " << i;
}

// Dropping each 0x8E must not move the rest of the line: 8 times the
// length must cost far less than 64 times the time.
TEST(ConvertLine, KatakanaLinesConvertInLinearTime) {
  auto run = [](size_t pairs) {
    std::string line;
    for (size_t i = 0; i < pairs; ++i) line += "\x8E\xB1";
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
      std::vector<char> buffer(line.begin(), line.end());
      size_t length = buffer.size();
      bool euc_seen = true;
      auto start = std::chrono::steady_clock::now();
      LineConvResult result =
          convert_euc_line(buffer.data(), &length, &euc_seen, false);
      std::chrono::duration<double> spent =
          std::chrono::steady_clock::now() - start;
      EXPECT_EQ(result, LINE_CONVERTED);
      EXPECT_EQ(length, pairs);
      EXPECT_EQ(std::string(buffer.data(), length), std::string(pairs, '\xB1'));
      if (spent.count() < best) best = spent.count();
      if (best > 0.5) break;  // far too slow already; no need to repeat
    }
    return best;
  };
  double small = run(100 * 1000);  // 200 KB
  // A line moved at every deletion takes seconds here already.
  ASSERT_LT(small, 0.5);
  double large = run(800 * 1000);  // 1.6 MB
  EXPECT_LT(large, 20 * small + 0.005)
      << "200 KB: " << small << " s, 1.6 MB: " << large << " s";
}

}  // namespace
