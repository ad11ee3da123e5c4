// The block converter against the line-by-line path: the same bytes, the
// same results and report numbers, on random and adversarial files.

#include "convert/block_convert.h"

#include <stdlib.h>

#include <random>
#include <string>
#include <vector>

#include "convert/line_reader.h"
#include "gtest/gtest.h"
#include "support/iconv_pairs.h"
#include "support/language_samples.h"
#include "support/lines_reference.h"
#include "support/run_fixture.h"

namespace {

std::string hex(const std::string& bytes, size_t limit = 200) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < bytes.size() && i < limit; ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (!out.empty()) out += ' ';
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  if (bytes.size() > limit) out += " ...";
  return out;
}

// What the pass knows of a file once it has shown EUC text that is no
// UTF-8: the block converter then takes lines with high bytes.
FileFindings settled_euc() {
  FileFindings findings;
  findings.euc_seen = true;
  findings.utf8.well_formed = 0;
  return findings;
}

// Every choice of the settings that changes what the line loop does.
struct LineSettings {
  int binary_check;
  int newline_check;
  int force_convert;
  uint32_t line_buffer_size;
  int utf8_check = 1;
};

class BlockConvertTest : public RunFixture {
 protected:
  // Takes the settings of `s` but force_convert, which options() gives.
  void apply(const LineSettings& s) {
    settings.binary_check = s.binary_check;
    settings.newline_check = s.newline_check;
    settings.utf8_check = s.utf8_check;
    if (s.line_buffer_size != settings.line_buffer_size) {
      settings.line_buffer_size = s.line_buffer_size;
      buffers.line.allocate(s.line_buffer_size, system.memory);
    }
  }

  // What the pass is told under the settings, with force_convert as
  // `force` and the block converter `with`.
  PassOptions options(int force, const BlockConverter& with) const {
    PassOptions o = pass_options_of(settings, with);
    o.force_convert = force != 0;
    return o;
  }
  PassOptions options(int force) const { return options(force, converter); }

  // Converts `bytes` one line at a time and then by blocks with every
  // instruction set and each of `readings`; every run must give what the
  // line-by-line one gave.
  void expect_same(const std::string& bytes, const LineSettings& s,
                   const std::vector<LinesReading>& readings) {
    apply(s);
    ASSERT_TRUE(write_bytes("in", bytes));
    const LinesOutcome reference =
        run_lines("in", "out", {LINES_ONE_BY_ONE, 0, 0},
                  options(s.force_convert), buffers);
    for (const BlockConverter& with : converters_) {
      for (const LinesReading& reading : readings) {
        const LinesOutcome fast = run_lines(
            "in", "out", reading, options(s.force_convert, with), buffers);
        if (fast == reference) continue;
        ADD_FAILURE() << with.kind << " block " << reading.block << " carry "
                      << reading.carry << " check " << s.binary_check
                      << s.newline_check << s.force_convert << s.utf8_check
                      << " size " << s.line_buffer_size
                      << "\n  in:  " << hex(bytes) << "\n  result "
                      << fast.result << " / " << reference.result << ", broken "
                      << fast.broken << " / " << reference.broken
                      << ", euc_seen " << fast.euc_seen << " / "
                      << reference.euc_seen << ", language "
                      << fast.language.characters << "," << fast.language.korean
                      << "," << fast.language.chinese << " / "
                      << reference.language.characters << ","
                      << reference.language.korean << ","
                      << reference.language.chinese
                      << "\n  out: " << hex(fast.bytes)
                      << "\n  ref: " << hex(reference.bytes);
        return;
      }
    }
  }

  const std::vector<BlockConverter> converters_ = block_converters();
};

// The reads the comparisons use: the pass's own, and small blocks that cut
// lines, characters and CR LF everywhere, with and without carry room.
const std::vector<LinesReading> kSmallReads = {{LINES_BY_BLOCK, 0, 0},
                                               {LINES_BY_BLOCK, 1, 0},
                                               {LINES_BY_BLOCK, 7, 64},
                                               {LINES_BY_BLOCK, 64, 64},
                                               {LINES_BY_BLOCK, 100, 320}};

// Files made of the pieces that matter to one of the two paths, in random
// order and number, under random settings.
TEST_F(BlockConvertTest, MatchesTheLineByLinePathOnRandomFiles) {
  const std::vector<std::string> pieces = {"a",
                                           "abc ",
                                           "\t",
                                           "\xA4\xA2",
                                           "\xB0\xA1\xC6\xFC",
                                           "\xA1",
                                           "\xFE\xFE",
                                           "\x8E\xB1",
                                           "\x8E",
                                           "\xA0",
                                           "\x8F\xA2\xAF",
                                           "\x90\xA1",
                                           "\x9F",
                                           "\x82\xA0",
                                           "\xE0\xA1",
                                           "\x80",
                                           "\xFF",
                                           "\x7F",
                                           std::string(1, '\0'),
                                           "\x01",
                                           "\x0C",
                                           "\x1B",
                                           "\x1A",
                                           "\n",
                                           "\r\n",
                                           "\r",
                                           "\r\r\n",
                                           std::string(70, 'x'),
                                           std::string(66, '\xA4'),
                                           "\xE3\x81\x82"};
  std::mt19937 random(14);
  for (int file = 0; file < 1500; ++file) {
    std::string bytes;
    const int count = static_cast<int>(random() % 120);
    // Most files are mostly ordinary text, so that refusals come late.
    const size_t common = random() % 2 ? 9 : pieces.size();
    for (int i = 0; i < count; ++i) {
      size_t pick = random() % pieces.size();
      if (random() % 4 != 0) pick = random() % common;
      bytes += pieces[pick];
      if (random() % 6 == 0) bytes += random() % 3 ? "\n" : "\r\n";
    }
    const uint32_t sizes[] = {1, 2, 5, 30, 70, 204801};
    const LineSettings s = {
        static_cast<int>(random() % 2), static_cast<int>(random() % 2),
        static_cast<int>(random() % 3 == 0), sizes[random() % 6],
        static_cast<int>(random() % 4 != 0)};
    expect_same(bytes, s, kSmallReads);
    if (HasFailure()) return;
  }
}

// Files of UTF-8 text, mostly well-formed, with now and then a byte that
// is not: whether the file is UTF-8 is decided on the whole of it, by both
// paths alike, also when a refusal or the block boundaries come first.
TEST_F(BlockConvertTest, MatchesTheLineByLinePathOnUtf8Files) {
  const std::vector<std::string> pieces = {
      "a", "abc ", "\n", "\r\n", "\xE3\x81\x82", "\xE3\x81\x8F", "\xE3\x82\xA2",
      "\xE6\xBC\xA2", "\xEF\xBD\xB1", "\xC3\xA9", "\xEF\xBB\xBF",
      "\xF0\x9F\x98\x80", std::string(70, 'x'),
      // Rare: what ends a file's chance of being UTF-8, or refuses it.
      "\x8F", "\xA4\xA2", "\xE3\x81", "\x80", "\x01", "\r"};
  const size_t common = pieces.size() - 6;
  std::mt19937 random(20);
  int utf8_files = 0;
  for (int file = 0; file < 800; ++file) {
    std::string bytes;
    const int count = static_cast<int>(random() % 150);
    for (int i = 0; i < count; ++i)
      bytes +=
          pieces[random() % 40 ? random() % common : random() % pieces.size()];
    const uint32_t sizes[] = {5, 70, 204801};
    const LineSettings s = {static_cast<int>(random() % 2),
                            static_cast<int>(random() % 2),
                            static_cast<int>(random() % 2), sizes[random() % 3],
                            static_cast<int>(random() % 5 != 0)};
    expect_same(bytes, s, kSmallReads);
    if (HasFailure()) return;
    apply(s);
    utf8_files += run_lines("in", "out", {LINES_ONE_BY_ONE, 0, 0},
                            options(s.force_convert), buffers)
                      .result.status == PASS_UTF8;
  }
  // The files are UTF-8 often enough that the decision is what is compared.
  EXPECT_GT(utf8_files, 100);
}

// Files of lines in one language and then, maybe, in another, long enough
// that the language test's sample ends anywhere: both paths score the same
// characters and judge the file alike, Korean and Chinese text refused as
// such unless forced, whatever comes after the sample.
TEST_F(BlockConvertTest, MatchesTheLineByLinePathOnTheLanguageOfFiles) {
  const std::string sentences[] = {kKoreanSentence, kChineseSentence,
                                   kJapaneseSentence};
  const std::vector<std::string> pieces = {" ",
                                           "abc",
                                           "\t",
                                           "\x8E\xB1",
                                           std::string(70, 'x'),
                                           "\xA4\xA2",
                                           std::string(200, 'z')};
  std::mt19937 random(38);
  int judged = 0, japanese = 0;
  for (int file = 0; file < 120; ++file) {
    const std::string& first = sentences[random() % 3];
    const std::string& then = sentences[random() % 3];
    // Some 200 sentences fill the sample.
    const size_t lines = random() % 400, switch_at = random() % 300;
    // Mostly one newline, so that runs of lines are taken at once.
    const char* newline = random() % 2 ? "\n" : "\r\n";
    std::string bytes;
    for (size_t i = 0; i < lines; ++i) {
      bytes += i < switch_at ? first : then;
      if (random() % 3 == 0) bytes += pieces[random() % pieces.size()];
      // Now and then a line too long for a small buffer.
      if (random() % 50 == 0) bytes += std::string(100, 'y');
      // The last line, maybe without its newline.
      if (i + 1 < lines || random() % 2)
        bytes += random() % 100 ? newline : "\r";
    }
    const uint32_t sizes[] = {120, 204801};
    const LineSettings s = {
        static_cast<int>(random() % 2), static_cast<int>(random() % 4 == 0),
        static_cast<int>(random() % 5 == 0), sizes[random() % 2 ? 1 : 0]};
    expect_same(bytes, s, kSmallReads);
    if (HasFailure()) return;
    const PassStatus status = run_lines("in", "out", {LINES_ONE_BY_ONE, 0, 0},
                                        options(s.force_convert), buffers)
                                  .result.status;
    judged += status == PASS_EUC_KR || status == PASS_GB2312;
    japanese += status == PASS_DONE && lines > 0;
  }
  // Both judgements are met often enough to be what is compared.
  EXPECT_GT(judged, 10);
  EXPECT_GT(japanese, 10);
  // A run of lines taken at once, then a line that goes one by one from
  // the run's last word on, or the last line of the file without its
  // newline: the lines of the run keep their scores, also when the run
  // ends in plain ASCII.
  const LineSettings plain = {1, 0, 0, 204801};
  for (int shift = 0; shift < 64; ++shift) {
    const std::string start = std::string(kKoreanSentence) + "\n" +
                              std::string(static_cast<size_t>(shift), 'a') +
                              "\n";
    std::string bytes = start;
    for (int i = 0; i < 40; ++i) bytes += std::string(kKoreanSentence) + "\n";
    bytes.insert(bytes.size() - 1, "\x0C");
    expect_same(bytes, plain, {{LINES_BY_BLOCK, 0, 0}});
    bytes = start + kKoreanSentence + std::string(200, 'z') + "\n" +
            kKoreanSentence;
    expect_same(bytes, plain, {{LINES_BY_BLOCK, 0, 0}});
    if (HasFailure()) return;
  }
}

// Text that is not two-byte EUC-JP, in small files: three-byte characters
// and UTF-8 refuse the file, through both paths, with every reading.
TEST_F(BlockConvertTest, RefusesThreeByteCharactersAndUtf8) {
  const std::string a = "\xA4\xA2";           // EUC あ, which settles the file
  const std::string kanji3 = "\x8F\xB0\xA1";  // a JIS X 0212 kanji
  // UTF-8: これはUTF-8です, 日本, く (whose last byte is 0x8F), and a BOM.
  const std::string kore =
      "\xE3\x81\x93\xE3\x82\x8C\xE3\x81\xAF"
      "UTF-8\xE3\x81\xA7\xE3\x81\x99";
  const std::string nihon = "\xE6\x97\xA5\xE6\x9C\xAC";
  const std::string ku = "\xE3\x81\x8F";
  const std::string bom = "\xEF\xBB\xBF";
  const std::string word(60, 'w');  // after a line of three bytes
  struct Case {
    const char* name;
    std::string in;
    int force, binary_check, newline_check;
    PassResult result;
  };
  const Case cases[] = {
      {"0x8F at a line start", a + "\n" + kanji3 + "\n", 0, 1, 0,
       refused(PASS_THREE_BYTE, 2)},
      {"0x8F in the middle", a + kanji3 + "\xA4\xA4\n", 0, 1, 0,
       refused(PASS_THREE_BYTE, 1)},
      {"0x8F at a line end", a + "\n" + a + "\x8F\r\nz\r\n", 0, 1, 0,
       refused(PASS_THREE_BYTE, 2)},
      {"0x8F at the file end", a + "\nabc\n\x8F", 0, 1, 0,
       refused(PASS_THREE_BYTE, 3)},
      {"0x8F after a lone lead byte", a + "\n\xB0\x8F\n", 0, 1, 0,
       refused(PASS_NOT_EUC, 2)},
      {"0x8F after a lone lead byte, /f", a + "\n\xB0\x8F\n", 1, 1, 0,
       refused(PASS_THREE_BYTE, 2)},
      {"0x8F ends a word", a + "\n" + word + "\x8F\n" + a + "\n", 0, 1, 0,
       refused(PASS_THREE_BYTE, 2)},
      {"0x8F begins a word", a + "\n" + word + "w\x8F\xA2\xAF\n", 0, 1, 0,
       refused(PASS_THREE_BYTE, 2)},
      {"with /f", kanji3 + "\n", 1, 1, 0, refused(PASS_THREE_BYTE, 1)},
      {"with /bin", a + "\n\x1A" + kanji3 + "\n", 0, 0, 0,
       refused(PASS_THREE_BYTE, 2)},
      {"with /nl", a + "\r\n" + kanji3 + "\r\n", 0, 1, 1,
       refused(PASS_THREE_BYTE, 2)},
      // The trail byte of a Shift JIS pair, met before any EUC character.
      {"0x8F trails Shift JIS", "x\n\x88\x8F" + a + "\n", 0, 1, 0,
       refused(PASS_SHIFT_JIS, 2)},
      {"UTF-8", kore + "\n", 0, 1, 0, refused(PASS_UTF8, 1)},
      {"UTF-8 with /f", kore + "\n" + nihon + "\n", 1, 1, 0,
       refused(PASS_UTF8, 1)},
      {"UTF-8 with BOM", bom + kore + "\n", 0, 1, 0, refused(PASS_UTF8, 1)},
      {"UTF-8 with BOM and /f", bom + "abc\n" + ku + "\n", 1, 1, 0,
       refused(PASS_UTF8, 1)},
      {"UTF-8 after ASCII", "abc\n\n" + nihon + ku + "\n", 0, 1, 0,
       refused(PASS_UTF8, 3)},
      {"UTF-8 with CR LF", "abc\r\n" + kore + "\r\n" + nihon + "\r\n", 0, 1, 1,
       refused(PASS_UTF8, 2)},
      // 0x8F as a continuation byte is UTF-8, not a three-byte character.
      {"UTF-8 ending in 0x8F, /f", "x\n" + ku + "\n", 1, 1, 0,
       refused(PASS_UTF8, 2)},
      // Letters of two bytes are UTF-8 too, though their pairs pass as EUC;
      // a line of them before the Japanese is the first UTF-8 line.
      {"Latin UTF-8", "caf\xC3\xA9\n", 0, 1, 0, refused(PASS_UTF8, 1)},
      {"Latin UTF-8, /f", "caf\xC3\xA9\n", 1, 1, 0, refused(PASS_UTF8, 1)},
      {"Latin, then Japanese", "caf\xC3\xA9\n" + kore + "\n", 0, 1, 0,
       refused(PASS_UTF8, 1)},
      // Not UTF-8 throughout: the first refusal stands.
      {"EUC after UTF-8", kore + "\n" + a + "\n", 0, 1, 0,
       refused(PASS_SHIFT_JIS, 1)},
      {"UTF-8 cut at the end", kore + "\n\xE3\x81", 0, 1, 0,
       refused(PASS_SHIFT_JIS, 1)},
      {"no continuation 80-A0", "\xEF\xBD\xB1\n", 0, 1, 0,
       refused(PASS_UTF8, 1)},
      {"three-byte EUC after UTF-8", kore + "\n" + kanji3 + "\n", 1, 1, 0,
       refused(PASS_THREE_BYTE, 2)},
  };
  std::vector<LinesReading> readings = kSmallReads;
  readings.push_back({LINES_BY_BLOCK, 64, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LineSettings s = {c.binary_check, c.newline_check, c.force, 204801};
    expect_same(c.in, s, readings);
    EXPECT_EQ(run_lines("in", "out", {LINES_ONE_BY_ONE, 0, 0}, options(c.force),
                        buffers)
                  .result,
              c.result);
  }
}

// Text that is EUC-JP only in part: UTF-8 of any script, Latin-1, and
// EUC lines followed by Shift JIS or UTF-8 ones, through both paths. A
// byte outside an EUC character refuses the file, before and after its
// first EUC character, unless the conversion is forced, which converts
// what is EUC and leaves the rest; UTF-8 is refused also when forced,
// unless its test is off.
TEST_F(BlockConvertTest, ConvertsOnlyEuc) {
  const std::string a = "\xA4\xA2", sa = "\x82\xA0";  // EUC あ, Shift JIS あ
  const std::string fuer = "f\xC3\xBCr", cafe = "caf\xC3\xA9";
  const std::string privet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
  const std::string greek =
      "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9"
      "\xCE\xBA\xCE\xAC";
  const std::string copyright = "(c) \xC2\xA9 2027";
  const std::string nihon_sjis = "\x93\xFA\x96\x7B";  // 日本
  const std::string nihon_utf8 = "\xE6\x97\xA5\xE6\x9C\xAC";
  enum { F = 1, BIN = 2, U = 4 };  // /f, /bin (no binary check), /u
  struct Case {
    const char* name;
    std::string in;
    int switches;
    PassResult result;
    std::string out;  // what a converted file holds
  };
  const Case cases[] = {
      {"für", fuer + "\n", 0, refused(PASS_UTF8, 1), ""},
      {"für, /f", fuer + "\n", F, refused(PASS_UTF8, 1), ""},
      // Its one pair is also EUC: without the UTF-8 test, garbage.
      {"für, /u", fuer + "\n", U, converted(1), "f\x92\x5Br\n"},
      {"Привет, /u", privet + "\n", U, refused(PASS_NOT_EUC, 1), ""},
      {"café", "x\n" + cafe + "\n", 0, refused(PASS_UTF8, 2), ""},
      {"café, /f", "x\n" + cafe + "\n", F, refused(PASS_UTF8, 2), ""},
      {"Привет", privet + "\n", 0, refused(PASS_UTF8, 1), ""},
      {"Привет, /f", privet + "\n", F, refused(PASS_UTF8, 1), ""},
      {"Ελληνικά", greek + "\r\n", 0, refused(PASS_UTF8, 1), ""},
      {"Ελληνικά, /f", greek + "\r\n", F, refused(PASS_UTF8, 1), ""},
      {"a lone ©", copyright + "\n", 0, refused(PASS_UTF8, 1), ""},
      {"a lone ©, /f", copyright + "\n", F, refused(PASS_UTF8, 1), ""},
      {"EUC, then Shift JIS", a + "\n" + nihon_sjis + "\n", 0,
       refused(PASS_NOT_EUC, 2), ""},
      {"EUC, then Shift JIS, /f", a + "\n" + nihon_sjis + "\n", F, converted(2),
       sa + "\n\xBA\x9A\x96\x7B\n"},
      {"EUC, then UTF-8", a + "\n" + nihon_utf8 + "\n", 0,
       refused(PASS_NOT_EUC, 2), ""},
      {"EUC, then UTF-8, /u", a + "\n" + nihon_utf8 + "\n", U,
       refused(PASS_NOT_EUC, 2), ""},
      // Continuation bytes run from 0x80 to 0xBF; a file of EUC pairs with
      // a byte just outside after a lead byte is no UTF-8.
      {"continuation 0x80", "\xE3\x80\x80\n" + cafe + "\n", 0,
       refused(PASS_UTF8, 1), ""},
      {"continuation 0xBF", "x\n\xC3\xBF\n\xE3\x81\xBF\n", 0,
       refused(PASS_UTF8, 2), ""},
      {"0xC0 after a lead byte", "\xC3\xC0\xC3\xA9\n" + cafe + "\n", 0,
       converted(2), "\x92\x5F\x92\x48\ncaf\x92\x48\n"},
      {"0x7F after a lead byte, /bin", "\xC3\x7F\xC3\xA9\n" + cafe + "\n", BIN,
       refused(PASS_NOT_EUC, 1), ""},
      {"0x7F after a lead byte, /bin /f", "\xC3\x7F\xC3\xA9\n" + cafe + "\n",
       BIN | F, converted(2), "\xC3\x7F\x92\x48\ncaf\x92\x48\n"},
      {"0xC0 after a continuation byte", "\xC3\xA9\xE3\xA1\xC0\xE3\xA1\xA1\n",
       0, converted(1), "\x92\x48\xE2\x40\x90\xE1\x81\x40\n"},
      {"0x7F after a continuation byte, /bin", "\xC3\xA9\xE3\xA1\x7F\xC3\xA9\n",
       BIN, converted(1), "\x92\x48\xE2\x40\x7F\x92\x48\n"},
      {"Latin-1 für", "f\xFCr\n", 0, refused(PASS_SHIFT_JIS, 1), ""},
      {"Latin-1 für after EUC", a + "\nf\xFCr\n", 0, refused(PASS_NOT_EUC, 2),
       ""},
      // F6 DF is a Shift JIS pair, and after EUC text an EUC pair that
      // nothing tells from a kanji.
      {"Latin-1 Größe",
       "Gr\xF6\xDF"
       "e\n",
       0, refused(PASS_SHIFT_JIS, 1), ""},
      {"Latin-1 Größe after EUC",
       a + "\nGr\xF6\xDF"
           "e\n",
       0, converted(2),
       sa + "\nGr\xEB\xDD"
            "e\n"},
      {"lead before LF", a + "\n\xB0\n", 0, refused(PASS_NOT_EUC, 2), ""},
      {"lead before LF, first", "\xB0\n" + a + "\n", 0,
       refused(PASS_NOT_EUC, 1), ""},
      {"lead before CR", a + "\r\xB0\r", 0, refused(PASS_NOT_EUC, 2), ""},
      {"lead at the file end", a + "\n\xB0", 0, refused(PASS_NOT_EUC, 2), ""},
      {"lead at the file end, first", "x\n\xB0", 0, refused(PASS_NOT_EUC, 2),
       ""},
      {"lead before ASCII", a + "\n\xB0z\n", 0, refused(PASS_NOT_EUC, 2), ""},
      {"lead before ASCII, first", "\xB0z" + a + "\n", 0,
       refused(PASS_NOT_EUC, 1), ""},
      {"0x80", a + "\n\x80" + a + "\n", 0, refused(PASS_NOT_EUC, 2), ""},
      {"0x80, first", "\x80" + a + "\n", 0, refused(PASS_NOT_EUC, 1), ""},
      {"0x8D", a + "\nz\x8D\n", 0, refused(PASS_NOT_EUC, 2), ""},
      {"0x8D, first", "z\x8D\n" + a + "\n", 0, refused(PASS_SHIFT_JIS, 1), ""},
      {"0xA0", a + "\n\xA0\xA1\n", 0, refused(PASS_NOT_EUC, 2), ""},
      {"0xA0, first", "\xA0\xA1" + a + "\n", 0, refused(PASS_NOT_EUC, 1), ""},
      {"0xFF, /bin", a + "\nz\xFF\n", BIN, refused(PASS_NOT_EUC, 2), ""},
      {"0xFF, /bin, first", "\xFF\n" + a + "\n", BIN, refused(PASS_NOT_EUC, 1),
       ""},
      {"0xFF", a + "\nz\xFF\n", 0, refused(PASS_BINARY, 2), ""},
      // Forced, each stray byte stays where it was.
      {"lead before LF, /f", a + "\n\xB0\n", F, converted(1), sa + "\n\xB0\n"},
      {"lead before CR, /f", a + "\r\xB0\r", F, converted(1), sa + "\r\xB0\r"},
      {"lead at the end, /f", a + "\n\xB0", F, converted(1), sa + "\n\xB0\n"},
      {"lead before ASCII, /f", "\xB0z" + a + "\n", F, converted(1),
       "\xB0z" + sa + "\n"},
      {"0x80, /f", "\x80" + a + "\n", F, converted(1), "\x80" + sa + "\n"},
      {"0x8D, /f", "z\x8D" + a + "\n", F, converted(1), "z\x8D" + sa + "\n"},
      {"0xA0, /f", "\xA0z" + a + "\n", F, converted(1), "\xA0z" + sa + "\n"},
      {"0xFF, /bin /f", a + "z\xFF\n", BIN | F, converted(1), sa + "z\xFF\n"},
  };
  std::vector<LinesReading> readings = kSmallReads;
  readings.push_back({LINES_BY_BLOCK, 64, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool force = (c.switches & F) != 0;
    const LineSettings s = {(c.switches & BIN) == 0, 0, force, 204801,
                            (c.switches & U) == 0};
    expect_same(c.in, s, readings);
    const LinesOutcome outcome = run_lines(
        "in", "out", {LINES_ONE_BY_ONE, 0, 0}, options(force), buffers);
    EXPECT_EQ(outcome.result, c.result);
    if (c.result.status == PASS_DONE) {
      EXPECT_EQ(hex(outcome.bytes), hex(c.out));
    }
  }
}

// Long stretches of plain kanji and ASCII lines, which the converter takes
// many words at a time, with a few bytes here and there that send a stretch
// word by word: where the stretches begin and end, the characters, CR LF
// pairs and lines that cross from one to the next must come out the same.
TEST_F(BlockConvertTest, PlainStretchesWithRareInterruptions) {
  const std::vector<std::string> interruptions = {
      "\x8E\xB1", "\x8E", "\xA0", "\x8F\xA2\xAF", "\x90\xA1",
      "\x80",     "\xFF", "\x7F", "\x01",         "\x1A",
      "\r",       "\n",   "\r\n", "\xE0\xA1"};
  std::mt19937 random(1406);
  for (int file = 0; file < 400; ++file) {
    // One newline kind for the file, or both at random.
    const int newlines = static_cast<int>(random() % 3);
    const size_t size = 600 + random() % 20000;
    // Some files begin with a line whose CR ends the first word.
    std::string bytes = file % 4 ? "" : std::string(63, 'c') + "\r\n";
    size_t ascii_lines = 0;  // lines of ASCII alone still to come
    while (bytes.size() < size) {
      // A line of runs of ASCII and of kanji; now and then one longer than
      // a stretch, or an odd kanji byte alone before the next ASCII.
      const size_t length =
          random() % 40 == 0 ? 9000 + random() % 3000 : random() % 150;
      // Or a line whose only characters come before whole words of ASCII,
      // which may begin a stretch of ASCII lines.
      std::string line = random() % 10 ? "" : "\xB0\xA1";
      if (ascii_lines > 0) {
        --ascii_lines;
        line.clear();
      } else if (!line.empty() && random() % 3 == 0) {
        ascii_lines = 50 + random() % 200;
      }
      while (line.size() < length) {
        if (random() % 2 || line == "\xB0\xA1" || ascii_lines > 0) {
          line.append(line == "\xB0\xA1" ? 200 : 1 + random() % 6,
                      static_cast<char>('a' + random() % 26));
        } else {
          for (size_t n = 1 + random() % 8; n > 0; --n) {
            line += static_cast<char>(0xA1 + random() % 94);
            line += static_cast<char>(0xA1 + random() % 94);
          }
          if (random() % 8 == 0)
            line += static_cast<char>(0xA1 + random() % 94);
        }
        if (random() % 10 == 0) line += '\t';
      }
      const bool crlf = newlines == 2 ? random() % 2 : newlines == 1;
      bytes += line + (crlf ? "\r\n" : "\n");
    }
    for (size_t n = random() % 4; n > 0; --n)
      bytes.insert(random() % bytes.size(),
                   interruptions[random() % interruptions.size()]);
    const uint32_t sizes[] = {100, 1000, 9000, 204801};
    const LineSettings s = {
        static_cast<int>(random() % 2), static_cast<int>(random() % 2),
        static_cast<int>(random() % 4 != 0), sizes[random() % 4]};
    expect_same(bytes, s,
                {{LINES_BY_BLOCK, 0, 0},
                 {LINES_BY_BLOCK, 4096 + random() % 4096, 16384},
                 kSmallReads[random() % kSmallReads.size()]});
    if (HasFailure()) return;
  }
}

// Every byte value in each place of a word that matters: the first and
// last of a word, either side of a word boundary, beside a CR LF, in the
// middle of a run of characters, in a line after converted ones; in lines
// of kanji and in lines of half-width katakana between kanji, where a 0x8E
// falls on either side of the word boundaries.
TEST_F(BlockConvertTest, EveryByteInEveryPlaceOfTheWords) {
  std::string kana_line;
  while (kana_line.size() < 150)
    kana_line += "\x8E\xB1\xB0\xA1\x8E\xB2\xB0\xA1\xB0\xA1";
  const std::string base_lines[] = {std::string(150, '\xB0') + "\r\n",
                                    kana_line + "\r\n"};
  const size_t places[] = {0, 1, 62, 63, 64, 65, 127, 128, 149, 150};
  for (const std::string& base : base_lines) {
    for (unsigned b = 0; b < 256; ++b) {
      for (size_t place : places) {
        std::string line = base;
        line[place] = static_cast<char>(b);
        const std::string bytes = base + line + "a" + line;
        // Checked lines with only EUC taken, the others forced.
        for (int check = 0; check < 2; ++check) {
          expect_same(bytes, {check, check, 1 - check, 204801},
                      {{LINES_BY_BLOCK, 0, 0}, {LINES_BY_BLOCK, 64, 256}});
          if (HasFailure()) return;
        }
      }
    }
  }
}

// Files larger than the pass's reads, cut where it matters by the 256 KiB
// block boundary: inside a CR LF, a character, a half-width katakana; a
// line longer than the carry room; 0x1A or CR as the last byte.
TEST_F(BlockConvertTest, PassReadBoundaries) {
  const size_t kBlock = 256 * 1024;
  struct Case {
    const char* name;
    std::string at_boundary;  // lies across the first block boundary
    std::string tail;
  };
  const std::string line = "\xC6\xFC\xCB\xDC\xB8\xEC abc \xA4\xCE\x8E\xB1\n";
  const Case cases[] = {
      {"CR LF", "\r\n", "\x1A"},
      {"character", "\xA4\xA2\n", "\r"},
      {"katakana", "\x8E\xB1\n", "\xA4\xA2"},
      {"katakana and kanji", "\x8E\xB1\x8E\xB2\xB0\xA1\x8E\n", ""},
      {"odd run", "\xA4\xA2\xA4\n", ""},
      {"long line", std::string(300000, '\xA5') + "\n", "z\n"},
      {"long ASCII line", std::string(300001, 'q') + "\n", "\x1A\x1A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t shift = 0; shift < 3; ++shift) {
      std::string bytes;
      while (bytes.size() + line.size() < kBlock - 1 - shift) bytes += line;
      bytes.append(kBlock - 1 - shift - bytes.size(), 'p');
      bytes += c.at_boundary;
      for (int i = 0; i < 30000; ++i) bytes += line;
      bytes += c.tail;
      expect_same(bytes, {1, 1, 1, 400000}, {{LINES_BY_BLOCK, 0, 0}});
      expect_same(bytes, {1, 0, 0, 204801}, {{LINES_BY_BLOCK, 0, 0}});
      if (HasFailure()) return;
    }
  }
}

// The comparisons run every instruction set that this machine runs: the
// scalar one everywhere, SSE2 on the x86 builds that have it, and the one
// the entry would choose.
TEST_F(BlockConvertTest, ComparesEveryInstructionSetThisMachineRuns) {
  std::string kinds;
  for (const BlockConverter& with : converters_)
    kinds += std::string(with.kind) + " ";
  EXPECT_NE(std::string::npos, kinds.find("scalar ")) << kinds;
#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__)
  EXPECT_NE(std::string::npos, kinds.find("sse2 ")) << kinds;
#endif
  EXPECT_NE(std::string::npos,
            kinds.find(std::string(best_block_converter().kind) + " "))
      << kinds;
  BlockConverter unknown = best_block_converter();
  EXPECT_FALSE(find_block_converter("neon", &unknown));
  EXPECT_STREQ(best_block_converter().kind, unknown.kind);
}

// A line of a word of ASCII, then three high bytes (one pair and one
// alone) or four, then more words of ASCII.
const std::string kOddRun =
    std::string(64, 'a') + "\xA4\xA2\xA4 " + std::string(200, 'b') + "\n";
const std::string kEvenRun =
    std::string(64, 'a') + "\xA4\xA2\xA4\xA2" + std::string(200, 'b') + "\n";

// A block converter itself: which lines it takes and where it leaves the rest
// to the line-by-line path.
TEST_F(BlockConvertTest, TakesOnlyOrdinaryLines) {
  struct Case {
    std::string in;
    bool euc_seen;
    bool newline_check;
    uint32_t size;
    size_t taken;
    BlockStop stop;
    uint32_t lines;
    long converted;
    int utf8_possible = 0;
    bool only_euc = false;
  };
  const Case cases[] = {
      {"ab\r\ncd\r\n", 0, 1, 100, 8, BLOCK_UNFINISHED, 2, 0},
      {"ab\ncd", 0, 1, 100, 3, BLOCK_UNFINISHED, 1, 0},
      {"abc", 0, 1, 100, 0, BLOCK_UNFINISHED, 0, 0},
      {"ab\n\xA4\xA2\n", 0, 1, 100, 3, BLOCK_NEEDS_LINE, 1, 0},
      {"ab\n\xA4\xA2\nx\xA4\n", 1, 1, 100, 9, BLOCK_UNFINISHED, 3, 1},
      {"ab\r\ncd\n", 1, 1, 100, 4, BLOCK_NEEDS_LINE, 1, 0},
      {"ab\r\ncd\n", 1, 0, 100, 7, BLOCK_UNFINISHED, 2, 0},
      {"ab\rcd\n", 1, 0, 100, 0, BLOCK_NEEDS_LINE, 0, 0},
      {"a\tb\n\x0C\n", 1, 0, 100, 4, BLOCK_NEEDS_LINE, 1, 0},
      {"ab\n\x1A\n", 1, 0, 100, 3, BLOCK_NEEDS_LINE, 1, 0},
      {"ab\n\xFF\n", 1, 0, 100, 3, BLOCK_NEEDS_LINE, 1, 0},
      {"abcd\nabcde\n", 1, 0, 5, 5, BLOCK_NEEDS_LINE, 1, 0},
      // A three-byte character; a file that may still be UTF-8.
      {"ab\n\xA4\xA2\x8F\xA2\xAF\n", 1, 0, 100, 3, BLOCK_NEEDS_LINE, 1, 0},
      {"ab\n\xB0\x8F\n", 1, 0, 100, 3, BLOCK_NEEDS_LINE, 1, 0},
      {"ab\n\xA4\xA2\n", 1, 0, 100, 3, BLOCK_NEEDS_LINE, 1, 0, 1},
      {"ab\ncd\n", 1, 0, 100, 6, BLOCK_UNFINISHED, 2, 0, 1},
      // A high byte outside a character, when only EUC is taken: in a
      // word, and in a run of words after the first (looked over whole).
      {"ab\n\xA4\xA2\nx\xA4\n", 1, 1, 100, 6, BLOCK_NEEDS_LINE, 2, 1, 0, 1},
      {"\xA4\xA2\xA4\xA2\n\x8E\xB1\xA0\n", 1, 0, 100, 5, BLOCK_NEEDS_LINE, 1, 1,
       0, 1},
      {kOddRun, 1, 0, 1000, 0, BLOCK_NEEDS_LINE, 0, 0, 0, 1},
      {kOddRun, 1, 0, 1000, 269, BLOCK_UNFINISHED, 1, 1, 0, 0},
      {kEvenRun, 1, 0, 1000, 269, BLOCK_UNFINISHED, 1, 1, 0, 1},
  };
  for (const BlockConverter& with : converters_) {
    const std::string kind = with.kind;
    for (const Case& c : cases) {
      const std::string& in = c.in;
      std::vector<unsigned char> out(in.size() + kBlockSlack);
      FileFindings findings;
      findings.euc_seen = c.euc_seen;
      findings.utf8.well_formed = c.utf8_possible;
      BlockDone done = with.convert(
          reinterpret_cast<const unsigned char*>(in.data()), in.size(),
          out.data(), {c.size, c.newline_check, c.only_euc, c.only_euc},
          &findings);
      EXPECT_EQ(c.taken, done.taken) << kind << " " << hex(in);
      EXPECT_EQ(c.stop, done.stop) << kind << " " << hex(in);
      EXPECT_EQ(c.lines, findings.line_number) << kind << " " << hex(in);
      EXPECT_EQ(c.converted, findings.converted) << kind << " " << hex(in);
    }
  }
}

// The worked examples of the converter, each line at every offset within
// a word, go through the block converter whole, with its instruction sets.
TEST_F(BlockConvertTest, WorkedExamplesByBlock) {
  struct Row {
    const char* in;
    const char* out;
    int converted;
  };
  const Row rows[] = {
      {"\x61\x62\x63", "\x61\x62\x63", 0},
      {"\xA1\xA1", "\x81\x40", 1},
      {"\xFE\xFE", "\xEF\xFC", 1},
      {"\xA4\xA4\xA1", "\x82\xA2\xA1", 1},
      {"\x8E\xB1", "\xB1", 1},
      {"\xA4\xA2\x8E\xB1\x78", "\x82\xA0\xB1\x78", 1},
      {"\x8E\xFE", "\xFE", 1},
      {"\xA4\xA2\xE0\xA1", "\x82\xA0\xE0\x9F", 1},
      {"\xA4", "\xA4", 0},
      {"\xA4\x41", "\xA4\x41", 0},
      {"\x90\xA1", "\xB8\x9F", 1},
      {"\x9F\xFE", "\xC0\x9E", 1},
      {"\xA5\xA0", "\x83\x3F", 1},
      {"\xA4\xA0", "\x82\x9E", 1},
      {"\x8E\x41", "\x8E\x41", 0},
      {"\x8E\x8E\xB1", "\x8E\xB1", 1},
      {"\xA4\x8E\xB1", "\xA4\xB1", 1},
      {"\xA4\xA2\x8E", "\x82\xA0\x8E", 1},
      {"\x8E\xA0\x8E\xDF", "\xA0\xDF", 1},
      {"\x8E\xB1\xA4\xA2\xA4\x8E\xB6\xB0\xA1\x8E",
       "\xB1\x82\xA0\xA4\xB6\x88\x9F\x8E", 1},
  };
  for (const BlockConverter& with : converters_) {
    const std::string kind = with.kind;
    for (const Row& row : rows) {
      std::string in, expected;
      long lines_converted = 0;
      for (int offset = 0; offset < 70; ++offset) {
        in += std::string(offset, 'a') + row.in + "\n";
        expected += std::string(offset, 'a') + row.out + "\n";
        lines_converted += row.converted;
      }
      std::vector<unsigned char> out(in.size() + kBlockSlack);
      FileFindings findings = settled_euc();
      BlockDone done = with.convert(
          reinterpret_cast<const unsigned char*>(in.data()), in.size(),
          out.data(), {204801, 1, false, false}, &findings);
      EXPECT_EQ(in.size(), done.taken) << kind << " " << hex(row.in);
      EXPECT_EQ(
          hex(expected, 10000),
          hex(std::string(out.begin(), out.begin() + done.written), 10000))
          << kind;
      EXPECT_EQ(lines_converted, findings.converted)
          << kind << " " << hex(row.in);
    }
  }
}

// Every pair of bytes 0xA1-0xFE that the system's converter knows, in
// lines of runs of every length and offset, converts through the block
// converter as iconv converts it.
TEST_F(BlockConvertTest, AgreesWithIconvByBlock) {
  const std::vector<IconvPair> pairs = iconv_euc_pairs();
  if (pairs.empty()) GTEST_SKIP() << "no iconv EUC-JP";
  std::string in, expected;
  unsigned in_line = 0;
  for (const IconvPair& pair : pairs) {
    in += pair.euc;
    expected += pair.shift_jis;
    // Runs of 1 to 40 characters, then a line end or an ASCII byte.
    unsigned a = static_cast<unsigned char>(pair.euc[0]);
    unsigned b = static_cast<unsigned char>(pair.euc[1]);
    if (++in_line == 1 + (a * 7 + b) % 40) {
      const char* end = (a + b) % 3 ? "\n" : " ";
      in += end;
      expected += end;
      in_line = 0;
    }
  }
  in += "\n";
  expected += "\n";
  for (const BlockConverter& with : converters_) {
    const std::string kind = with.kind;
    std::vector<unsigned char> out(in.size() + kBlockSlack);
    FileFindings findings = settled_euc();
    BlockDone done = with.convert(
        reinterpret_cast<const unsigned char*>(in.data()), in.size(),
        out.data(), {204801, 1, false, false}, &findings);
    EXPECT_EQ(in.size(), done.taken) << kind;
    EXPECT_TRUE(std::string(out.begin(), out.begin() + done.written) ==
                expected)
        << kind << ": differs from iconv";
  }
}

}  // namespace
