// What each argument is: switches, names, "--", the long options, and the
// action the scan chooses.

#include "options/arguments.h"

#include <string.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "support/fake_system.h"

namespace {

// Names one '/' argument a file, as a system with '/' paths does.
class SlashNames : public FakeNames {
 public:
  using FakeNames::FakeNames;
  bool slash_argument_is_file(const char* argument) override {
    return strcmp(argument, "/named-file") == 0;
  }
};

typedef FakeSystemWith<FakeFiles, SlashNames> SlashSystem;

TEST(IsSwitchArgument, FirstByteAndSwitchCharacter) {
  SlashSystem fake;
  struct Case {
    const char* argument;
    unsigned char switch_char;
    bool is_switch;
  } cases[] = {
      {"/v", '/', true},
      {"/", '/', true},
      {"-v", '/', false},
      {"-v", '-', true},
      {"/v", '-', true},
      {"/v", 0, true},
      {"", 0, false},
      {"", '/', false},
      {"/named-file", '/', false},
      {"/named-file", 0, false},
      {"/named-filex", '/', true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.argument << " with " << c.switch_char);
    EXPECT_EQ(c.is_switch,
              is_switch_argument(c.argument, c.switch_char, fake.names));
  }
}

// The kinds of the scan as letters: s(witch), f(ile), e(nd of switches),
// '.' for an argument past the one that chose the action.
struct Scanned {
  RunAction action;
  std::string kinds;
  int file_count;
};

Scanned scan(std::vector<std::string> arguments, bool long_options = true,
             unsigned char switch_char = '/', std::vector<bool> matched = {}) {
  SlashSystem fake;
  std::vector<char*> argv;
  std::string program = "morvelin";
  argv.push_back(&program[0]);
  for (std::string& a : arguments) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  bool flags[16] = {};
  for (size_t i = 0; i < matched.size(); ++i) flags[i + 1] = matched[i];
  ArgumentScan result;
  EXPECT_TRUE(scan_arguments(static_cast<int>(argv.size()) - 1, argv.data(),
                             matched.empty() ? nullptr : flags, switch_char,
                             long_options, fake.names, fake.memory, &result));
  std::string kinds;
  for (size_t i = 1; i + 1 < argv.size(); ++i) {
    if (static_cast<int>(i) >= result.scanned) {
      kinds += '.';
      continue;
    }
    const char letters[] = "fse";
    kinds += letters[result.kinds[i]];
  }
  return {result.action, kinds, result.file_count};
}

TEST(ScanArguments, KindsAndActions) {
  struct Case {
    std::vector<std::string> arguments;
    RunAction action;
    std::string kinds;
    int file_count;
  } cases[] = {
      {{"a.txt", "/c", "b.txt"}, ACTION_CONVERT, "fsf", 2},
      // No file argument: the help, with every switch applied first.
      {{}, ACTION_HELP, "", 0},
      {{"/c", "/v"}, ACTION_HELP, "ss", 0},
      // "/?" stops the scan: what follows is never looked at.
      {{"a.txt", "/?", "/c"}, ACTION_HELP, "f..", 1},
      {{"/c", "--help", "a.txt"}, ACTION_HELP_ASKED, "s..", 0},
      {{"a.txt", "--version"}, ACTION_VERSION, "f.", 1},
      // After "--" everything is a file name, the long options too.
      {{"/c", "--", "/v", "--help", "-x"}, ACTION_CONVERT, "sefff", 3},
      {{"--"}, ACTION_HELP, "e", 0},
      // A '/' argument that names a file is a file.
      {{"/named-file", "/named-filex"}, ACTION_CONVERT, "fs", 1},
      // Other '-' arguments are names while '/' is the switch character.
      {{"--other", "-v"}, ACTION_CONVERT, "ff", 2},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.arguments) joined += a + " ";
    SCOPED_TRACE(joined);
    Scanned s = scan(c.arguments);
    EXPECT_EQ(c.action, s.action);
    EXPECT_EQ(c.kinds, s.kinds);
    EXPECT_EQ(c.file_count, s.file_count);
  }
}

TEST(ScanArguments, LongOptionsOnlyWhereTypedAndTaken) {
  // Without long options "--help" and "--" are names.
  Scanned s = scan({"--help", "--"}, false);
  EXPECT_EQ(ACTION_CONVERT, s.action);
  EXPECT_EQ("ff", s.kinds);
  // A name a pattern matched is a name, whatever it reads.
  s = scan({"--version", "--", "/c"}, true, '/', {true, true, false});
  EXPECT_EQ(ACTION_CONVERT, s.action);
  EXPECT_EQ("ffs", s.kinds);
  // With '-' as the switch character "-?" asks for the help and other
  // '-' arguments are switches, "--" still ending them.
  s = scan({"-c", "--", "-v"}, true, '-');
  EXPECT_EQ("sef", s.kinds);
  EXPECT_EQ(ACTION_HELP, scan({"a.txt", "-?"}, true, '-').action);
}

TEST(ScanArguments, NoMemoryForTheKinds) {
  SlashSystem fake;
  fake.fail(FAKE_ALLOCATE);
  char program[] = "morvelin";
  char name[] = "a.txt";
  char* argv[] = {program, name, nullptr};
  ArgumentScan result;
  EXPECT_FALSE(scan_arguments(2, argv, nullptr, '/', true, fake.names,
                              fake.memory, &result));
}

TEST(CountsInNameColumn, FirstByteWhateverTheSwitchCharacter) {
  SlashSystem fake;
  EXPECT_TRUE(counts_in_name_column("a.txt", fake.names));
  EXPECT_TRUE(counts_in_name_column("+x", fake.names));
  EXPECT_TRUE(counts_in_name_column("/named-file", fake.names));
  EXPECT_FALSE(counts_in_name_column("-x", fake.names));
  EXPECT_FALSE(counts_in_name_column("--", fake.names));
  EXPECT_FALSE(counts_in_name_column("/c", fake.names));
}

}  // namespace
