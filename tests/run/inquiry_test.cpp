// The question asked before each file in inquiry mode.

#include "run/inquiry.h"

#include <string>
#include <vector>

#include "console/tick_timer.h"
#include "gtest/gtest.h"
#include "support/fake_system.h"

namespace {

const char kPrompt[] = "(Yes,/Not/All/Quit):";

class InquiryTest : public ::testing::Test {
 protected:
  void SetUp() override { fake.console.use_clock(FakeClock::racing()); }
  FakeSystem fake;
  TickTimer inquiry_timer;
};

TEST_F(InquiryTest, KeysGiveTheirAnswers) {
  struct Case {
    std::string key;  // empty: the end of the input
    InquiryAnswer answer;
    const char* out_after_name;
  };
  const Case cases[] = {
      {"y", ANSWER_YES, ""},
      {"\r", ANSWER_YES, ""},
      {std::string(1, '\0'), ANSWER_YES, ""},
      {"c", ANSWER_YES, ""},
      {"N", ANSWER_NOT, "\n"},
      {"n", ANSWER_NOT, "\n"},
      {"\xD0", ANSWER_NOT, "\n"},
      {"A", ANSWER_ALL, "\n"},
      {"a", ANSWER_ALL, "\n"},
      {"\xC1", ANSWER_ALL, "\n"},
      {"Q", ANSWER_QUIT, ""},
      {"q", ANSWER_QUIT, ""},
      {"\x1b", ANSWER_QUIT, ""},
      {"\xC0", ANSWER_QUIT, ""},
      // Nobody can answer at the end of the input: Quit.
      {"", ANSWER_QUIT, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.key));
    fake.console.keys = c.key;
    fake.console.out.clear();
    fake.console.err.clear();
    EXPECT_EQ(ask_inquiry("a.txt", 8, inquiry_timer, fake.console), c.answer);
    // The name stands padded in its column on standard output; the prompt
    // and Quit's line feed go to standard error.
    EXPECT_EQ(fake.console.out, std::string("a.txt   ") + c.out_after_name);
    EXPECT_EQ(fake.console.err,
              std::string(kPrompt) + (c.answer == ANSWER_QUIT ? "\n" : ""));
  }
}

TEST(InquiryTiming, PromptsKeepHalfASecondApart) {
  TickTimer inquiry_timer;
  FakeSystem fake;
  fake.console.timed_text = kPrompt;
  // The counter moves only while the wait sleeps or the test says so; it
  // wraps between the prompts.
  FakeClock& clock =
      fake.console.use_clock(FakeClock::standing_at(0xFFFFFF00u));
  fake.console.keys = "yy";
  inquiry_timer.wait(fake.console, TICK_RESET);  // reads 0xFFFFFF00
  EXPECT_EQ(ask_inquiry("a.txt", 5, inquiry_timer, fake.console), ANSWER_YES);
  // After the key the timer restarted at 245.
  EXPECT_EQ(ask_inquiry("b.txt", 5, inquiry_timer, fake.console), ANSWER_YES);
  // Restarted at 746; the next file's work takes three seconds, so its
  // prompt comes at once.
  clock.pass(3000);
  fake.console.keys = "y";
  EXPECT_EQ(ask_inquiry("c.txt", 5, inquiry_timer, fake.console), ANSWER_YES);
  // Each prompt comes on the first tick more than 500 ms after the
  // restart, the first across the wrap of the counter: 0xFFFFFF00 + 501 is
  // 245. The waits sleep for the time that is left.
  EXPECT_EQ(fake.console.text_ticks,
            (std::vector<uint32_t>{245, 245 + 501, 746 + 3000}));
  EXPECT_EQ(clock.sleeps(), (std::vector<uint32_t>{501, 501}));
}

}  // namespace
