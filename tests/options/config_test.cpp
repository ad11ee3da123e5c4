// The configuration file as a whole: where it is, what its lines set, and
// the damaged files that stop the program.

#include "options/config.h"
#include "options/skip_list.h"

#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>

#include "gtest/gtest.h"
#include "options/settings.h"
#include "run/run_error.h"
#include "support/cp932.h"
#include "support/fake_system.h"
#include "support/temp_dir.h"

namespace {

// Only a dot after the last separator begins an extension: "C:\\a.b\\morvelin" keeps its
// directory's dot and gets .cfg appended, while "x." becomes "x.cfg" with one dot. The result is
// allocated, so the caller frees it, and it is null when that allocation fails.
TEST(ConfigPath, ExtensionReplacedOrAppended) {
  FakeSystem fake;
  fake.names.name_syntax = NAMES_WIN32;
  struct Case {
    const char* program;
    const char* config;
  };
  const Case cases[] = {
      {"C:\\tools\\morvelin.exe", "C:\\tools\\morvelin.cfg"},
      {"/home/u/.local/bin/morvelin", "/home/u/.local/bin/morvelin.cfg"},
      {"morvelin", "morvelin.cfg"},
      {"C:\\a.b\\morvelin", "C:\\a.b\\morvelin.cfg"},
      {"x.", "x.cfg"},
      {"tool.longext", "tool.cfg"},
      {"", ".cfg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    char* path = config_path(c.program, fake.memory, fake.names.syntax());
    EXPECT_STREQ(c.config, path);
    free(path);
  }
  fake.fail(FAKE_ALLOCATE);
  EXPECT_EQ(nullptr, config_path("morvelin", fake.memory, fake.names.syntax()));
}

// program_ has no extension, so its configuration path is simply program_ + ".cfg", the name
// config_ holds. read() must write the file under that same name or read_config will not find it.
class ReadConfigTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    fake.process.own_environment = 1;
    program_ = (dir_ / "morvelin").string();
    config_ = program_ + ".cfg";
  }
  // Writes the configuration file and reads it; the exit code when the
  // entry would end the program (after the message it prints), else -1.
  int read(const std::string& bytes) {
    write_file("morvelin.cfg", bytes);
    ConfigError error =
        read_config(program_.c_str(), settings,
                    ConfigSystem{fake.files, fake.memory, fake.process,
                                 fake.names.syntax()});
    if (error.fault == CONFIG_OK) return -1;
    print_config_error(error, fake.console);
    return 1;
  }

  // Joins the items with commas, so an empty list and a list of one empty item both give "".
  std::string skip_items() const {
    std::string text;
    const SkipList& list = settings.skip_extensions;
    for (int i = 0; i < list.count; ++i)
      text += std::string(i ? "," : "") + list.items[i];
    return text;
  }

  // The fixed text is converted to code page 932, but the path goes in byte for byte between the
  // converted pieces.
  std::string fatal(const std::string& message) {
    return cp932(u8"\n\a処理停止:設定ファイル\"") + config_ +
           cp932(u8"\"が異常です。" + message + "\n");
  }

  FakeSystem fake;
  std::string program_;
  std::string config_;

  // Lives through the whole test, so the loops over several files assign a fresh RunSettings after
  // each one; otherwise a flag set by one row could pass for the result of the next.
  RunSettings settings;
};

// Leading white space is allowed before a switch, and lines starting with ';' or '#' are comments,
// so /o and /c stay off. The keyword is case-sensitive: "Skip=bat" and "SKIP=sys" add nothing,
// while "skipext=dll" and "skip = txt" do. Items are trimmed and put in lower case, which turns
// "EXE, Com" into exe and com.
TEST_F(ReadConfigTest, LinesSetSwitchesSkipListAndSwitchCharacter) {
  EXPECT_EQ(-1, read("   /f\n"
                     "/l500K # the longest line\n"
                     "; /o\n"
                     "# /c\n"
                     "\n"
                     "-i\n"  // not yet a switch line
                     "skip=EXE, Com\n"
                     "skipext=dll\n"
                     "skip = txt\n"
                     "Skip=bat\n"
                     "SKIP=sys\n"
                     "switch=-\n"
                     "-p\n"
                     "/v=a\n"
                     "/?\n"));
  EXPECT_TRUE(settings.force_convert);
  // 500 * 1024 = 512000 bytes for the line, plus one.
  EXPECT_EQ(512001u, settings.line_buffer_size);
  EXPECT_FALSE(settings.process_read_only);
  EXPECT_FALSE(settings.continue_on_error);
  EXPECT_FALSE(settings.inquire);
  EXPECT_TRUE(settings.pause);
  EXPECT_TRUE(settings.show_unchanged);
  EXPECT_TRUE(settings.use_skip_list);
  EXPECT_EQ("exe,com,dll,txt", skip_items());
  EXPECT_EQ('-', settings.switch_char);
  EXPECT_EQ("", fake.console.out);
  EXPECT_EQ("", fake.console.err);
}

TEST_F(ReadConfigTest, EachLineInTurn) {
  struct Case {
    const char* name;
    const char* file;
    bool force;
    bool pause;
    bool use_skip;
    const char* skip;
    unsigned char switch_char;
  };
  // Whether the list is used is settled by the first skip= line alone: if its value is empty the
  // list stays off, even though a later line still stores "exe". An empty switch= sets '\0', after
  // which '/' still begins a switch and '-' does not.
  const Case cases[] = {
      {"a later line wins", "/f\n\n\n\n/f-\n", 0, 0, 1, "", '/'},
      {"several switches in one line", "/f/p\n", 1, 1, 1, "", '/'},
      {"white space before the value", "switch=   -\n-p\n", 0, 1, 1, "", '-'},
      {"switch governs only lines below", "-p\nswitch=-\n-f\n", 1, 0, 1, "",
       '-'},
      {"switch= leaves '/' alone", "switch=\n/p\n-f\n", 0, 1, 1, "", '\0'},
      {"the first skip= turns the list off", "skip=\nskip=exe\n", 0, 0, 0,
       "exe", '/'},
      {"a later skip= changes nothing", "skip=exe\nskip=  \n", 0, 0, 1, "exe",
       '/'},
      {"skip without = is no skip line", "skip\n", 0, 0, 1, "", '/'},
      {"references", "%OPTS%\nskip=%EXTS%\n", 1, 1, 1, "exe,com", '/'},
      {"an unset list is an empty one", "skip=%NONE%\n", 0, 0, 0, "", '/'},
      {"a reference to nothing is an empty line", "switch=\n%NONE%\n", 0, 0, 1,
       "", '\0'},
  };
  // References are expanded before a line is interpreted, so "%OPTS%" alone becomes the switch
  // line "/f /p". An unset name expands to nothing, which makes "skip=%NONE%" the same as "skip=".
  fake.process.variables = {{"OPTS", "/f /p"}, {"EXTS", "EXE,Com"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(-1, read(c.file));
    EXPECT_EQ(c.force, settings.force_convert);
    EXPECT_EQ(c.pause, settings.pause);
    EXPECT_EQ(c.use_skip, settings.use_skip_list);
    EXPECT_EQ(c.skip, skip_items());
    EXPECT_EQ(c.switch_char, settings.switch_char);
    settings = RunSettings();
  }
}

// A name of 1022 bytes is looked up and one of 1023 is left as text, so /p takes effect and /f
// does not. The value of BIG would not fit in the line, so that line stays unexpanded and still
// begins with /i. The final /o proves that the reader finds the next line after one of 20000 bytes
// and one made only of percent signs.
TEST_F(ReadConfigTest, HostileLinesAreCutNotOverrun) {
  const std::string name1022(1022, 'N');
  const std::string name1023(1023, 'M');
  fake.process.variables = {
      {name1022, "/p"}, {name1023, "/f"}, {"BIG", std::string(10240, 'v')}};
  EXPECT_EQ(-1, read("%" + name1022 + "%\n" + "%" + name1023 + "%\n" +
                     "/i%BIG%\n" +  // kept as written
                     "/c" + std::string(19998, 'x') + "\n" +
                     std::string(5000, '%') + "\n" + "/o\n"));
  EXPECT_TRUE(settings.pause);
  EXPECT_FALSE(settings.force_convert);
  EXPECT_TRUE(settings.inquire);
  EXPECT_TRUE(settings.continue_on_error);
  EXPECT_TRUE(settings.process_read_only);
}

// The last line needs no newline, and a single 0x1A as the very last byte of the file is accepted.
// The same byte with text after it is a fault, as the next test shows.
TEST_F(ReadConfigTest, EveryNewlineKindIsRead) {
  const char* const files[] = {"/f\r\n\r\n/p\r\n", "/f\n\n/p\n", "/f\r\r/p\r",
                               "/f\n\n/p", "/f\r\n\r\n/p\r\n\x1a"};
  for (const char* file : files) {
    SCOPED_TRACE(file);
    EXPECT_EQ(-1, read(file));
    EXPECT_TRUE(settings.force_convert);
    EXPECT_TRUE(settings.pause);
    settings = RunSettings();
  }
}

TEST_F(ReadConfigTest, DamagedFilesStopWithPathAndLine) {
  struct Case {
    const char* name;
    std::string file;
    std::string message;
    bool force;  // /f stands above the damage where this is set
  };
  const Case cases[] = {
      {"binary byte", "/f\n\n/p\x01\n",
       u8"3行目にバイナリ・データを検出しました。", 1},
      {"binary byte in a comment", "# \xff\n/f\n",
       u8"1行目にバイナリ・データを検出しました。", 0},
      {"Ctrl-Z before the end", "/f\n\x1a/p\n",
       u8"2行目にバイナリ・データを検出しました。", 1},
      {"LF among CR LF", "/f\r\n; c\r\n\r\n/p\n/c\r\n",
       u8"4行目に異なる改行コードを検出しました。", 1},
      {"CR among LF", "\n\r/f\n", u8"2行目に異なる改行コードを検出しました。",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.console.err.clear();
    EXPECT_EQ(1, read(c.file));
    EXPECT_EQ(fatal(c.message), fake.console.err);
    // The lines above the damaged one have been applied, none below it.
    EXPECT_EQ(c.force, settings.force_convert);
    EXPECT_FALSE(settings.pause);
    settings = RunSettings();
  }
}

// Calls read_config directly, because read() would create the file first.
TEST_F(ReadConfigTest, NoFileMeansTheBuiltInSettings) {
  read_config(
      program_.c_str(), settings,
      ConfigSystem{fake.files, fake.memory, fake.process, fake.names.syntax()});
  EXPECT_FALSE(settings.force_convert);
  EXPECT_EQ(204801u, settings.line_buffer_size);
  EXPECT_EQ('/', settings.switch_char);
  EXPECT_EQ("", fake.console.err);
}

TEST_F(ReadConfigTest, ExhaustedMemory) {
  // The path copy, the line buffer and the name buffer.
  for (int skip = 0; skip < 3; ++skip) {
    SCOPED_TRACE(skip);
    // Lets `skip` allocations succeed and fails the one after them. All three come before any line
    // is applied, so /f must not take effect. A new allocation ahead of them would shift these
    // numbers.
    fake.fail(FAKE_ALLOCATE, skip, 1);
    fake.console.err.clear();
    EXPECT_EQ(1, read("/f\n"));
    EXPECT_EQ(cp932(u8"\n\a処理停止:メモリー不足\n"), fake.console.err);
    EXPECT_FALSE(settings.force_convert);
  }
  // The first skip list cannot be built: it is switched off.
  fake.fail(FAKE_ALLOCATE, 3, 1);
  // Running out of memory here is not fatal, unlike in the loop above: the reading goes on and the
  // /f below is still applied.
  EXPECT_EQ(-1, read("skip=exe\n/f\n"));
  EXPECT_FALSE(settings.use_skip_list);
  EXPECT_EQ("", skip_items());
  EXPECT_TRUE(settings.force_convert);
}

}  // namespace
