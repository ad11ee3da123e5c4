#include "cmdline/split_command_line.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace {

typedef std::vector<std::string> Words;

// Splits `line` with both passes; checks that they agree and that the
// filling pass used exactly the room the counting pass asked for.
Words split(const std::string& line) {
  SplitSize counted = split_command_line(line.c_str(), nullptr, nullptr);
  std::vector<char*> argv(static_cast<size_t>(counted.slots), nullptr);
  // One byte more than asked for, to see that it stays untouched.
  std::string text(counted.bytes + 1, '#');
  SplitSize filled = split_command_line(line.c_str(), argv.data(), &text[0]);
  EXPECT_EQ(filled.slots, counted.slots);
  EXPECT_EQ(filled.bytes, counted.bytes);
  EXPECT_EQ(text[counted.bytes], '#');
  EXPECT_EQ(argv.back(), nullptr);
  Words words;
  size_t used = 0;
  for (int i = 0; i + 1 < counted.slots; ++i) {
    // The texts lie one after another in the text area.
    EXPECT_EQ(argv[i], &text[used]);
    words.push_back(argv[i]);
    used += words.back().size() + 1;
  }
  EXPECT_EQ(used, counted.bytes);
  return words;
}

struct Case {
  const char* line;
  Words words;  // the program name first
};

TEST(SplitCommandLine, Table) {
  const Case cases[] = {
      {"morvelin a.txt \"b c.txt\"", {"morvelin", "a.txt", "b c.txt"}},
      {"x \"a\"\"b c\"", {"x", "a\"b", "c"}},
      {"x a\"b c\"d e", {"x", "ab cd", "e"}},
      {"x \"ab\"cd", {"x", "abcd"}},
      {"x a\\\"b", {"x", "a\"b"}},
      {"x a\\\\\"b c\"", {"x", "a\\b c"}},
      {"x a\\\\\\\"b", {"x", "a\\\"b"}},
      {"x \"C:\\dir\\\"", {"x", "C:\\dir\""}},
      {"x dir\\ a", {"x", "dir\\", "a"}},
      {"x \\\\server\\share\\*.txt", {"x", "\\\\server\\share\\*.txt"}},
      {"x \"\"", {"x", ""}},
      {"x \"a b", {"x", "a b"}},
      {"\"C:\\Program Files\\morvelin.exe\"a.txt",
       {"C:\\Program Files\\morvelin.exe", "a.txt"}},
      // Blanks: spaces and tabs only, any number, before and after.
      {"x\t a \t\tb  ", {"x", "a", "b"}},
      {"x \x0b\f", {"x", "\x0b\f"}},
      {"x", {"x"}},
      {"", {""}},
      {" a", {"", "a"}},
      // The program name knows no escapes: quotes and backslashes stay.
      {"a\\\"b c", {"a\\\"b", "c"}},
      {"p\"q r", {"p\"q", "r"}},
      {"\"open name", {"open name"}},
      {"\"\" a", {"", "a"}},
      // Inside quotes '""' puts one quote and ends quoting.
      {"x \"a\"\"\" b", {"x", "a\" b"}},
      {"x \"a\"\"b\"\" c\"", {"x", "a\"b", "c"}},
      {"x a\"\"b", {"x", "ab"}},
      {"x \"\"\"\"", {"x", "\""}},
      // Backslashes before the end of the line stay as they are.
      {"x a\\\\", {"x", "a\\\\"}},
      {"x \\\\\\\\\"", {"x", "\\\\"}},
      // The line is UTF-8: no byte of 表 or ¥ is a quote, a backslash or a
      // blank, and a byte that begins no character stands alone.
      {"x \xE8\xA1\xA8 \xC2\xA5\"a b\"",
       {"x", "\xE8\xA1\xA8",
        "\xC2\xA5"
        "a b"}},
      {"\"\xE9\xB7\x97\\\"a", {"\xE9\xB7\x97\\", "a"}},
      {"x \x81 a", {"x", "\x81", "a"}},
      {"x \"a\x81", {"x", "a\x81"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(split(c.line), c.words);
  }
}

}  // namespace
