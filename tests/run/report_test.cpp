// The result lines: texts, show flags, the name column and its shortening.

#include "run/report.h"

#include <string>

#include "gtest/gtest.h"
#include "options/settings.h"
#include "support/cp932.h"
#include "support/fake_system.h"
#include "support/pass_results.h"

namespace {

// The fixture behind the tests that print through report_outcome(). GoogleTest builds a new one
// for each test, so the default show flags, an empty console and a run outside inquiry mode hold
// at the start of each test, and what one test sets can't reach the next.
class ReportTest : public ::testing::Test {
 protected:
  // Prints the result line of `row` in the fixture's run, whose name
  // column is `width` wide.
  void report(ReportRow row, const char* name, int width,
              const PassResult& result = PassResult()) {
    // report_outcome() takes no width of its own: it finds it in the run state, so it must be set
    // before the call.
    run.name_column_width = width;
    report_outcome(fake.console, settings, run, row, name, result);
  }

  // Under the default flags converted(0) and REPORT_SKIPPED print nothing, so a test that walks
  // through all rows calls this first.
  void show_all() {
    settings.show_converted = settings.show_unchanged = true;
    settings.show_skipped = settings.show_errors = true;
  }

  FakeSystem fake;
  RunSettings settings;
  RunState run;
};

// One result line and its expected text. The text is held as UTF-8 and goes through cp932() before
// it is compared. The u8 literals initialize a const char* only up to C++17; from C++20 on they
// have another type.
struct RowCase {
  ReportRow row;
  PassResult result;
  const char* text;  // after the colon, without the newline
  bool short_form;   // inquiry mode prints the text alone
};

// Shared by the test of both forms and the test with all flags off. Only REPORT_PASS rows carry a
// result of their own; the other rows get an empty PassResult.
const RowCase kRows[] = {
    {REPORT_NOT_FOUND, PassResult(), u8"存在せず", false},
    {REPORT_SKIPPED, PassResult(), u8"処理せず", false},
    {REPORT_IN_USE, PassResult(), u8"オープン中", false},
    {REPORT_READ_ONLY, PassResult(), u8"書込禁止", false},
    {REPORT_PASS, converted(0), "0", true},
    {REPORT_PASS, converted(12345), "12345", true},
    {REPORT_PASS, refused(PASS_OPEN_FAILED), u8"アクセス不能", true},
    {REPORT_PASS, refused(PASS_TEMP_FAILED), u8"作業用一時ファイル生成失敗",
     true},
    {REPORT_PASS, refused(PASS_LINE_TOO_LONG, 10241), u8"要/l10241", true},
    // The largest buffer holds 4294967294 bytes; a longer line is shown
    // with the largest value.
    {REPORT_PASS, refused(PASS_LINE_TOO_LONG, 4294967294u), u8"要/l4294967294",
     true},
    {REPORT_PASS, refused(PASS_LINE_TOO_LONG, 4294967295u), u8"要/l4294967295",
     true},
    {REPORT_PASS, refused(PASS_LINE_TOO_LONG, 10000000000u), u8"要/l4294967295",
     true},
    {REPORT_PASS, refused(PASS_BINARY, 7), u8"第7行バイナリ検出", true},
    {REPORT_PASS, refused(PASS_MIXED_NEWLINE, 30), u8"第30行 改行コード異常",
     true},
    {REPORT_PASS, refused(PASS_SHIFT_JIS, 4294967295u),
     u8"第4294967295行シフトJIS検出", true},
    {REPORT_PASS, refused(PASS_THREE_BYTE, 12), u8"第12行3バイト文字検出",
     true},
    {REPORT_PASS, refused(PASS_UTF8, 1), u8"第1行UTF-8検出", true},
    {REPORT_PASS, refused(PASS_EUC_KR), u8"EUC-KR検出", true},
    {REPORT_PASS, refused(PASS_GB2312), u8"GB2312検出", true},
    {REPORT_PASS, refused(PASS_IN_USE), u8"オープン中", true},
    {REPORT_RESTORE_FAILED, PassResult(), u8"属性復帰失敗", true},
};

TEST_F(ReportTest, FullAndShortFormOfEveryRow) {
  show_all();
  for (const RowCase& c : kRows) {
    SCOPED_TRACE(c.text);
    // The round before left inquiry mode on, so it is switched off again before the full form is
    // checked.
    run.inquiring = false;
    fake.console.out.clear();
    report(c.row, "a.txt", 8, c.result);
    const std::string text = cp932(c.text);
    // "a.txt" has 5 bytes, so 3 spaces fill the column of 8 before the colon.
    EXPECT_EQ("a.txt   :" + text + "\n", fake.console.out);

    run.inquiring = true;
    // The fake console appends to what it holds; without this the full form would still stand
    // before the short one.
    fake.console.out.clear();
    report(c.row, "a.txt", 8, c.result);
    if (c.short_form)
      EXPECT_EQ(text + "\n", fake.console.out);
    else
      EXPECT_EQ("a.txt   :" + text + "\n", fake.console.out);
  }
}

// The expected bytes are spelled out instead of made by cp932(), so a mistake in that helper can't
// hide here. A width of 0 adds no padding: the colon follows the name directly.
TEST_F(ReportTest, TextsAreCodePage932Bytes) {
  report(REPORT_NOT_FOUND, "a", 0);
  report(REPORT_IN_USE, "a", 0);
  EXPECT_EQ(
      "a:\x91\xB6\x8D\xDD\x82\xB9\x82\xB8\n"
      "a:\x83\x49\x81\x5B\x83\x76\x83\x93\x92\x86\n",
      fake.console.out);
}

// In a column of 10, "a.txt" gets 5 spaces, "sub/bb.txt" fills it exactly and gets none, and the
// 18 bytes of the last name are printed uncut with the colon right after them.
TEST_F(ReportTest, ColonsLineUpAndALongNamePushesItsColon) {
  report(REPORT_PASS, "a.txt", 10, converted(3));
  report(REPORT_NOT_FOUND, "sub/bb.txt", 10);
  report(REPORT_PASS, "very-long-name.txt", 10, refused(PASS_BINARY, 2));
  EXPECT_EQ(cp932(u8"a.txt     :3\n"
                  u8"sub/bb.txt:存在せず\n"
                  u8"very-long-name.txt:第2行バイナリ検出\n"),
            fake.console.out);
}

// The settings stay as constructed. Only the unchanged file, converted(0), and the skipped one are
// hidden; a row counts as shown when it leaves any output.
TEST_F(ReportTest, DefaultShowFlags) {
  struct Case {
    ReportRow row;
    PassResult result;
    bool shown;
  } cases[] = {
      {REPORT_PASS, converted(5), true},
      {REPORT_PASS, converted(0), false},
      {REPORT_SKIPPED, PassResult(), false},
      {REPORT_NOT_FOUND, PassResult(), true},
      {REPORT_IN_USE, PassResult(), true},
      {REPORT_READ_ONLY, PassResult(), true},
      {REPORT_PASS, refused(PASS_BINARY, 1), true},
      {REPORT_RESTORE_FAILED, PassResult(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "row " << c.row << " result " << c.result);
    fake.console.out.clear();
    report(c.row, "a", 1, c.result);
    EXPECT_EQ(c.shown, !fake.console.out.empty());
  }
}

TEST_F(ReportTest, EachShowFlagGovernsItsRowsAlone) {
  struct Case {
    // A pointer to member, so that the table can name the flag and the loop can switch it with
    // settings.*c.flag.
    bool RunSettings::*flag;
    ReportRow row;
    PassResult result;
  } cases[] = {
      {&RunSettings::show_converted, REPORT_PASS, converted(2)},
      {&RunSettings::show_unchanged, REPORT_PASS, converted(0)},
      {&RunSettings::show_skipped, REPORT_SKIPPED, PassResult()},
      {&RunSettings::show_errors, REPORT_PASS, refused(PASS_SHIFT_JIS, 1)},
      {&RunSettings::show_errors, REPORT_NOT_FOUND, PassResult()},
      {&RunSettings::show_errors, REPORT_RESTORE_FAILED, PassResult()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "row " << c.row << " result " << c.result);
    // With every other flag on, a line that disappears can have been held back by the row's own
    // flag alone.
    show_all();
    settings.*c.flag = false;
    for (bool inquire : {false, true}) {
      run.inquiring = inquire;
      fake.console.out.clear();
      report(c.row, "a", 1, c.result);
      EXPECT_EQ("", fake.console.out);
    }
    settings.*c.flag = true;
    fake.console.out.clear();
    // Inquiry mode is still on from the inner loop, so this line is printed in its inquiry form.
    report(c.row, "a", 1, c.result);
    EXPECT_NE("", fake.console.out);
  }
}

TEST_F(ReportTest, AllFlagsOffPrintsNothing) {
  settings.show_converted = settings.show_unchanged = false;
  settings.show_skipped = settings.show_errors = false;
  // The output is not cleared between rows, so the single check after the loop covers them all.
  for (const RowCase& c : kRows) report(c.row, "a", 4, c.result);
  EXPECT_EQ("", fake.console.out);
}

// The table's sums: col + 1 for the colon + the text's bytes + 1 for the
// newline, a Japanese character counting two bytes.
TEST_F(ReportTest, LineEstimateOfEveryRow) {
  struct Case {
    ReportRow row;
    PassResult result;
    int addend;
  } cases[] = {
      {REPORT_NOT_FOUND, PassResult(), 10},
      {REPORT_SKIPPED, PassResult(), 10},
      {REPORT_IN_USE, PassResult(), 12},
      {REPORT_READ_ONLY, PassResult(), 10},
      {REPORT_PASS, converted(0), 3},
      {REPORT_PASS, converted(7), 1 + 2},
      {REPORT_PASS, converted(1234567), 7 + 2},
      {REPORT_PASS, refused(PASS_OPEN_FAILED), 14},
      {REPORT_PASS, refused(PASS_TEMP_FAILED), 28},
      {REPORT_PASS, refused(PASS_LINE_TOO_LONG, 9), 1 + 6},   // prints 9
      {REPORT_PASS, refused(PASS_LINE_TOO_LONG, 10), 2 + 6},  // prints 10
      {REPORT_PASS, refused(PASS_LINE_TOO_LONG, 10000000000u), 10 + 6},
      {REPORT_PASS, refused(PASS_BINARY, 99), 2 + 18},
      {REPORT_PASS, refused(PASS_MIXED_NEWLINE, 100), 3 + 21},
      {REPORT_PASS, refused(PASS_SHIFT_JIS, 5), 1 + 19},
      {REPORT_PASS, refused(PASS_THREE_BYTE, 44), 2 + 21},
      {REPORT_PASS, refused(PASS_UTF8, 3), 1 + 15},
      {REPORT_PASS, refused(PASS_EUC_KR), 12},
      {REPORT_PASS, refused(PASS_GB2312), 12},
      {REPORT_RESTORE_FAILED, PassResult(), 14},
  };
  show_all();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "row " << c.row << " result " << c.result);
    EXPECT_EQ(40 + c.addend, line_estimate(c.row, 40, c.result));
    // The estimate is the length of the line that is printed.
    fake.console.out.clear();
    // "name" is shorter than the column of 6, so the padded name takes exactly 6 bytes and the
    // rest of the line must equal the addend.
    report(c.row, "name", 6, c.result);
    EXPECT_EQ(static_cast<size_t>(6 + c.addend), fake.console.out.size());
  }
}

// `long_name` fitted to `width` columns, in the console columns and the
// name syntax of `fake`.
std::string shown(FakeSystem& fake, const std::string& long_name, int width) {
  // Room for the whole name and its terminator. The '#' filling would show up in the result if
  // display_name() left bytes unwritten before the terminator.
  std::string dest(long_name.size() + 1, '#');
  display_name(&dest[0], long_name.c_str(), width, fake.console,
               fake.names.syntax());
  // Copies only up to the terminator, which drops the filling left after a shortened name.
  return dest.c_str();
}

TEST(DisplayName, ShortenedAfterTheSeparatorThatFits) {
  FakeSystem fake;
  fake.names.name_syntax = NAMES_WIN32;
  // 90 bytes with separators at 10, 40 and 80: the scan starts at 19, so
  // the tail after 40 (49 bytes) is the longest that fits 70.
  std::string name(90, 'x');
  // A separator at index i leaves 89 - i bytes after it: 79 for 10, which is too long for 70, 49
  // for 40 and 9 for 80.
  name[10] = name[40] = name[80] = '\\';
  name[85] = 'y';
  EXPECT_EQ(name.substr(41), shown(fake, name, 70));
  EXPECT_EQ(49u, shown(fake, name, 70).size());

  // With '/' in place of the middle '\\' the result stays the same: Windows names are split at
  // both, and after a drive's colon as well.
  name[40] = '/';
  EXPECT_EQ(name.substr(41), shown(fake, name, 70));
  std::string drive = "C:" + std::string(20, 'z');
  EXPECT_EQ(std::string(20, 'z'), shown(fake, drive, 20));
}

TEST(DisplayName, FitsWhole) {
  FakeSystem fake;
  // The name has 9 bytes, so a width of 9 is the tightest that still shows it whole.
  EXPECT_EQ("sub\\a.txt", shown(fake, "sub\\a.txt", 9));
  EXPECT_EQ("sub\\a.txt", shown(fake, "sub\\a.txt", 70));
  EXPECT_EQ("", shown(fake, "", 0));
}

TEST(DisplayName, YenSignIsNoSeparator) {
  FakeSystem fake;
  fake.names.name_syntax = NAMES_WIN32;
  // ¥ is a character of its own, never the '\\' a best fit makes of it:
  // the only separator lies before the tail that fits, so the whole
  // file-name part is shown, longer than 10.
  const std::string name =
      "ab\\cd\xC2\xA5"
      "efghijkl";
  // If ¥ counted as a separator, the 8 bytes after it would fit and be shown instead of these 12.
  // The literal is split because the 'e' after \xA5 would otherwise be read as a further hex
  // digit.
  EXPECT_EQ(
      "cd\xC2\xA5"
      "efghijkl",
      shown(fake, name, 10));
}

TEST(DisplayName, OnlySlashSeparatesPosixNames) {
  FakeSystem fake;
  fake.names.name_syntax = NAMES_POSIX;
  // '\' and ':' are bytes of the name (Windows names would show the 12
  // bytes after the ':'); テ (E3 83 86) pairs with nothing.
  EXPECT_EQ("b:c\\" + std::string(10, 'd'),
            shown(fake, "a/b:c\\" + std::string(10, 'd'), 13));
  // The tail after the first '/' has 5 bytes and fits 6, so it is preferred to the shorter "x".
  EXPECT_EQ("\xE3\x83\x86/x", shown(fake, "aaaa/\xE3\x83\x86/x", 6));
}

TEST_F(ReportTest, NoSeparatorShowsTheFileNamePartAndMovesTheColon) {
  const std::string name = "d/" + std::string(30, 'n');
  std::string display = shown(fake, name, 20);
  EXPECT_EQ(std::string(30, 'n'), display);
  report(REPORT_PASS, display.c_str(), 20, converted(4));
  EXPECT_EQ(std::string(30, 'n') + ":4\n", fake.console.out);
  // The estimate is given the 30 columns the name really takes, not the column width of 20: 30 + 3
  // is the length of the line printed above.
  EXPECT_EQ(33, line_estimate(REPORT_PASS, 30, converted(4)));
}

}  // namespace
