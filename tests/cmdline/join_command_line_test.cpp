#include "cmdline/join_command_line.h"

#include <stdlib.h>

#include <random>
#include <string>
#include <vector>

#include "cmdline/split_command_line.h"
#include "gtest/gtest.h"

namespace {

typedef std::vector<std::string> Words;

// Joins `words` into one line, as the POSIX platform does with argv.
std::string join(const Words& words) {
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  char* line = join_command_line(static_cast<int>(argv.size()), argv.data());
  EXPECT_NE(line, nullptr);
  std::string joined = line ? line : "";
  free(line);
  return joined;
}

Words split(const std::string& line) {
  SplitSize size = split_command_line(line.c_str(), nullptr, nullptr);
  std::vector<char*> argv(static_cast<size_t>(size.slots));
  std::string text(size.bytes, '\0');
  split_command_line(line.c_str(), argv.data(), &text[0]);
  return Words(argv.begin(), argv.end() - 1);
}

// A random text of the bytes that quoting has to get right: blanks, tabs,
// double quotes, runs of backslashes, two-byte characters (some with the
// second byte 0x5C or '"'), letters, and sometimes nothing at all.
std::string random_text(std::mt19937& rng, bool program_name) {
  static const char* const kPieces[] = {
      " ", "\t", "\"", "\\", "\\\\", "\\\\\\", "\\\"", "\"\"", "a", "Z", "*",
      ".", "/", ":", "\x95\\", "\x95\\\"", "\x81\"", "\x82\xA0", "\xE0\x40",
      "\xFC\xFC", "\x81 ", "\xB1", "\x7F", "\x01"};
  const size_t count = sizeof kPieces / sizeof kPieces[0];
  std::string text;
  size_t length = std::uniform_int_distribution<size_t>(0, 8)(rng);
  for (size_t i = 0; i < length; ++i)
    text += kPieces[std::uniform_int_distribution<size_t>(0, count - 1)(rng)];
  if (program_name) {
    // The program name is split without escapes: a double quote beside a
    // blank, or at its start, cannot come back; those names have their
    // own test.
    bool blank = text.find_first_of(" \t") != std::string::npos;
    if (text[0] == '"' || blank) {
      std::string plain;
      for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        if (lead && i + 1 < text.size()) {
          plain += text.substr(i++, 2);
        } else if (c != '"') {
          plain += text[i];
        }
      }
      text = plain;
    }
  }
  return text;
}

TEST(JoinCommandLine, RandomVectorsSplitBackExactly) {
  std::mt19937 rng(20240611);
  for (int round = 0; round < 20000; ++round) {
    Words words;
    words.push_back(random_text(rng, true));
    int arguments = std::uniform_int_distribution<int>(0, 5)(rng);
    for (int i = 0; i < arguments; ++i) words.push_back(random_text(rng, false));
    std::string line = join(words);
    SCOPED_TRACE("round " + std::to_string(round) + ": " + line);
    ASSERT_EQ(split(line), words);
  }
}

struct Case {
  Words argv;
  Words split;  // what comes back; the same as argv unless noted
};

TEST(JoinCommandLine, NamesAndArgumentsAtTheEdges) {
  const Case cases[] = {
      {{""}, {""}},  // an empty line would stand for no line at all
      {{"", ""}, {"", ""}},
      {{"/usr/local/bin/my tools/morvelin", "a b"},
       {"/usr/local/bin/my tools/morvelin", "a b"}},
      {{"./mor\"velin", "x"}, {"./mor\"velin", "x"}},
      {{"\x95\\", "\x95\\"}, {"\x95\\", "\x95\\"}},
      {{"\x81\" x"}, {"\x81\" x"}},  // the quote is a second byte
      // The name cannot hold a leading double quote or one beside a blank:
      // its double quotes are left out.
      {{"\"quoted\"", "a"}, {"quoted", "a"}},
      {{"my \"dir\"/morvelin", "a"}, {"my dir/morvelin", "a"}},
      {{"\"\"", "a"}, {"", "a"}},
      // A lone lead byte at the very end of the line stands alone.
      {{"name\x81"}, {"name\x81"}},
      {{"my name\x81"}, {"my name\x81"}},
      {{"x", "a b\x81"}, {"x", "a b\x81"}},
      {{"x", "ab\x81"}, {"x", "ab\x81"}},
      // Anywhere else it would take the blank after it; a name loses it.
      {{"name\x81", "a"}, {"name", "a"}},
  };
  for (const Case& c : cases) {
    std::string line = join(c.argv);
    SCOPED_TRACE(line);
    EXPECT_EQ(split(line), c.split);
  }
}

}  // namespace
