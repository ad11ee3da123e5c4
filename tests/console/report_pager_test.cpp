// The pager of the result list: counting screen lines, reserving room for
// long lines, and the prompt between pages.

#include "console/report_pager.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "support/fake_system.h"

namespace {

const char kPrompt[] = "(Continue,/All/Quit)";

// What a prompt leaves on standard output after its key: the prompt, then
// CR, 20 spaces, CR.
std::string shown_prompt() {
  return std::string(kPrompt) + "\r" + std::string(20, ' ') + "\r";
}

class ReportPagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every read of the counter moves it a second on: waits end at once.
    fake.console.use_clock(FakeClock::racing());
  }

  // Sets the pager up as the entry does, prints `results` one-line results
  // answering each prompt with `key`, and returns the results after which
  // a prompt came.
  std::vector<int> prompts_after(int rows, bool enable, int results,
                                 char key = 'c') {
    fake.console.window_rows = rows;
    fake.console.keys = std::string(static_cast<size_t>(results), key);
    report_pager_setup(fake.console, report_pager, enable);
    if (enable) report_pager_count(fake.console, report_pager, 80, kPrompt);
    std::vector<int> after;
    for (int i = 1; i <= results; ++i) {
      int reads = fake.console.key_reads;
      report_printf(fake.console, report_pager, "file%02d.txt:%d\n", i, 1);
      if (fake.console.key_reads != reads) after.push_back(i);
    }
    return after;
  }

  FakeSystem fake;
  ReportPager report_pager;
};

TEST(ScreenLines, CountsEightyColumnsALine) {
  const int cases[][2] = {{0, 0},   {1, 1},   {80, 1}, {81, 2},
                          {160, 2}, {161, 3}, {-1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    EXPECT_EQ(screen_lines(c[0]), c[1]);
  }
}

TEST_F(ReportPagerTest, PromptsWhenTheWindowIsFull) {
  struct Case {
    const char* name;
    int rows;
    bool enable;
    int results;
    std::vector<int> after;
  };
  const Case cases[] = {
      // page_lines 23; the entry's first counted line makes the first page
      // one result shorter.
      {"25 rows", 25, true, 75, {23, 47, 71}},
      // page_lines 1: after the first result, then after every second.
      {"3 rows", 3, true, 8, {1, 3, 5, 7}},
      {"2 rows", 2, true, 8, {}},
      {"1 row", 1, true, 8, {}},
      {"redirected", 0, true, 30, {}},
      {"pause off", 25, false, 30, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    report_pager = ReportPager();
    EXPECT_EQ(prompts_after(c.rows, c.enable, c.results), c.after);
    if (c.after.empty()) {
      EXPECT_EQ(fake.console.out.find_first_of("\r("), std::string::npos);
    }
    fake.console.out.clear();
  }
}

TEST_F(ReportPagerTest, SetupReportsTheHeightAndKeepsTheCount) {
  report_pager.line_count = 5;
  fake.console.window_rows = 25;
  EXPECT_EQ(report_pager_setup(fake.console, report_pager, true), 25);
  EXPECT_EQ(report_pager.page_lines, 23);
  EXPECT_EQ(report_pager.line_count, 5);
  EXPECT_EQ(report_pager_setup(fake.console, report_pager, false), 0);
  EXPECT_EQ(report_pager.page_lines, 0);
  fake.console.window_rows = 0;
  EXPECT_EQ(report_pager_setup(fake.console, report_pager, true), 0);
  EXPECT_EQ(report_pager.page_lines, 0);
  EXPECT_EQ(report_pager.line_count, 5);
}

TEST_F(ReportPagerTest, PromptIsErasedAfterTheKey) {
  fake.console.window_rows = 3;
  fake.console.keys = "c";
  report_pager_setup(fake.console, report_pager, true);
  report_pager_count(fake.console, report_pager, 80, kPrompt);
  report_printf(fake.console, report_pager, "a.txt:1\n");
  EXPECT_EQ(fake.console.out, "a.txt:1\n" + shown_prompt());
  EXPECT_EQ(report_pager.line_count, 0);
}

TEST_F(ReportPagerTest, CountsTheScreenLinesOfLongText) {
  fake.console.window_rows = 25;
  report_pager_setup(fake.console, report_pager, true);
  report_pager_count(fake.console, report_pager, 161, kPrompt);
  EXPECT_EQ(report_pager.line_count, 3);
  report_pager_count(fake.console, report_pager, 80, kPrompt);
  EXPECT_EQ(report_pager.line_count, 4);
  // Text that overflows the page is not carried over to the next one.
  report_pager.line_count = 22;
  fake.console.keys = "c";
  report_pager_count(fake.console, report_pager, 161, kPrompt);
  EXPECT_EQ(fake.console.key_reads, 1);
  EXPECT_EQ(report_pager.line_count, 0);
}

TEST_F(ReportPagerTest, ReservePromptsBeforeTextThatWouldNotFit) {
  struct Case {
    int line_count;
    int estimate;
    int prompts;
  };
  const Case cases[] = {
      {22, 100, 1}, {21, 100, 0}, {0, 100, 0},  {0, 2000, 0}, {22, 80, 0},
      {23, 80, 0},  {22, 81, 1},  {20, 161, 0}, {21, 161, 1},
  };
  fake.console.window_rows = 25;
  report_pager_setup(fake.console, report_pager, true);
  ASSERT_EQ(report_pager.page_lines, 23);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.line_count << " + " << c.estimate);
    report_pager.line_count = c.line_count;
    fake.console.keys = "c";
    fake.console.key_reads = 0;
    fake.console.out.clear();
    report_pager_reserve(fake.console, report_pager, c.estimate, kPrompt);
    EXPECT_EQ(fake.console.key_reads, c.prompts);
    // Reserving never counts; a prompt starts a new page.
    EXPECT_EQ(report_pager.line_count, c.prompts ? 0 : c.line_count);
    EXPECT_EQ(fake.console.out, c.prompts ? shown_prompt() : "");
  }
}

TEST_F(ReportPagerTest, ReserveDoesNothingWhilePagingIsOff) {
  report_pager_setup(fake.console, report_pager, false);
  report_pager.line_count = 22;
  report_pager_reserve(fake.console, report_pager, 1000, kPrompt);
  EXPECT_EQ(fake.console.key_reads, 0);
}

TEST_F(ReportPagerTest, QuitIsReturnedAndPrintsNoMore) {
  for (const char* key : {"q", "Q", "\x1b", "\xC0", ""}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(key)));
    report_pager = ReportPager();
    fake.console.window_rows = 25;
    fake.console.keys = key;  // "" is the end of the input
    fake.console.out.clear();
    report_pager_setup(fake.console, report_pager, true);
    report_pager.line_count = 22;
    EXPECT_EQ(report_pager_reserve(fake.console, report_pager, 100, kPrompt),
              PAGER_QUIT);
    EXPECT_EQ(fake.console.out, shown_prompt());
    // The prompt after a printed line passes Quit back as well.
    fake.console.keys = key;
    fake.console.out.clear();
    report_pager.line_count = 23;
    EXPECT_EQ(report_printf(fake.console, report_pager, "a:1\n"), PAGER_QUIT);
    EXPECT_EQ(fake.console.out, "a:1\n" + shown_prompt());
  }
}

TEST_F(ReportPagerTest, AllStopsPromptingForTheRestOfTheRun) {
  for (char key : {'a', 'A', '\xC1'}) {
    SCOPED_TRACE(key);
    report_pager = ReportPager();
    fake.console.key_reads = 0;
    EXPECT_EQ(prompts_after(3, 1, 8, key), std::vector<int>{1});
    EXPECT_EQ(report_pager.page_lines, 0);
    report_pager.line_count = 22;
    report_pager_reserve(fake.console, report_pager, 1000, kPrompt);
    EXPECT_EQ(fake.console.key_reads, 1);
  }
}

TEST_F(ReportPagerTest, OtherKeysContinue) {
  // Keys without a character give 0; N and its kana byte mean nothing here.
  for (char key : {'c', 'C', '\r', ' ', '\0', 'n', '\xD0', 'y'}) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(key)));
    report_pager = ReportPager();
    EXPECT_EQ(prompts_after(3, 1, 4, key), (std::vector<int>{1, 3}));
  }
}

TEST(ReportPagerTiming, PromptsComeHalfASecondAfterTheLastOne) {
  ReportPager report_pager;
  FakeSystem fake;
  fake.console.timed_text = kPrompt;
  FakeClock& clock = fake.console.use_clock(FakeClock::standing_at(7000));
  fake.console.window_rows = 3;
  fake.console.keys = "cc";
  report_pager_setup(fake.console, report_pager, true);  // reads 7000
  report_pager_count(fake.console, report_pager, 80, kPrompt);
  report_printf(fake.console, report_pager, "a:1\n");
  report_printf(fake.console, report_pager, "b:1\n");
  report_printf(fake.console, report_pager, "c:1\n");
  // The setup reset the timer at 7000; the first prompt comes on the first
  // tick more than 500 ms later. After its key the timer restarts at 7501,
  // and the next prompt again waits for more than 500 ms, sleeping.
  EXPECT_EQ(fake.console.text_ticks, (std::vector<uint32_t>{7501, 8002}));
  EXPECT_EQ(clock.sleeps(), (std::vector<uint32_t>{501, 501}));
}

}  // namespace
