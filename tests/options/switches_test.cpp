/*
 * Checks how the text of a switch changes RunSettings. Nearly all tests go through apply_switches,
 * which splits its text at '/' and applies the parts from left to right to the settings it is
 * given, so later parts override earlier ones. Fields that no part names keep their values, which
 * is why the tests set a known state before each call. Sizes are checked twice, once as the number
 * parse_size returns and once as the line buffer size that follows from it.
 */
#include "options/switches.h"

#include <string>

#include "gtest/gtest.h"
#include "options/settings.h"

namespace {

class SwitchTest : public ::testing::Test {
 protected:
  RunSettings settings;
};

// The four report flags as a string "cuse" with '-' for an off flag.
std::string shown(const RunSettings& settings) {
  std::string s;
  s += settings.show_converted ? 'c' : '-';
  s += settings.show_unchanged ? 'u' : '-';
  s += settings.show_skipped ? 's' : '-';
  s += settings.show_errors ? 'e' : '-';
  return s;
}

// Letters work in either case, a '-' right after the name reverses the switch, and other trailing
// text is ignored, as in "/fx" and "/dir". For /t, /s and /u the plain form turns the field off
// and the '-' form turns it on.
TEST_F(SwitchTest, FlagsWithAndWithoutTrailingMinus) {
  struct Case {
    const char* text;
    bool RunSettings::*field;
    bool value;
  };
  const Case cases[] = {
      {"/f", &RunSettings::force_convert, true},
      {"/f-", &RunSettings::force_convert, false},
      {"/F", &RunSettings::force_convert, true},
      {"/fx", &RunSettings::force_convert, true},
      {"/t", &RunSettings::keep_file_time, false},
      {"/t-", &RunSettings::keep_file_time, true},
      {"/o", &RunSettings::process_read_only, true},
      {"/O-", &RunSettings::process_read_only, false},
      {"/c", &RunSettings::continue_on_error, true},
      {"/s", &RunSettings::use_skip_list, false},
      {"/s-", &RunSettings::use_skip_list, true},
      {"/i", &RunSettings::inquire, true},
      {"/p", &RunSettings::pause, true},
      {"/r", &RunSettings::report_only, true},
      {"/R-", &RunSettings::report_only, false},
      {"/d", &RunSettings::walk_directories, true},
      {"/D-", &RunSettings::walk_directories, false},
      {"/dir", &RunSettings::walk_directories, true},
      {"/nl", &RunSettings::newline_check, true},
      {"/NL-", &RunSettings::newline_check, false},
      {"/u", &RunSettings::utf8_check, false},
      {"/U-", &RunSettings::utf8_check, true},
      {"/ux", &RunSettings::utf8_check, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    settings = RunSettings();
    // Starts from the opposite value, so a switch that does nothing fails even where the expected
    // value is the default.
    settings.*c.field = !c.value;
    apply_switches(settings, c.text);
    EXPECT_EQ(settings.*c.field, c.value);
  }
}

// This switch needs all of "bin"; what follows is ignored unless it is '-'. After /bin has turned
// the check off, neither /b nor /bi may change it.
TEST_F(SwitchTest, BinaryCheckAndIncompleteLetters) {
  apply_switches(settings, "/binary");
  EXPECT_FALSE(settings.binary_check);
  apply_switches(settings, "/BIN-");
  EXPECT_TRUE(settings.binary_check);
  apply_switches(settings, "/bin");
  apply_switches(settings, "/b");
  apply_switches(settings, "/bi");
  EXPECT_FALSE(settings.binary_check);
  settings.newline_check = true;
  apply_switches(settings, "/n");
  EXPECT_TRUE(settings.newline_check);
}

TEST_F(SwitchTest, SeveralSwitchesInOneTextAndTheLastWins) {
  apply_switches(settings, "/f/t-/v=c");
  EXPECT_TRUE(settings.force_convert);
  EXPECT_TRUE(settings.keep_file_time);
  EXPECT_EQ(shown(settings), "c---");
  apply_switches(settings, "/f/f-/p");
  EXPECT_FALSE(settings.force_convert);
  EXPECT_TRUE(settings.pause);
}

// Only '/' ends a switch inside a text. "-s-p" is therefore the switch s with a '-' after it,
// which turns the skip list on, and the p is never seen. Given one at a time, both switches work.
TEST_F(SwitchTest, SecondSwitchCharacterDoesNotSeparate) {
  settings.switch_char = '-';
  // Set to false so that the reversed s has a visible effect.
  settings.use_skip_list = false;
  apply_switches(settings, "-s-p");
  EXPECT_TRUE(settings.use_skip_list);
  EXPECT_FALSE(settings.pause);
  apply_switches(settings, "-s");
  apply_switches(settings, "-p");
  EXPECT_FALSE(settings.use_skip_list);
  EXPECT_TRUE(settings.pause);
}

TEST_F(SwitchTest, UnknownAndEmptySwitchesChangeNothing) {
  const char* texts[] = {"/", "/x", "/3", "/help", "/?", "/h", "//", "/f/"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    settings = RunSettings();
    apply_switches(settings, text);
    RunSettings defaults;
    // In "/f/" the f counts and the empty switch after it does nothing; no other text in the list
    // may set this flag.
    defaults.force_convert = std::string(text) == "/f/";
    EXPECT_EQ(settings.force_convert, defaults.force_convert);
    EXPECT_TRUE(settings.keep_file_time);
    EXPECT_FALSE(settings.pause);
    EXPECT_EQ(settings.line_buffer_size, 204801u);
    EXPECT_EQ(shown(settings), "c--e");
  }
}

TEST_F(SwitchTest, ReportSelection) {
  struct Case {
    const char* before;  // selection to start from
    const char* text;
    const char* after;
  };
  // A bare /v restores the default "c--e". '=' clears the selection before adding, '+' adds, and
  // both '-' and a letter with no sign remove. Signs apply in turn: "/v=a-u" selects all and then
  // drops u, giving "c-se", while "/v+u=c" adds u and then starts over with c alone. "/v-a" clears
  // everything, and a blank or unknown letter after v changes nothing.
  const Case cases[] = {
      {"-u--", "/v", "c--e"},      {"-u--", "/v/p", "c--e"},
      {"cuse", "/v=", "----"},     {"cuse", "/v-a", "----"},
      {"----", "/v=a", "cuse"},    {"----", "/v=c", "c---"},
      {"----", "/v=a-u", "c-se"},  {"----", "/v=a-s", "cu-e"},
      {"c--e", "/vc", "---e"},     {"c--e", "/v+u", "cu-e"},
      {"cuse", "/v+u=c", "c---"},  {"-u--", "/vx", "-u--"},
      {"-u--", "/v-", "-u--"},     {"----", "/V+A", "cuse"},
      {"-u--", "/v /p", "-u--"},   {"----", "/v+c/v+e", "c--e"},
      {"----", "/v+c/ve", "c---"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    settings = RunSettings();
    settings.show_converted = c.before[0] == 'c';
    settings.show_unchanged = c.before[1] == 'u';
    settings.show_skipped = c.before[2] == 's';
    settings.show_errors = c.before[3] == 'e';
    apply_switches(settings, c.text);
    EXPECT_EQ(shown(settings), c.after);
  }
  // A /p after v is still applied, whether v is bare or followed by a blank.
  settings = RunSettings();
  apply_switches(settings, "/v/p");
  EXPECT_TRUE(settings.pause);
  settings = RunSettings();
  apply_switches(settings, "/v /p");
  EXPECT_TRUE(settings.pause);
}

TEST(ParseSize, Table) {
  RunSettings settings;
  struct Case {
    const char* text;  // the switch
    int64_t size;      // parse_size of what follows the l
    uint32_t buffer;   // line_buffer_size afterwards
  };
  // The buffer is the size plus one byte, so 20.5 * 1024 = 20992 gives 20993. Size 0 selects the
  // default, and small sizes are raised to 10241, as 1.5K = 1536 shows. Digits saturate at
  // 4294967295 before the unit is applied, so 99999999999K is 4294967295 * 1024 = 4398046510080. A
  // fraction without a unit is dropped, and one without a leading digit gives 0.
  const Case cases[] = {
      {"/l", 0, 204801},
      {"/l500K", 512000, 512001},
      {"/L1M", 1048576, 1048577},
      {"/l20.5K", 20992, 20993},
      {"/l1.5M", 1572864, 1572865},
      {"/l1.50M", 1572864, 1572865},
      {"/l200.0K", 204800, 204801},
      {"/l0.5G", 536870912, 536870913},
      {"/l1.5K", 1536, 10241},
      {"/l10K", 10240, 10241},
      {"/l10241", 10241, 10242},
      {"/l-1", -1, 10241},
      {"/l-5", -5, 4294967292u},
      // A size whose buffer does not fit in 32 bits gets the largest one.
      {"/l4G", 4294967296, 4294967295u},
      {"/l5G", 5368709120, 4294967295u},
      {"/l3.75G", 3972844746, 3972844747u},
      {"/l4294967294", 4294967294, 4294967295u},
      {"/l4294967295", 4294967295, 4294967295u},
      {"/l3000000000", 3000000000, 3000000001u},
      {"/l99999999999K", 4398046510080, 4294967295u},
      {"/l500KB", 512000, 512001},
      {"/l.5K", 0, 204801},
      {"/l1.5", 1, 10241},
      {"/l99999999999", 4294967295, 4294967295u},
      {"/l-99999999999", INT32_MIN, 2147483649u},
      {"/l0.25G", 214748364, 214748365},
      {"/l1.123456789123K", 1150, 10241},
      {"/l0", 0, 204801},
      // A sign and digits after the first byte are passed over.
      {"/l5-0M", 5242880, 5242881},
      // The ninth significant digit of a fraction is the last one read.
      {"/l10.0009765631K", 10241, 10242},
      // N * 2^20 at its largest within 32 bits.
      {"/l1.4095M", 1477967, 1477968},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Skips the '/' and the letter, since parse_size takes only what follows them.
    EXPECT_EQ(parse_size(c.text + 2), c.size);
    // Each switch replaces the size an earlier one set; 0 gives the
    // default back.
    settings = RunSettings();
    apply_switches(settings, "/l30000");
    apply_switches(settings, c.text);
    EXPECT_EQ(settings.line_buffer_size, c.buffer);
  }
  settings = RunSettings();
  // The l ends at the next '/', so its size is empty and gives the default, and /v=a is still
  // applied.
  apply_switches(settings, "/l/v=a");
  EXPECT_EQ(settings.line_buffer_size, 204801u);
  EXPECT_EQ(shown(settings), "cuse");
}

}  // namespace
