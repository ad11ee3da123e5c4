// The pager of the help screen: it prompts where the help asks it to.

#include "console/help_pager.h"

#include <string>

#include "gtest/gtest.h"
#include "support/fake_platform.h"

namespace {

const char kPrompt[] = "(Continue,/All/Quit)";

class HelpPagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.fake_ticks = 1;
    fake.tick_step = 1000;
  }
  FakePlatform fake;
  HelpPager help_pager;
};

TEST_F(HelpPagerTest, PromptsAtEveryBreakWhileOutputIsAConsole) {
  // Even one or two rows, too few for the result pager, get their prompts.
  for (int rows : {1, 2, 25}) {
    SCOPED_TRACE(rows);
    help_pager = HelpPager();
    fake.window_rows = rows;
    fake.keys = "cc";
    fake.key_reads = 0;
    fake.out.clear();
    EXPECT_EQ(help_pager_setup(help_pager, 1), rows);
    help_pager_prompt(help_pager, kPrompt);
    help_pager_prompt(help_pager, kPrompt);
    EXPECT_EQ(fake.key_reads, 2);
    const std::string shown =
        std::string(kPrompt) + "\r" + std::string(20, ' ') + "\r";
    EXPECT_EQ(fake.out, shown + shown);
  }
}

TEST_F(HelpPagerTest, RedirectedOutputGetsNoPrompt) {
  fake.window_rows = 0;
  EXPECT_EQ(help_pager_setup(help_pager, 1), 0);
  help_pager_prompt(help_pager, kPrompt);
  EXPECT_EQ(fake.key_reads, 0);
  EXPECT_EQ(fake.out, "");
}

TEST_F(HelpPagerTest, KeysQuitTurnOffOrContinue) {
  enum Action { QUIT, ALL, CONTINUE };
  struct Case {
    std::string key;  // empty: the end of the input
    Action action;
  };
  const Case cases[] = {
      {"\x1b", QUIT}, {"Q", QUIT},     {"q", QUIT},     {"\xC0", QUIT},
      {"", QUIT},     {"A", ALL},      {"a", ALL},      {"\xC1", ALL},
      {"c", CONTINUE}, {"\r", CONTINUE}, {" ", CONTINUE},
      {std::string(1, '\0'), CONTINUE}, {"y", CONTINUE}, {"\xD0", CONTINUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.key));
    help_pager = HelpPager();
    fake.window_rows = 25;
    fake.keys = c.key.empty() ? "" : c.key + "c";
    fake.key_reads = 0;
    fake.out.clear();
    help_pager_setup(help_pager, 3);
    int code = -1;
    try {
      help_pager_prompt(help_pager, kPrompt);
      help_pager_prompt(help_pager, kPrompt);
    } catch (const ProcessExit& exit) {
      code = exit.code;
    }
    if (c.action == QUIT) {
      // Nothing follows the erased prompt.
      EXPECT_EQ(code, 3);
      EXPECT_EQ(fake.out,
                std::string(kPrompt) + "\r" + std::string(20, ' ') + "\r");
    } else {
      EXPECT_EQ(code, -1);
      EXPECT_EQ(fake.key_reads, c.action == ALL ? 1 : 2);
      EXPECT_EQ(help_pager.active, c.action == ALL ? 0 : 1);
    }
  }
}

}  // namespace
