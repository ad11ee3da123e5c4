// The entry: start-up, the loop over the arguments and the exit code.

#include "run/entry.h"

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "options/config.h"
#include "options/settings.h"
#include "support/cp932.h"
#include "support/fake_system.h"
#include "support/run_fixture.h"

namespace {

const char kEuc[] = "\xA4\xA2\n";
const char kSjis[] = "\x82\xA0\n";

// Argument 0 is the command name; the entry may replace it.
struct Arguments {
  explicit Arguments(std::vector<std::string> words) : storage(words) {
    for (std::string& w : storage) pointers.push_back(&w[0]);
  }
  int argc() const { return static_cast<int>(pointers.size()); }
  char** argv() { return pointers.data(); }
  std::vector<std::string> storage;
  std::vector<char*> pointers;
};

// Runs the entry in a test directory; the entry allocates its own buffer.
class EntryTest : public RunFixture {
 protected:
  uint32_t buffer_size() const override { return 0; }

  // The exit code of a run; the arguments at the places `matched` marks
  // are names a pattern matched.
  int run(std::vector<std::string> words,
          const std::vector<bool>& matched = {}) {
    Arguments arguments(words);
    OwnedString program_path;
    std::unique_ptr<bool[]> marks(new bool[words.size()]());
    for (size_t i = 0; i < matched.size(); ++i) marks[i] = matched[i];
    return run_entry(arguments.argc(), arguments.argv(), &program_path,
                     fake.platform, marks.get());
  }

  FakeSystem fake;
};

TEST_F(EntryTest, ConvertsAndReturnsZero) {
  write_file("a.txt", kEuc);
  std::filesystem::create_directory("d");
  EXPECT_EQ(0, run({"morvelin", "d", "a.txt"}));
  EXPECT_EQ("a.txt:1\n", fake.console.out);
  EXPECT_EQ(kSjis, read_file("a.txt"));
}

TEST_F(EntryTest, AFailureStopsTheLoop) {
  write_file("a.txt", kEuc);
  EXPECT_EQ(2, run({"morvelin", "missing.txt", "a.txt"}));
  EXPECT_EQ(cp932(u8"missing.txt:存在せず\n"), fake.console.out);
  EXPECT_EQ(kEuc, read_file("a.txt"));
}

TEST_F(EntryTest, ContinueOnErrorProcessesEveryArgument) {
  write_file("a.txt", kEuc);
  EXPECT_EQ(2, run({"morvelin", "/c", "missing.txt", "a.txt"}));
  EXPECT_EQ(cp932(u8"missing.txt:存在せず\n"
                  u8"a.txt      :1\n"),
            fake.console.out);
  EXPECT_EQ(kSjis, read_file("a.txt"));
}

TEST_F(EntryTest, DashArgumentsAreFilesOutsideTheColumn) {
  write_file("a.txt", kEuc);
  write_file("-long-name.txt", kEuc);
  EXPECT_EQ(0, run({"morvelin", "a.txt", "-long-name.txt"}));
  EXPECT_EQ("a.txt:1\n-long-name.txt:1\n", fake.console.out);
}

TEST_F(EntryTest, TheColumnIsCappedAndLongNamesShortened) {
  const std::string directory(30, 'd');
  const std::string name = std::string(46, 'n') + ".txt";
  std::filesystem::create_directory(directory);
  write_file(directory + "/" + name, kEuc);
  EXPECT_EQ(0, run({"morvelin", directory + "/" + name}));
  EXPECT_EQ(name + std::string(20, ' ') + ":1\n", fake.console.out);
}

TEST_F(EntryTest, WithoutFileArgumentsTheHelpEndsTheRun) {
  write_file("a.txt", kEuc);
  const std::vector<std::vector<std::string>> runs = {
      {"morvelin"},
      {"morvelin", "/x", "/y"},
      {"morvelin", "a.txt", "/?"},
  };
  for (const auto& words : runs) {
    SCOPED_TRACE(words.back());
    fake.console.out.clear();
    EXPECT_EQ(1, run(words));
    EXPECT_EQ(0u, fake.console.out.find(cp932(u8"EUC→シフトJIS変換コマンド")))
        << fake.console.out;
  }
  EXPECT_EQ(kEuc, read_file("a.txt"));
}

// Where the system's commands take them, "--help" shows the help of "/?"
// but ends with 0, "--version" prints one line and ends with 0, and after
// "--" every argument is a file name; elsewhere all three are file names.
TEST_F(EntryTest, LongOptions) {
  struct Case {
    bool taken;
    std::vector<std::string> words;
    int code;
    const char* out;        // the output in UTF-8; "HELP" for the help screen
    const char* converted;  // the files converted, in order
    std::vector<bool> matched = {};  // the words a pattern matched
  } cases[] = {
      {true, {"morvelin", "a.txt", "--help"}, 0, "HELP", ""},
      {true, {"morvelin", "--help", "--version"}, 0, "HELP", ""},
      {true, {"morvelin", "--help", "/?"}, 0, "HELP", ""},
      {true, {"morvelin", "/?", "--help"}, 1, "HELP", ""},
      {true, {"morvelin", "--version", "a.txt"}, 0, "VERSION", ""},
      {true, {"morvelin", "--version", "/?"}, 0, "VERSION", ""},
      {true, {"morvelin", "--"}, 1, "HELP", ""},
      {true,
       {"morvelin", "/v=a", "--", "--help", "/c", "--", "--version"},
       2,
       u8"--help:1\n/c:存在せず\n",
       "--help"},
      {true,
       {"morvelin", "/c", "--version.txt", "--", "/v", "a.txt"},
       2,
       u8"--version.txt:存在せず\n/v   :存在せず\na.txt:1\n",
       "a.txt"},
      {false,
       {"morvelin", "/c", "--version", "--", "--help"},
       0,
       "--version:1\n--:1\n--help:1\n",
       "--version -- --help"},
      // Names a pattern matched are file names; they count only as typed.
      {true,
       {"morvelin", "--", "--help", "--version", "a.txt"},
       0,
       "--   :1\n--help:1\n--version:1\na.txt:1\n",
       "a.txt --version -- --help",
       {false, true, true, true, true}},
      {true,
       {"morvelin", "--version", "--help"},
       0,
       "VERSION",
       "",
       {false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.taken << " " << c.words[1] << " " << c.words.back());
    for (const char* name : {"a.txt", "--help", "--version", "--"})
      write_file(name, kEuc);
    fake.process.long_options_taken = c.taken;
    fake.console.out.clear();
    EXPECT_EQ(c.code, run(c.words, c.matched));
    if (std::string(c.out) == "HELP") {
      EXPECT_EQ(0u, fake.console.out.find(cp932(u8"EUC→シフトJIS変換コマンド")))
          << fake.console.out;
    } else if (std::string(c.out) == "VERSION") {
      EXPECT_EQ(0u, fake.console.out.find("morvelin ")) << fake.console.out;
      EXPECT_EQ(fake.console.out.size() - 1, fake.console.out.find('\n'))
          << fake.console.out;
    } else {
      EXPECT_EQ(cp932(c.out), fake.console.out);
    }
    std::string converted;
    for (const char* name : {"a.txt", "--version", "--", "--help"}) {
      if (read_file(name) == kSjis)
        converted += std::string(converted.empty() ? "" : " ") + name;
    }
    EXPECT_EQ(c.converted, converted);
  }
}

// Quit at the prompt of either pager ends the run with 1 and prints nothing
// after the erased prompt. A read-only file whose result line came just
// before is read-only again.
TEST_F(EntryTest, QuitAtAPagerPromptEndsWithOne) {
  const std::string prompt =
      "(Continue,/All/Quit)\r" + std::string(20, ' ') + "\r";
  fake.console.use_clock(FakeClock::racing());
  fake.console.window_rows = 25;
  fake.console.keys = "q";
  EXPECT_EQ(1, run({"morvelin"}));
  EXPECT_EQ(fake.console.out.size() - prompt.size(),
            fake.console.out.find(prompt));
  EXPECT_EQ(std::string::npos, fake.console.out.find(cp932(u8"【使用例】")));

  // Three rows make a page of one line: the first result fills it.
  write_file("ro.txt", kEuc);
  make_read_only("ro.txt");
  write_file("b.txt", kEuc);
  fake.console.window_rows = 3;
  fake.console.keys = "q";
  fake.console.out.clear();
  EXPECT_EQ(1, run({"morvelin", "/p", "/o", "ro.txt", "b.txt"}));
  EXPECT_EQ("ro.txt:1\n" + prompt, fake.console.out);
  EXPECT_EQ(kSjis, read_file("ro.txt"));
  EXPECT_EQ(std::filesystem::perms::none,
            std::filesystem::status("ro.txt").permissions() &
                std::filesystem::perms::owner_write);
  EXPECT_EQ(kEuc, read_file("b.txt"));
}

// Output that cannot be written ends the run with 1 after the file whose
// line failed, said once on standard error; a closed pipe ends it
// quietly. Also where the files gave another code, or none ran.
TEST_F(EntryTest, OutputThatCannotBeWrittenEndsTheRunWithOne) {
  struct Row {
    const char* what;
    std::vector<std::string> words;
    size_t fault_after;  // bytes of standard output before the fault
    OutputFault fault;
    const char* converted;    // the files converted, in order
    bool temp_fails = false;  // the temporary file cannot be written
  };
  const Row rows[] = {
      {"a failed write",
       {"morvelin", "a.txt", "b.txt"},
       1,
       OUTPUT_FAILED,
       "a.txt"},
      {"a closed pipe",
       {"morvelin", "a.txt", "b.txt"},
       1,
       OUTPUT_CLOSED,
       "a.txt"},
      {"after a failed file",
       {"morvelin", "/c", "missing", "a.txt"},
       1,
       OUTPUT_FAILED,
       ""},
      {"at the end of the run",
       {"morvelin", "a.txt", "b.txt"},
       16,
       OUTPUT_FAILED,
       "a.txt b.txt"},
      {"the version line", {"morvelin", "--version"}, 0, OUTPUT_FAILED, ""},
      // The message of a failure that ends the run comes first: it may
      // name the file that holds the text.
      {"a failure that ends the run",
       {"morvelin", "a.txt"},
       0,
       OUTPUT_FAILED,
       "",
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    write_file("a.txt", kEuc);
    write_file("b.txt", kEuc);
    FakeSystem row_fake;
    row_fake.process.long_options_taken = true;
    row_fake.console.fault_after = row.fault_after;
    row_fake.console.fault = row.fault;
    if (row.temp_fails) row_fake.fail(FAKE_WRITE, 0, -1, "morvelin");
    Arguments arguments(row.words);
    OwnedString program_path;
    EXPECT_EQ(1, run_entry(arguments.argc(), arguments.argv(), &program_path,
                           row_fake.platform));
    EXPECT_EQ(
        (row.temp_fails
             ? cp932(u8"\n\a処理停止:a.txt:作業用一時ファイル出力失敗\n")
             : "") +
            (row.fault == OUTPUT_FAILED ? cp932(u8"\n\a処理停止:出力書込失敗\n")
                                        : ""),
        row_fake.console.err);
    std::string converted;
    for (const char* name : {"a.txt", "b.txt"}) {
      if (read_file(name) == kSjis)
        converted += std::string(converted.empty() ? "" : " ") + name;
    }
    EXPECT_EQ(row.converted, converted);
  }
}

TEST_F(EntryTest, NoMemoryForTheLineBufferIsFatal) {
  write_file("a.txt", kEuc);
  fake.fail(FAKE_ALLOCATE);
  EXPECT_EQ(1, run({"morvelin", "a.txt"}));
  EXPECT_EQ(cp932(u8"\n\a処理停止:メモリー不足\n"), fake.console.err);
  EXPECT_EQ("", fake.console.out);
  EXPECT_EQ(kEuc, read_file("a.txt"));
}

TEST_F(EntryTest, WithoutTheProgramPathNoConfigurationIsRead) {
  // The executable's path is unknown: a file of the configuration's name
  // in the current directory must neither steer the run nor be reported.
  write_file("morvelin.cfg", "skip=txt\n/v=a\n");
  fake.fail(FAKE_EXECUTABLE_PATH);
  // Without an extension the name is not looked up at all; with one it is
  // looked up as written and not found.
  for (const char* command : {"morvelin", "morvelin.exe"}) {
    SCOPED_TRACE(command);
    write_file("a.txt", kEuc);
    fake.console.out.clear();
    EXPECT_EQ(0, run({command, "a.txt"}));
    EXPECT_EQ("a.txt:1\n", fake.console.out);

    fake.console.out.clear();
    EXPECT_EQ(1, run({command}));
    EXPECT_NE(std::string::npos,
              fake.console.out.find(
                  cp932(u8"\nmorvelin ［△ オプション群］□ ファイル名…\n")));
    EXPECT_NE(std::string::npos,
              fake.console.out.find(
                  cp932(u8"\n・設定ファイル=\n"
                        u8"・現在設定=設定ファイルが存在しません。\n"
                        u8"・処理抑制拡張子=\n")))
        << fake.console.out;
  }
  EXPECT_EQ(nullptr, find_program_path("morvelin", fake.names, fake.process,
                                       fake.memory));
}

TEST_F(EntryTest, ArgumentZeroBecomesTheProgramPath) {
  char module[260];
  ASSERT_GT(fake.process.module_file_name(module, sizeof module), 0u);
  write_file("a.txt", "x\n");
  Arguments arguments({"morvelin", "a.txt"});
  OwnedString program_path;
  EXPECT_EQ(0, run_entry(arguments.argc(), arguments.argv(), &program_path,
                         fake.platform));
  EXPECT_STREQ(module, arguments.argv()[0]);

  char* found =
      find_program_path("morvelin", fake.names, fake.process, fake.memory);
  EXPECT_STREQ(module, found);
  free(found);
  // Written with an extension, the name is looked up as written.
  EXPECT_EQ(nullptr, find_program_path("no-such-command.exe", fake.names,
                                       fake.process, fake.memory));
}

}  // namespace
