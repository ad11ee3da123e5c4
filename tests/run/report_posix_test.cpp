// The name column on a UTF-8 console: names are measured in the columns
// the terminal gives them, not in their bytes.

#include <stdlib.h>

#include <string>

#include "console/report_pager.h"
#include "gtest/gtest.h"
#include "options/settings.h"
#include "run/report.h"
#include "support/fake_system.h"
#include "support/pass_results.h"

namespace {

// テスト: 9 bytes, 6 columns. 𠮷: 4 bytes, 2 columns. ｱ: 3 bytes, 1 column.
const std::string kTesuto = "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88";
const std::string kYoshi = "\xF0\xA0\xAE\xB7";
const std::string kHalfA = "\xEF\xBD\xB1";

// Runs with the locale LC_ALL names, put back afterwards.
class Utf8ColumnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = getenv("LC_ALL");
    had_ = old != nullptr;
    if (old) old_ = old;
    set_locale("C.UTF-8");
    fake.console.recoded = 1;
  }
  void TearDown() override {
    if (had_)
      setenv("LC_ALL", old_.c_str(), 1);
    else
      unsetenv("LC_ALL");
  }
  // Prints the result line of `row` in the fixture's run, whose name
  // column is `width` wide.
  void report(ReportRow row, const char* name, int width,
              const PassResult& result = PassResult()) {
    run.name_column_width = width;
    report_outcome(fake.console, settings, run, row, name, result);
  }

  static void set_locale(const char* name) { setenv("LC_ALL", name, 1); }

  std::string shown(const std::string& long_name, int width) {
    std::string dest(long_name.size() + 1, '#');
    display_name(&dest[0], long_name.c_str(), width, fake.console,
                 fake.names.syntax());
    return dest.c_str();
  }

  FakeSystem fake;
  RunSettings settings;
  RunState run;
  bool had_ = false;
  std::string old_;
};

TEST_F(Utf8ColumnTest, NamesAreMeasuredInColumns) {
  struct Case {
    std::string name;
    int columns;
  } cases[] = {
      {"a.txt", 5}, {kTesuto, 6},    {kYoshi + ".txt", 6},
      {kHalfA, 1},  {"\x95\x5C", 2},  // bytes that begin no UTF-8 character:
                                      // one each
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.columns, name_columns(c.name.c_str(), fake.console));
  }
  // Under the C locale a byte is a column, as on Windows.
  set_locale("C");
  EXPECT_EQ(9, name_columns(kTesuto.c_str(), fake.console));
}

TEST_F(Utf8ColumnTest, ColonsLineUpAndTheLineCountsItsColumns) {
  report(REPORT_PASS, (kTesuto + ".txt").c_str(), 12, converted(3));
  report(REPORT_PASS, "ab.txt", 12, converted(3));
  report(REPORT_PASS, (kYoshi + "x").c_str(), 12, converted(3));
  EXPECT_EQ(kTesuto + ".txt  {:}3{\n}" + "ab.txt      {:}3{\n}" + kYoshi +
                "x         {:}3{\n}",
            fake.console.out);
}

TEST_F(Utf8ColumnTest, ShortenedToTheColumnsThatFit) {
  // d/テスト/テスト.txt: 19 columns in 29 bytes. The tail after the first
  // '/' takes 17 columns (23 bytes), the one after the second 10.
  const std::string name = "d/" + kTesuto + "/" + kTesuto + ".txt";
  EXPECT_EQ(name, shown(name, 19));
  EXPECT_EQ(kTesuto + "/" + kTesuto + ".txt", shown(name, 17));
  EXPECT_EQ(kTesuto + ".txt", shown(name, 16));
  // Nothing fits: the whole file-name part.
  EXPECT_EQ(kTesuto + ".txt", shown(name, 4));
}

TEST_F(Utf8ColumnTest, PagerCountsScreenLinesInColumns) {
  // テスト ten times: 60 columns in 90 bytes; with ":1" and the newline
  // the line takes one screen line of 80 columns (its bytes would be two).
  fake.console.window_rows = 25;
  report_pager_setup(fake.console, run.pager, true);
  std::string name;
  for (int i = 0; i < 10; ++i) name += kTesuto;
  for (int i = 0; i < 5; ++i)
    report(REPORT_PASS, name.c_str(), 0, converted(1));
  EXPECT_EQ(5, run.pager.line_count);
}

}  // namespace
