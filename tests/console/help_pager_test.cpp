// The pager of the help screen: it prompts where the help asks it to.

#include "console/help_pager.h"

#include <string>

#include "gtest/gtest.h"
#include "support/fake_system.h"

namespace {

// Twenty characters long, which is the number of blanks the expected outputs below use to wipe it;
// changing this text means changing the 20 in both places.
const char kPrompt[] = "(Continue,/All/Quit)";

class HelpPagerTest : public ::testing::Test {
 protected:
  void SetUp() override { fake.console.use_clock(FakeClock::racing()); }
  FakeSystem fake;
  HelpPager help_pager;
};

TEST_F(HelpPagerTest, PromptsAtEveryBreakWhileOutputIsAConsole) {
  // Even one or two rows, too few for the result pager, get their prompts.
  for (int rows : {1, 2, 25}) {
    SCOPED_TRACE(rows);
    // Each round needs a new pager and a cleared console, because the fixture's objects live
    // through the whole loop and key_reads and out would otherwise add up.
    help_pager = HelpPager();
    fake.console.window_rows = rows;
    fake.console.keys = "cc";
    fake.console.key_reads = 0;
    fake.console.out.clear();
    EXPECT_EQ(help_pager_setup(fake.console, help_pager), rows);
    EXPECT_EQ(help_pager_prompt(fake.console, help_pager, kPrompt),
              PAGER_CONTINUE);
    EXPECT_EQ(help_pager_prompt(fake.console, help_pager, kPrompt),
              PAGER_CONTINUE);
    EXPECT_EQ(fake.console.key_reads, 2);
    // The first carriage return goes back to column one, the blanks cover the prompt, and the
    // second return leaves the cursor where the next help line starts.
    const std::string shown =
        std::string(kPrompt) + "\r" + std::string(20, ' ') + "\r";
    EXPECT_EQ(fake.console.out, shown + shown);
  }
}

TEST_F(HelpPagerTest, RedirectedOutputGetsNoPrompt) {
  fake.console.window_rows = 0;
  EXPECT_EQ(help_pager_setup(fake.console, help_pager), 0);
  EXPECT_EQ(help_pager_prompt(fake.console, help_pager, kPrompt),
            PAGER_CONTINUE);
  EXPECT_EQ(fake.console.key_reads, 0);
  EXPECT_EQ(fake.console.out, "");
}

TEST_F(HelpPagerTest, KeysQuitTurnOffOrContinue) {
  struct Case {
    std::string key;  // empty: the end of the input
    PagerKey action;
  };
  const Case cases[] = {
      {"\x1b", PAGER_QUIT},  {"Q", PAGER_QUIT},
      {"q", PAGER_QUIT},     {"\xC0", PAGER_QUIT},
      {"", PAGER_QUIT},      {"A", PAGER_ALL},
      {"a", PAGER_ALL},      {"\xC1", PAGER_ALL},
      {"c", PAGER_CONTINUE}, {"\r", PAGER_CONTINUE},
      {" ", PAGER_CONTINUE}, {std::string(1, '\0'), PAGER_CONTINUE},
      {"y", PAGER_CONTINUE}, {"\xD0", PAGER_CONTINUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.key));
    help_pager = HelpPager();
    fake.console.window_rows = 25;
    fake.console.keys = c.key.empty() ? "" : c.key + "c";
    fake.console.key_reads = 0;
    fake.console.out.clear();
    help_pager_setup(fake.console, help_pager);
    EXPECT_EQ(help_pager_prompt(fake.console, help_pager, kPrompt), c.action);
    if (c.action == PAGER_QUIT) {
      // The pager prints nothing after the erased prompt.
      EXPECT_EQ(fake.console.out,
                std::string(kPrompt) + "\r" + std::string(20, ' ') + "\r");
    } else {
      // After All the pager shows no prompt and reads no key.
      EXPECT_EQ(help_pager_prompt(fake.console, help_pager, kPrompt),
                PAGER_CONTINUE);
      EXPECT_EQ(fake.console.key_reads, c.action == PAGER_ALL ? 1 : 2);
      EXPECT_EQ(help_pager.active, c.action == PAGER_ALL ? 0 : 1);
    }
  }
}

}  // namespace
