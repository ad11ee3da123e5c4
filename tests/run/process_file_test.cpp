// The per-file run: the checks in their order, the attribute handling of
// read-only files, and what each outcome prints.

#include "run/process_file.h"

#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "options/config.h"
#include "run/file_checks.h"
#include "support/cp932.h"
#include "support/fake_system.h"
#include "support/run_fixture.h"

namespace {

// Runs single files through the per-file step in a temporary directory, with fakes around the real
// file system that can inject failures. A test writes its files, sets the run's settings, calls
// process or process_in and compares the outcome, the text on the fake console and the bytes left
// on disk. The order of the checks is pinned by giving one file two reasons to be passed over or
// refused and seeing which message comes out. Tests that reach a file twice share one RunState
// between the calls, because that record carries what the run has already converted. The last test
// covers measuring the name column, which comes before processing.
const char kEuc[] = "\xA4\xA2\n";   // one EUC line
const char kSjis[] = "\x82\xA0\n";  // the same line in Shift JIS

// Logs every attribute change before doing it.
class AttributeLog : public FakeFiles {
 public:
  using FakeFiles::FakeFiles;
  // The value is recorded before the call is passed on, so a change that an injected fault makes
  // fail is in the log too.
  bool set_file_attributes(const char* path, uint32_t attributes) override {
    set_calls.push_back(attributes);
    return FakeFiles::set_file_attributes(path, attributes);
  }
  std::vector<uint32_t> set_calls;
};

// Names one '/' argument a file, as a system with '/' paths does.
class SlashNames : public FakeNames {
 public:
  using FakeNames::FakeNames;
  // Gives one '/' argument the standing of a file without needing such a file at the root. Other
  // arguments keep the answer of FakeNames.
  bool slash_argument_is_file(const char* argument) override {
    return strcmp(argument, "/named-file") == 0 ||
           FakeNames::slash_argument_is_file(argument);
  }
};

typedef FakeSystemWith<AttributeLog, SlashNames> AttributeLogSystem;

// The number handed to process is the width of the name column. Names shorter than it are padded
// with spaces, and longer ones are printed whole.
class ProcessFileTest : public RunFixture {
 protected:
  // Call it once per test: the array has room for just the extensions passed, while filling goes
  // on from the list's current count. Each copy gets one byte more than strlen for its terminator.
  void skip_list(std::vector<const char*> extensions) {
    SkipList& list = settings.skip_extensions;
    list.items = static_cast<char**>(malloc(extensions.size() * sizeof(char*)));
    for (const char* e : extensions) {
      list.items[list.count] = static_cast<char*>(malloc(strlen(e) + 1));
      strcpy(list.items[list.count++], e);
    }
  }

  // Asks the file system itself, not the fake's log, so it shows the state a file was really left
  // in.
  static bool owner_writable(const char* name) {
    namespace fs = std::filesystem;
    return (fs::status(name).permissions() & fs::perms::owner_write) !=
           fs::perms::none;
  }

  // GoogleTest builds a new fixture for every test, so the injected faults, the console text and
  // the attribute log start afresh.
  AttributeLogSystem fake;
};

TEST_F(ProcessFileTest, AbsolutePathIsConverted) {
  // An absolute path that names a file is converted, whatever its first
  // byte is on this system.
  const std::string absolute = (dir_ / "a.txt").string();
  write_file("a.txt", kEuc);
  // On a POSIX system the absolute path starts with this same character, so the path could be
  // mistaken for a switch.
  settings.switch_char = '/';
  EXPECT_EQ(OUTCOME_DONE, process(fake.platform, absolute.c_str(), 0));
  EXPECT_EQ(kSjis, read_file("a.txt"));
}

TEST_F(ProcessFileTest, NotFoundPrintsTheArgumentAsTyped) {
  // The name has 11 characters and the column 14, so three spaces come before the colon. The
  // second name has 19 for a column of 5 and is neither cut nor stripped of its directory.
  EXPECT_EQ(OUTCOME_FAILED, process(fake.platform, "missing.txt", 14));
  EXPECT_EQ(OUTCOME_FAILED, process(fake.platform, "nowhere/missing.txt", 5));
  EXPECT_EQ(cp932(u8"missing.txt   :存在せず\n"
                  u8"nowhere/missing.txt:存在せず\n"),
            fake.console.out);
}

TEST_F(ProcessFileTest, DirectoryIsPassedOverSilently) {
  std::filesystem::create_directory("d.txt");
  // Both flags are on so that the empty output can only come from the directory being passed over,
  // not from a message being hidden.
  settings.show_skipped = settings.show_unchanged = true;
  EXPECT_EQ(OUTCOME_NOT_PROCESSED, process(fake.platform, "d.txt", 8));
  EXPECT_EQ("", fake.console.out);
}

TEST_F(ProcessFileTest, UnreadableAttributesAreNotFoundWithTheDisplayName) {
  std::filesystem::create_directory("sub");
  write_file("sub/a.txt", kEuc);
  // The name still resolves and only the attribute query fails. The message therefore shows the
  // display name a.txt without its directory, unlike a name that was not found at all.
  fake.fail(FAKE_GET_ATTRIBUTES);
  EXPECT_EQ(OUTCOME_FAILED, process(fake.platform, "sub/a.txt", 5));
  EXPECT_EQ(cp932(u8"a.txt:存在せず\n"), fake.console.out);
  EXPECT_EQ(kEuc, read_file("sub/a.txt"));
}

TEST_F(ProcessFileTest, SkipList) {
  write_file("a.TXT", kEuc);
  // The match is with the second entry and ignores case: "txt" catches a.TXT.
  skip_list({"doc", "txt"});
  EXPECT_EQ(OUTCOME_NOT_PROCESSED, process(fake.platform, "a.TXT", 6));
  EXPECT_EQ("", fake.console.out);
  settings.show_skipped = true;
  EXPECT_EQ(OUTCOME_NOT_PROCESSED, process(fake.platform, "a.TXT", 6));
  EXPECT_EQ(cp932(u8"a.TXT :処理せず\n"), fake.console.out);
  EXPECT_EQ(kEuc, read_file("a.TXT"));

  fake.console.out.clear();
  // The list stays filled; switching off its use is enough to get the file converted.
  settings.use_skip_list = false;
  EXPECT_EQ(OUTCOME_DONE, process(fake.platform, "a.TXT", 6));
  EXPECT_EQ("a.TXT :1\n", fake.console.out);
  EXPECT_EQ(kSjis, read_file("a.TXT"));
}

TEST_F(ProcessFileTest, ExtensionOnlyInTheDirectoryIsNotSkipped) {
  std::filesystem::create_directory("dir.txt");
  write_file("dir.txt/file", kEuc);
  // The last dot of the path belongs to the directory, so the extension has to be looked for in
  // the final name alone.
  skip_list({"txt"});
  EXPECT_EQ(OUTCOME_DONE, process(fake.platform, "dir.txt/file", 0));
  EXPECT_EQ(kSjis, read_file("dir.txt/file"));
}

TEST_F(ProcessFileTest, InUse) {
  write_file("a.txt", kEuc);
  write_file("ro.txt", kEuc);
  make_read_only("ro.txt");
  // This fault stands for a sharing violation and holds for both files below. Since ro.txt would
  // also be refused as read-only, its message tells which check ran first.
  fake.fail(FAKE_OPEN_EXCLUSIVE);
  EXPECT_EQ(OUTCOME_FAILED, process(fake.platform, "a.txt", 6));
  // In use comes before read-only.
  EXPECT_EQ(OUTCOME_FAILED, process(fake.platform, "ro.txt", 6));
  EXPECT_EQ(cp932(u8"a.txt :オープン中\n"
                  u8"ro.txt:オープン中\n"),
            fake.console.out);
  EXPECT_EQ(kEuc, read_file("a.txt"));
}

// Where nothing comes between the in-use check and the pass, the pass reads
// through the handle the check opened (where the system keeps it); after
// the inquiry or making a read-only file writable it opens the file itself.
// Injected read failures reach either handle.
TEST_F(ProcessFileTest, ThePassOpensTheFileAgainOnlyAfterAStepBetween) {
  // POSIX keeps the check's descriptor; Windows closes its exclusive one.
  const int plain_opens =
      SystemPlatform().platform().names.syntax() == NAMES_POSIX ? 0 : 1;
  struct Row {
    const char* what;
    bool inquire;
    bool read_only;
    bool read_fails;
    int opens;  // of the pass
    FileOutcome outcome;
    // Looked for anywhere in the output, so it need not repeat the name column.
    std::string shown;
    const char* after;
  };
  const Row rows[] = {
      {"nothing between", 0, 0, 0, plain_opens, OUTCOME_DONE, "1\n", kSjis},
      {"nothing between, the read fails", 0, 0, 1, plain_opens, OUTCOME_FAILED,
       cp932(u8":アクセス不能\n"), kEuc},
      {"the inquiry between", 1, 0, 0, 1, OUTCOME_DONE, "1\n", kSjis},
      {"read-only made writable", 0, 1, 0, 1, OUTCOME_DONE, "1\n", kSjis},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new system per row starts the open count at zero and keeps the read fault of one row out
    // of the next.
    AttributeLogSystem row_fake;
    write_file("a.txt", kEuc);
    if (row.read_only) make_read_only("a.txt");
    settings.process_read_only = true;
    // Also new per row: with a shared record, a.txt could be taken for a file this run had already
    // converted and show 0 instead of 1.
    RunState run;
    run.name_column_width = 5;
    run.inquiring = row.inquire;
    row_fake.console.keys = "y";
    // Skipping 0 calls with a count of -1 fails every read of a.txt, whichever handle it goes
    // through.
    if (row.read_fails) row_fake.fail(FAKE_READ, 0, -1, "a.txt");
    FileStop stop;
    EXPECT_EQ(row.outcome, process_in(run, row_fake.platform, "a.txt", &stop));
    EXPECT_EQ(row.opens, row_fake.calls(FAKE_OPEN_READ));
    EXPECT_NE(std::string::npos, row_fake.console.out.find(row.shown));
    EXPECT_EQ(row.after, read_file("a.txt"));
    // The read-only row ends with the file read-only again; without this a write_file after it
    // could not replace the content.
    std::filesystem::permissions("a.txt", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
  }
}

TEST_F(ProcessFileTest, ReadOnlyOnTheSkipListIsSkipped) {
  write_file("ro.txt", kEuc);
  make_read_only("ro.txt");
  // Upper case in the list against lower case in the name. Processing read-only files is not
  // enabled, so "not processed" instead of a failure shows that the skip list is consulted before
  // the refusal.
  skip_list({"TXT"});
  settings.show_skipped = true;
  EXPECT_EQ(OUTCOME_NOT_PROCESSED, process(fake.platform, "ro.txt", 0));
  EXPECT_EQ(cp932(u8"ro.txt:処理せず\n"), fake.console.out);
}

TEST_F(ProcessFileTest, ReadOnlyIsRefused) {
  write_file("ro.txt", kEuc);
  make_read_only("ro.txt");
  EXPECT_EQ(OUTCOME_FAILED, process(fake.platform, "ro.txt", 8));
  EXPECT_EQ(cp932(u8"ro.txt  :書込禁止\n"), fake.console.out);
  EXPECT_EQ(kEuc, read_file("ro.txt"));
  // The refusal comes before any attempt to change the attributes.
  EXPECT_TRUE(fake.files.set_calls.empty());
}

TEST_F(ProcessFileTest, ReadOnlyIsConvertedAndMadeReadOnlyAgain) {
  write_file("ro.txt", kEuc);
  make_read_only("ro.txt");
  settings.process_read_only = true;
  EXPECT_EQ(OUTCOME_DONE, process(fake.platform, "ro.txt", 8));
  EXPECT_EQ("ro.txt  :1\n", fake.console.out);
  EXPECT_EQ(kSjis, read_file("ro.txt"));
  // One call makes the file writable and one puts the attributes back. The second is tested by its
  // read-only bit alone, so other bits may accompany it.
  ASSERT_EQ(2u, fake.files.set_calls.size());
  EXPECT_EQ(kAttributeNormal, fake.files.set_calls[0]);
  EXPECT_TRUE(fake.files.set_calls[1] & kAttributeReadOnly);
  EXPECT_FALSE(owner_writable("ro.txt"));
}

TEST_F(ProcessFileTest, ReadOnlyIsMadeReadOnlyAgainWhenItsPassEndsTheRun) {
  // The temporary file cannot be written, as on a full disk.
  write_file("ro.txt", kEuc);
  make_read_only("ro.txt");
  settings.process_read_only = true;
  // The name filter limits the fault to the temporary file; reading ro.txt still works.
  fake.fail(FAKE_WRITE, 0, -1, "morvelin");
  EXPECT_EQ(OUTCOME_STOPPED, process(fake.platform, "ro.txt", 8));
  EXPECT_EQ("", fake.console.out);
  EXPECT_EQ(cp932(u8"\n\a処理停止:ro.txt  :作業用一時ファイル出力失敗\n"),
            fake.console.err);
  EXPECT_EQ(kEuc, read_file("ro.txt"));
  // The attributes must be put back on the path that stops the run as well, and the listing below
  // shows that no temporary file stays behind.
  EXPECT_FALSE(owner_writable("ro.txt"));
  EXPECT_EQ("ro.txt", list_dir());
}

TEST_F(ProcessFileTest, ReadOnlyOnlyReportedKeepsItsAttributes) {
  // The result of the real run, with /o and without; the file is read as
  // it is, never made writable.
  write_file("ro.txt", kEuc);
  make_read_only("ro.txt");
  settings.report_only = true;
  // Reporting alone does not lift the refusal: the first call fails just as a real run would, and
  // the second passes once read-only files are allowed.
  EXPECT_EQ(OUTCOME_FAILED, process(fake.platform, "ro.txt", 8));
  settings.process_read_only = true;
  EXPECT_EQ(OUTCOME_DONE, process(fake.platform, "ro.txt", 8));
  EXPECT_EQ(cp932(u8"ro.txt  :書込禁止\nro.txt  :1\n"), fake.console.out);
  EXPECT_TRUE(fake.files.set_calls.empty());
  EXPECT_EQ(kEuc, read_file("ro.txt"));
  EXPECT_FALSE(owner_writable("ro.txt"));
}

// Removes the file before its attributes are put back: the system's own
// call then meets no file.
class GoneBeforeRestore : public AttributeLog {
 public:
  using AttributeLog::AttributeLog;
  bool set_file_attributes(const char* path, uint32_t attributes) override {
    // The log is still empty at the first call, which makes the file writable, so the removal
    // happens at the second, the restore.
    if (!set_calls.empty()) std::filesystem::remove(path);
    return AttributeLog::set_file_attributes(path, attributes);
  }
};

TEST_F(ProcessFileTest, RestoreFailure) {
  settings.process_read_only = true;
  {
    SCOPED_TRACE("the restore fails");
    write_file("ro.txt", kEuc);
    make_read_only("ro.txt");
    fake.fail(FAKE_SET_ATTRIBUTES, 1);  // from the second call on
    // The conversion succeeded and its line is printed, yet the outcome is a failure. The
    // converted text is kept and the file stays writable.
    EXPECT_EQ(OUTCOME_FAILED, process(fake.platform, "ro.txt", 8));
    EXPECT_EQ(cp932(u8"ro.txt  :1\nro.txt  :属性復帰失敗\n"), fake.console.out);
    EXPECT_EQ(kSjis, read_file("ro.txt"));
    EXPECT_TRUE(owner_writable("ro.txt"));
  }
  {
    SCOPED_TRACE("the file is gone before the restore");
    write_file("gone.txt", kEuc);
    make_read_only("gone.txt");
    // No fault is injected here; the restore fails because the path no longer exists.
    FakeSystemWith<GoneBeforeRestore> gone;
    EXPECT_EQ(OUTCOME_FAILED, process(gone.platform, "gone.txt", 8));
    EXPECT_EQ(cp932(u8"gone.txt:1\ngone.txt:属性復帰失敗\n"), gone.console.out);
    EXPECT_FALSE(exists("gone.txt"));
  }
}

TEST_F(ProcessFileTest, PassResults) {
  write_file("same.txt", "abc\n");
  write_file("bin.txt", "a\n\x01\n");
  EXPECT_EQ(OUTCOME_DONE, process(fake.platform, "same.txt", 8));
  EXPECT_EQ("", fake.console.out);  // unchanged files are not shown by default
  settings.show_unchanged = true;
  EXPECT_EQ(OUTCOME_DONE, process(fake.platform, "same.txt", 8));
  EXPECT_EQ(OUTCOME_FAILED, process(fake.platform, "bin.txt", 8));
  EXPECT_EQ(cp932(u8"same.txt:0\nbin.txt :第2行バイナリ検出\n"),
            fake.console.out);
}

TEST_F(ProcessFileTest, ShowFlagsOffLeaveTheOutcomes) {
  // The flags govern the printed lines only: the outcomes are the usual ones and a.txt is still
  // converted.
  settings.show_converted = settings.show_unchanged = false;
  settings.show_skipped = settings.show_errors = false;
  write_file("a.txt", kEuc);
  write_file("ro.txt", kEuc);
  make_read_only("ro.txt");
  EXPECT_EQ(OUTCOME_DONE, process(fake.platform, "a.txt", 8));
  EXPECT_EQ(OUTCOME_FAILED, process(fake.platform, "missing.txt", 8));
  EXPECT_EQ(OUTCOME_FAILED, process(fake.platform, "ro.txt", 8));
  EXPECT_EQ("", fake.console.out);
  EXPECT_EQ(kSjis, read_file("a.txt"));
}

// A file converted earlier in the run needs no change when an argument
// reaches it again, as a real run and one that only reports both find.
TEST_F(ProcessFileTest, FileReachedAgainNeedsNoChange) {
  struct Row {
    const char* what;
    bool report_only;
    bool read_only;
  };
  const Row rows[] = {
      {"converted", false, false},
      {"only reported", true, false},
      {"read-only, with /o", false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    write_file("a.txt", kEuc);
    if (row.read_only) make_read_only("a.txt");
    settings.process_read_only = true;
    settings.report_only = row.report_only;
    settings.show_unchanged = true;
    AttributeLogSystem row_fake;
    // One record serves both reaches; a new one for each would forget the first.
    RunState run;
    run.name_column_width = 5;
    for (int reach = 0; reach < 2; ++reach) {
      FileStop stop;
      EXPECT_EQ(OUTCOME_DONE,
                process_in(run, row_fake.platform, "a.txt", &stop));
    }
    // In the row that only reports, the file on disk is still EUC at the second reach, so the 0
    // has to come from the run's record and not from the content.
    EXPECT_EQ("a.txt:1\na.txt:0\n", row_fake.console.out);
    EXPECT_EQ(row.report_only ? kEuc : kSjis, read_file("a.txt"));
    EXPECT_EQ(row.read_only, !owner_writable("a.txt"));
    EXPECT_EQ("a.txt", list_dir());
    std::filesystem::permissions("a.txt", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
  }
}

TEST_F(ProcessFileTest, NoMemoryToKnowAConvertedFileAgainIsFatal) {
  write_file("a.txt", kEuc);
  fake.fail(FAKE_ALLOCATE, 3, 1);  // after the long name, its copy, the
                                   // display name
  EXPECT_EQ(OUTCOME_STOPPED, process(fake.platform, "a.txt", 8));
  // Memory runs out after the pass, so the result line is out and the file is converted although
  // the run stops.
  EXPECT_EQ("a.txt   :1\n", fake.console.out);
  EXPECT_EQ(cp932(u8"\n\a処理停止:メモリー不足\n"), fake.console.err);
  EXPECT_EQ(kSjis, read_file("a.txt"));
}

// A failure that stops the run while the file is written names the file,
// padded to the column, as the entry prints it.
TEST_F(ProcessFileTest, StopInThePassNamesTheFile) {
  write_file("a.txt", kEuc);
  fake.fail(FAKE_WRITE, 0, -1, "morvelin");
  EXPECT_EQ(OUTCOME_STOPPED, process(fake.platform, "a.txt", 8));
  EXPECT_EQ("", fake.console.out);
  EXPECT_EQ(cp932(u8"\n\a処理停止:a.txt   :作業用一時ファイル出力失敗\n"),
            fake.console.err);
  EXPECT_EQ(kEuc, read_file("a.txt"));
  EXPECT_EQ("a.txt", list_dir());
}

TEST_F(ProcessFileTest, NoMemoryForTheDisplayNameIsFatal) {
  write_file("a.txt", kEuc);
  fake.fail(FAKE_ALLOCATE, 2, 1);  // after the long name and its copy
  EXPECT_EQ(OUTCOME_STOPPED, process(fake.platform, "a.txt", 8));
  EXPECT_EQ(cp932(u8"\n\a処理停止:メモリー不足\n"), fake.console.err);
  // Here the failure comes before the pass, so the file is untouched.
  EXPECT_EQ(kEuc, read_file("a.txt"));
}

// The width is the length of the longest file argument as typed, directory included:
// "sub/long-name.txt" gives 17. A missing file counts too, while '-' arguments and '/' switches do
// not, which leaves "ab" with 2 and a list of switches with 0.
TEST_F(ProcessFileTest, NameColumnWidth) {
  std::filesystem::create_directory("sub");
  write_file("sub/long-name.txt", "x");
  struct Case {
    std::vector<std::string> arguments;
    int width;
  } cases[] = {
      {{"sub/long-name.txt", "a"}, 17},
      {{"a", "missing-argument"}, 16},
      {{"-a-much-longer-argument", "/another-long-switch", "ab"}, 2},
      {{"-x", "/y"}, 0},
      {{"/named-file", "a"}, 11},
      {{(dir_ / "sub/long-name.txt").string(), "a"},
       static_cast<int>((dir_ / "sub/long-name.txt").string().size())},
  };
  for (const Case& c : cases) {
    // Element 0 is the command name and must not be measured: its 8 characters would show in the
    // rows that expect 2 and 0.
    std::vector<char*> argv = {const_cast<char*>("morvelin")};
    for (const std::string& a : c.arguments)
      argv.push_back(const_cast<char*>(a.c_str()));
    SCOPED_TRACE(c.arguments[0]);
    EXPECT_EQ(c.width, measure_name_column(static_cast<int>(argv.size()),
                                           argv.data(), fake.platform));
  }
}

}  // namespace
