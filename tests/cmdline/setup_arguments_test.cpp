#include "cmdline/setup_arguments.h"

#include <stdlib.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "support/fake_system.h"
#include "support/temp_dir.h"

namespace {

typedef std::vector<std::string> Words;

const char kR6008[] =
    "\r\nruntime error R6008\r\n- not enough space for arguments\r\n";

// A platform whose raw command line is the test's (null: the shell split
// it, argv holds the arguments) and whose executable lies at a path the
// test chooses.
class LineProcess : public FakeProcess {
 public:
  using FakeProcess::FakeProcess;
  const char* line = "";
  std::string module = "C:\\bin\\morvelin.exe";

  const char* command_line() override { return line; }
  unsigned long module_file_name(char* buffer, unsigned long size) override {
    if (module.size() + 1 > size) return 0;
    module.copy(buffer, module.size());
    buffer[module.size()] = '\0';
    return static_cast<unsigned long>(module.size());
  }
};

class SetupArgumentsTest : public TempDirTest {
 protected:
  // The vector setup_arguments hands to the entry. It is released as the
  // command releases it, with one free(): whatever else splitting and
  // expansion left allocated is a leak the sanitizer build reports.
  // False when setup_arguments reports exhausted memory; `words` is then
  // left empty.
  template <class Fake>
  static bool try_setup(Fake& fake, Words given, Words* words) {
    std::vector<char*> argv;
    for (std::string& word : given) argv.push_back(&word[0]);
    argv.push_back(nullptr);
    int count = -1;
    char** vector = nullptr;
    if (!setup_arguments(static_cast<int>(given.size()), argv.data(), &count,
                         &vector, fake.process, fake.names, fake.memory))
      return false;
    EXPECT_EQ(vector[count], nullptr);
    words->assign(vector, vector + count);
    free(vector);
    return true;
  }

  template <class Fake>
  static Words setup(Fake& fake, Words given = Words()) {
    Words words;
    EXPECT_TRUE(try_setup(fake, given, &words));
    return words;
  }
};

TEST_F(SetupArgumentsTest, SplitsThenExpands) {
  write_file("a.txt", "");
  write_file("b c.txt", "");
  FakeSystemWith<FakeFiles, FakeNames, LineProcess> fake;
  // A quoted pattern is expanded; an escaped quote begins the text and
  // keeps it as it is; '/' arguments stay.
  fake.process.line =
      "\"C:\\Program Files\\morvelin.exe\"/v \"*.txt\" \\\"*.txt /*.txt x";
  EXPECT_EQ(setup(fake), (Words{"C:\\Program Files\\morvelin.exe", "/v",
                                "a.txt", "b c.txt", "\"*.txt", "/*.txt", "x"}));
}

TEST_F(SetupArgumentsTest, EmptyLineSplitsTheModulePath) {
  FakeSystemWith<FakeFiles, FakeNames, LineProcess> fake;
  fake.process.module = "C:\\my tools\\morvelin.exe";
  EXPECT_EQ(setup(fake), (Words{"C:\\my", "tools\\morvelin.exe"}));
}

// Every allocation of splitting and expansion in turn fails; each is
// reported to the caller, which writes the runtime error byte for byte and
// ends with exit code 255.
TEST_F(SetupArgumentsTest, ExhaustedMemoryIsRuntimeErrorR6008) {
  write_file("a1", "");
  write_file("a2", "");
  int failures = 0;
  for (int skip = 0;; ++skip) {
    SCOPED_TRACE(skip);
    ASSERT_LT(skip, 100);
    FakeSystemWith<FakeFiles, FakeNames, LineProcess> fake;
    fake.process.line = "prog a* x";
    fake.fail(FAKE_ALLOCATE, skip, 1);
    Words words;
    if (try_setup(fake, Words(), &words)) {
      EXPECT_EQ(words, (Words{"prog", "a1", "a2", "x"}));
      break;
    }
    EXPECT_EQ(fake.console.err, "");
    EXPECT_EQ(fake.console.out, "");
    ++failures;
  }
  // The block, the search buffer, two match texts, four nodes, the vector.
  EXPECT_EQ(failures, 9);

  FakeSystemWith<FakeFiles, FakeNames, LineProcess> fake;
  out_of_argument_space(fake.console);
  EXPECT_EQ(fake.console.err, std::string(kR6008));
  EXPECT_EQ(fake.console.out, "");
}

// Where the shell has split the line, each element of argv is one
// argument: a blank, a quote or a byte that would lead a code page 932
// character (テ ends in 0x86, ト in 0x88) changes nothing; wildcards are
// still expanded, element by element.
TEST_F(SetupArgumentsTest, ArgvAsGivenWhereTheShellSplitIt) {
  write_file("a.txt", "");
  write_file("b.txt", "");
  FakeSystemWith<FakeFiles, FakeNames, LineProcess> fake;
  fake.process.line = nullptr;
  EXPECT_EQ(
      setup(fake, {"/usr/bin/morvelin", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88",
                   "b.txt", "x y", "\"q", "a\\\"", "", "*.txt", "/v"}),
      (Words{"/usr/bin/morvelin", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88",
             "b.txt", "x y", "\"q", "a\\\"", "", "a.txt", "b.txt", "/v"}));
  // No program name at all: the executable's path stands in for it.
  fake.process.module = "/usr/bin/morvelin";
  EXPECT_EQ(setup(fake, {}), (Words{"/usr/bin/morvelin"}));
}

}  // namespace
