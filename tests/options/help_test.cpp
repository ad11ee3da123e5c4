// The help screen: its pages and page breaks, the command name, the build
// date and the report of the configuration file.

#include "options/help.h"
#include "options/settings_report.h"

#include <stdlib.h>
#include <string.h>

#include <string>

#include "gtest/gtest.h"
#include "options/config.h"
#include "options/settings.h"
#include "options/skip_list.h"
#include "run/run_error.h"
#include "support/cp932.h"
#include "support/fake_system.h"
#include "support/temp_dir.h"

namespace {

// Under Windows syntax both '\\' and '/' separate, and the name is what follows the last of them.
// Only ".exe" is removed, in any mix of case: "morvelin.com" stays whole, and so does "exe", which
// has no dot. The result is allocated and the caller frees it.
TEST(CommandName, FileNamePartWithoutExe) {
  FakeSystem fake;
  fake.names.name_syntax = NAMES_WIN32;
  struct Case {
    const char* path;
    const char* name;
  };
  const Case cases[] = {
      {"C:\\tools\\morvelin.exe", "morvelin"},
      {"C:\\TOOLS\\MORVELIN.EXE", "MORVELIN"},
      {"/usr/local/bin/morvelin", "morvelin"},
      {"/morvelin", "morvelin"},
      {"morvelin.Exe", "morvelin"},
      {"C:\\tools\\morvelin.com", "morvelin.com"},
      {"exe", "exe"},
      {"", ""},
      // Names are UTF-8: ¥ is a character, no separator.
      {"C:\\\xC2\xA5\\morvelin.exe", "morvelin"},
      {"C:\\tools\\x\xC2\xA5.exe", "x\xC2\xA5"},
      {"\\\\server\\share\\m.exe", "m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    char* name = command_name(c.path, fake.memory, fake.names.syntax());
    EXPECT_STREQ(c.name, name);
    free(name);
  }
  // In a POSIX name '\' is a byte of the name.
  fake.names.name_syntax = NAMES_POSIX;
  char* name =
      command_name("/opt/a\\b/x\\morvelin", fake.memory, fake.names.syntax());
  // Only '/' separates here, so the name starts after the last '/' and keeps its backslash.
  EXPECT_STREQ("x\\morvelin", name);
  free(name);
}

// The input has the layout of __DATE__, where a day below 10 is padded with a space; that space
// must come out as a zero, "Jan  5 2026" giving "2026-01-05". A month name that is not recognised
// gives month 13.
TEST(BuildDate, FromTheCompilerDate) {
  EXPECT_STREQ("2002-12-10", format_build_date("Dec 10 2002").text);
  EXPECT_STREQ("2026-01-05", format_build_date("Jan  5 2026").text);
  EXPECT_STREQ("2000-13-01", format_build_date("Xyz  1 2000").text);
  std::string date = build_date().text;
  // Stops the test on a wrong length, since the lines below index positions 4 and 7.
  ASSERT_EQ(10u, date.size()) << date;
  EXPECT_EQ('-', date[4]);
  EXPECT_EQ('-', date[7]);
  // Comparing as strings is enough, because both years have four digits.
  EXPECT_GE(date.substr(0, 4), "2025");
}

// White space with other text after it counts as inside, even at the very start as in " /f". Only
// when all of it stands at the end is the result QUOTES_FOR_END. Tabs and vertical tabs count like
// blanks.
TEST(NeedsQuotes, WhiteSpaceInsideAndAtTheEnd) {
  struct Case {
    const char* text;
    QuoteNeed result;
  };
  const Case cases[] = {
      {"/f", QUOTES_NONE},          {"/l 500K", QUOTES_FOR_INSIDE},
      {"/v ", QUOTES_FOR_END},      {"/v\t\t", QUOTES_FOR_END},
      {" /f", QUOTES_FOR_INSIDE},   {"", QUOTES_NONE},
      {"/a\vb", QUOTES_FOR_INSIDE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.result, needs_quotes(c.text));
  }
}

class HelpTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    program_ = (dir_ / "morvelin").string();
    // Time runs fast, so the pause between two prompts takes none.
    fake.console.use_clock(FakeClock::racing());
  }
  // Shows the help as the entry does: it prints what stopped the help,
  // if anything, and ends with 1. Returns the fault show_help gave.
  ConfigFault help() {
    ConfigError error =
        show_help(program_.c_str(), settings, fake.console,
                  ConfigSystem{fake.files, fake.memory, fake.process,
                               fake.names.syntax()});
    ConfigFault fault = error.fault;
    // Called after a successful help as well, where it must print nothing;
    // EightPagesWithSevenPrompts relies on that when it expects an empty err.
    print_config_error(error, fake.console);
    return fault;
  }

  // The report's output for the configuration file `bytes`.
  std::string listed(const std::string& bytes, unsigned char switch_char) {
    write_file("morvelin.cfg", bytes);
    fake.console.out.clear();
    unsigned long line = 0;
    EXPECT_EQ(CONFIG_OK, list_config_switches(
                             "morvelin.cfg", switch_char, &line, fake.console,
                             ConfigSystem{fake.files, fake.memory, fake.process,
                                          fake.names.syntax()}));
    return fake.console.out;
  }

  FakeSystem fake;
  std::string program_;

  // Holds the defaults unless a test calls read_config first. The help takes the skip list and the
  // switch character from here, but lists the switch lines from the file itself.
  RunSettings settings;
};

TEST_F(HelpTest, SwitchLinesOfTheFile) {
  struct Case {
    const char* file;
    unsigned char switch_char;
    const char* out;
  };
  // Each line is printed without its indentation and comment, and quoted if white space remains
  // inside: "  /l 500K ; size" becomes "/l 500K" in quotes. Lines that are not switches, such as
  // "foo", are left out. With 's' as the switch character, "skip=x" and "switch=s" also begin with
  // it but must still count as keyword lines. The newline at the end comes even when nothing was
  // listed.
  const Case cases[] = {
      {"/f\n/l 500K\n", '/', "/f \"/l 500K\"\n"},
      {"  /l 500K ; size\n/f\n", '/', "\"/l 500K\" /f\n"},
      {"skip=exe\nswitch=-\n-p\n/c\n", '-', "-p /c\n"},
      {"-p\n/c\n", '/', "/c\n"},
      {"skip=x\nswitch=s\ns/p\n", 's', "s/p\n"},
      {"; nothing\nfoo\n", '/', "\n"},
      {"switch=\n/p\n", '\0', "/p\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(c.out, listed(c.file, c.switch_char));
  }
  fake.console.out.clear();
  unsigned long line = 0;
  // A missing file is no fault: the report says so in its output and returns CONFIG_OK.
  EXPECT_EQ(CONFIG_OK, list_config_switches(
                           "missing.cfg", '/', &line, fake.console,
                           ConfigSystem{fake.files, fake.memory, fake.process,
                                        fake.names.syntax()}));
  EXPECT_EQ(cp932(u8"設定ファイルが存在しません。\n"), fake.console.out);
}

TEST_F(HelpTest, DamagedFileEndsTheReportAfterItsLine) {
  write_file("morvelin.cfg", "/f\n/p\r\n");
  ConfigError error;
  // This call supplies only the fault and the line number. The message also needs a path, which
  // the test therefore sets by hand below.
  error.fault = list_config_switches(
      "morvelin.cfg", '/', &error.line, fake.console,
      ConfigSystem{fake.files, fake.memory, fake.process, fake.names.syntax()});
  EXPECT_EQ(CONFIG_MIXED_NEWLINE, error.fault);
  EXPECT_EQ("/f\n", fake.console.out);
  // The entry's message for it.
  error.path.text = strdup("morvelin.cfg");
  print_config_error(error, fake.console);
  EXPECT_EQ(cp932(u8"\n\a処理停止:設定ファイル\"morvelin.cfg\"が異常です。"
                  u8"2行目に異なる改行コードを検出しました。\n"),
            fake.console.err);
}

TEST_F(HelpTest, SkipList) {
  list_skip_extensions(settings.skip_extensions, fake.console);
  EXPECT_EQ("\n", fake.console.out);
  add_skip_items(settings.skip_extensions, "exe, com", fake.memory);
  // A lone comma adds one empty item, so the list is exe, com and "". The last comma of the
  // expected "exe,com," is the separator before that empty item.
  add_skip_items(settings.skip_extensions, ",", fake.memory);
  // The list is shown whether or not it is in use.
  settings.use_skip_list = false;
  fake.console.out.clear();
  list_skip_extensions(settings.skip_extensions, fake.console);
  EXPECT_EQ("exe,com,\n", fake.console.out);
}

// The first lines of each page, in order, when every prompt is answered.
TEST_F(HelpTest, EightPagesWithSevenPrompts) {
  // The prompts need a window height; with 0 rows there are none, as the next test shows. Eight
  // pages have seven breaks, so there is one 'c' for each.
  fake.console.window_rows = 25;
  fake.console.keys = "ccccccc";
  EXPECT_EQ(CONFIG_OK, help());
  // The prompt as it stands in the output, including its removal: a carriage return, blanks over
  // the text, and another carriage return.
  const std::string prompt = "(Continue,/All/Quit)\r                    \r";
  const std::string page_starts[] = {
      cp932(u8"EUC→シフトJIS変換コマンド  EUC to Shift JIS conversion command\n"
            u8"morvelin Ver 1.06  "),
      cp932(u8"\n/u  ;[OFF]  UTF-8検出モード  Utf-8\n"),
      cp932(u8"\n/i  ;[ON ]  各ファイル問合モード  Inquiry\n"),
      cp932(u8"\n【解説】\n"),
      cp932(u8"\n【注意】\n"),
      cp932(u8"・バイナリ検出モード"),
      cp932(u8"\n【設定ファイル】\n"),
      cp932(u8"\n【使用例】\nmorvelin test.html …… test.html を処理\n"),
  };
  // Where the current page must begin. Searching from `at` and expecting `at` itself means that
  // the page follows the previous prompt with nothing in between.
  size_t at = 0;
  for (int page = 0; page < 8; ++page) {
    SCOPED_TRACE(page + 1);
    EXPECT_EQ(at, fake.console.out.find(page_starts[page], at));
    if (page == 7) break;
    size_t next = fake.console.out.find(prompt, at);
    // Has to stop the test, because adding the prompt's size to npos would wrap round to a small,
    // meaningless position.
    ASSERT_NE(std::string::npos, next);
    at = next + prompt.size();
  }
  EXPECT_EQ(std::string::npos, fake.console.out.find(prompt, at));
  const std::string last = cp932(u8"morvelin /? …… 使用方法説明\n");
  // The last occurrence must lie exactly its own length before the end, so nothing is printed
  // after this line.
  EXPECT_EQ(fake.console.out.size() - last.size(),
            fake.console.out.rfind(last));
  EXPECT_EQ("", fake.console.err);
}

TEST_F(HelpTest, QuitAllAndRedirectedOutput) {
  struct Case {
    int rows;
    const char* keys;
    int prompts;
    bool last_page;
  };
  // With "cq" the first prompt is continued and the second one quits, giving two prompts and no
  // last page. Quitting is a normal end, so help() must still return CONFIG_OK.
  const Case cases[] = {
      {25, "cq", 2, false},  // Quit at the second prompt
      {25, "a", 1, true},    // All: no further prompt
      {0, "", 0, true},      // redirected: no prompt at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    fake.console.out.clear();
    fake.console.window_rows = c.rows;
    fake.console.keys = c.keys;
    EXPECT_EQ(CONFIG_OK, help());
    int prompts = 0;
    // The search text ends at the first carriage return, so each prompt is counted once; ++at
    // moves past the start of a match before the next search.
    for (size_t at = 0; (at = fake.console.out.find("(Continue,/All/Quit)\r",
                                                    at)) != std::string::npos;
         ++at)
      ++prompts;
    EXPECT_EQ(c.prompts, prompts);
    EXPECT_EQ(c.last_page, fake.console.out.find(cp932(u8"【使用例】")) !=
                               std::string::npos);
  }
}

TEST_F(HelpTest, SettingsReport) {
  write_file("morvelin.cfg", "/f\n/l 500K\nskip=exe, com\n");
  // Must come before help(), because the skip list and the switch character in the report come
  // from settings.
  read_config(
      program_.c_str(), settings,
      ConfigSystem{fake.files, fake.memory, fake.process, fake.names.syntax()});
  EXPECT_EQ(CONFIG_OK, help());
  // The expected text runs on into the heading of the next page, so it also fixes the end of the
  // report. The line with the blank in it appears in quotes, and "exe, com" has lost its space.
  const std::string report = cp932(u8"\n・設定ファイル=") + program_ +
                             cp932(
                                 u8".cfg\n"
                                 u8"・現在設定=/f \"/l 500K\"\n"
                                 u8"・処理抑制拡張子=exe,com\n"
                                 u8"・スイッチ文字= / のみが使用可能。\n"
                                 u8"\n【使用例】\n");
  EXPECT_NE(std::string::npos, fake.console.out.find(report))
      << fake.console.out;
}

TEST_F(HelpTest, SwitchCharacterLines) {
  struct Case {
    const char* file;
    std::string lines;
  };
  // For '-' the report adds a line saying that options must be separated by blanks, because '-'
  // begins a switch but does not end the one before it. An empty switch= reads the same as having
  // no second character.
  const Case cases[] = {
      {"switch=-\n",
       cp932(u8"・処理抑制拡張子=\n"
             u8"  スイッチ文字は / の他 - が使用可能に設定されています。\n"
             u8"  /s/p と -s -p は意味が同じになります。\n"
             u8"  -スイッチではオプションの区切に空白が必須です。\n")},
      {"switch=+\n",
       cp932(u8"  スイッチ文字は / の他 + が使用可能に設定されています。\n"
             u8"  /s/p と +s +p は意味が同じになります。\n")},
      // With no second character only '/' starts a switch.
      {"switch=\n", cp932(u8"・スイッチ文字= / のみが使用可能。\n")},
      {"", cp932(u8"・現在設定=\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    settings = RunSettings();
    write_file("morvelin.cfg", c.file);
    read_config(program_.c_str(), settings,
                ConfigSystem{fake.files, fake.memory, fake.process,
                             fake.names.syntax()});
    fake.console.out.clear();
    EXPECT_EQ(CONFIG_OK, help());
    EXPECT_NE(std::string::npos, fake.console.out.find(c.lines))
        << fake.console.out;
  }
  // settings keeps what the last row left in it, yet the report now says that the file does not
  // exist, since it looks for the file again.
  std::filesystem::remove("morvelin.cfg");
  fake.console.out.clear();
  EXPECT_EQ(CONFIG_OK, help());
  EXPECT_NE(std::string::npos,
            fake.console.out.find(
                cp932(u8"・現在設定=設定ファイルが存在しません。\n")));
}

TEST_F(HelpTest, CommandNameInUsageAndExamples) {
  fake.names.name_syntax = NAMES_WIN32;
  // Windows syntax is needed for this path to be split at its backslashes. The name mv2 then has
  // to reach the usage line, the examples and the configuration path.
  program_ = "C:\\tools\\mv2.exe";
  EXPECT_EQ(CONFIG_OK, help());
  EXPECT_NE(std::string::npos,
            fake.console.out.find(
                cp932(u8"\nmv2 ［△ オプション群］□ ファイル名…\n")));
  EXPECT_NE(std::string::npos,
            fake.console.out.find(cp932(u8"\n  「mv2 *.TXT」を実行すると")));
  EXPECT_NE(std::string::npos,
            fake.console.out.find(cp932(u8"\nmv2 * /L500K …… ")));
  EXPECT_NE(std::string::npos,
            fake.console.out.find(cp932(
                u8"「morvelin数字列.$$$」")));  // the temporary files' prefix
  EXPECT_NE(
      std::string::npos,
      fake.console.out.find(cp932(u8"・設定ファイル=C:\\tools\\mv2.cfg\n")));

  // An empty program path gives no name to show, so the usage line falls back to "morvelin".
  program_ = "";
  fake.console.out.clear();
  EXPECT_EQ(CONFIG_OK, help());
  EXPECT_NE(std::string::npos,
            fake.console.out.find(
                cp932(u8"\nmorvelin ［△ オプション群］□ ファイル名…\n")));
}

// Where '/' also begins absolute paths, the switch page says which such
// arguments are file names, and where the long options are taken it names
// them; on Windows every '/' argument is a switch and "--help" a file.
TEST_F(HelpTest, AbsolutePathsAndLongOptionsOnTheSwitchPage) {
  const std::string help_line =
      cp932(u8"\n/?, /help ;使用方法説明（設定ファイルに登録不可） HELP\n");
  const std::string absolute_paths = cp932(
      u8"/<パス>    ;/ で始まる引数は、通常ファイルが存在するとき、または\n"
      u8"           ;2つ目の / を含み最初の部分が / 直下のディレクトリのとき\n"
      u8"           ;ファイル名（例 "
      u8"/tmp/x/a.txt）、それ以外はスイッチ（/bin）\n");
  const std::string long_options = cp932(
      u8"--help     ;/? と同じ（終了コード 0）\n"
      u8"--version  ;名前と版数を表示して終了（終了コード 0）\n"
      u8"--         ;これより後の引数はすべてファイル名\n");
  const std::string exit_codes = cp932(u8"\n【終了コード】\n");
  fake.names.name_syntax = NAMES_POSIX;
  fake.process.long_options_taken = true;
  EXPECT_EQ(CONFIG_OK, help());
  // The pieces are searched for as one string, which also checks their order and that nothing
  // stands between them.
  EXPECT_NE(std::string::npos,
            fake.console.out.find(help_line + absolute_paths + long_options +
                                  exit_codes));
  fake.names.name_syntax = NAMES_WIN32;
  fake.process.long_options_taken = false;
  // Without this the searches for absent text below would find the output of the first run.
  fake.console.out.clear();
  EXPECT_EQ(CONFIG_OK, help());
  EXPECT_NE(std::string::npos, fake.console.out.find(help_line + exit_codes));
  EXPECT_EQ(std::string::npos, fake.console.out.find(cp932(u8"/<パス>")));
  EXPECT_EQ(std::string::npos, fake.console.out.find("--help"));
}

}  // namespace
