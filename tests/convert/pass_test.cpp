#include "convert/pass.h"

#include <chrono>
#include <filesystem>
#include <string>

#include "convert/line_reader.h"
#include "convert/pass_fixture.h"
#include "gtest/gtest.h"
#include "options/settings.h"
#include "stream/write_behind.h"
#include "support/cp932.h"
#include "support/fake_system.h"
#include "support/language_samples.h"

using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

// EUC "あ" and "い", and what they become.
const std::string kEucA = "\xA4\xA2";
const std::string kEucI = "\xA4\xA4";
const std::string kSjisA = "\x82\xA0";
const std::string kSjisI = "\x82\xA2";

enum Switch { PLAIN = 1, NEWLINE_CHECK = 2, FORCE = 4 };

struct Case {
  const char* name;
  std::string in;
  int switches;
  PassResult result;
  std::string out;  // the file afterwards; "=" for unchanged
};

const uint32_t kSize = PassTest::kLineBufferSize;
const std::string kLongest(kSize - 1, 'x');  // the longest line accepted

// A stray 0x80 in a line before a thousand lines that convert, and what
// they become.
const std::string kStray = "x\x80y\n";
std::string thousand_lines(const std::string& a, const std::string& i) {
  std::string lines;
  for (int n = 0; n < 1000; ++n) lines += a + "z" + i + "\n";
  return lines;
}
const std::string kEucLines = thousand_lines(kEucA, kEucI);
const std::string kSjisLines = thousand_lines(kSjisA, kSjisI);

const Case kCases[] = {
    {"empty file", "", 0, converted(0), "="},
    {"no EUC, last line open", "abc\r\nx", 0, converted(0), "="},
    {"no EUC, final 0x1A", "abc\n\x1A", 0, converted(0), "="},
    {"two converted lines", kEucA + "\n" + kEucI + "\n", 0, converted(2),
     kSjisA + "\n" + kSjisI + "\n"},
    {"each line keeps its newline", kEucA + "\r\nb\nc\rd\n", 0, converted(1),
     kSjisA + "\r\nb\nc\rd\n"},
    {"last line borrows the newline before it", kEucA + "\r\nb\nc\rd", 0,
     converted(1), kSjisA + "\r\nb\nc\rd\r"},
    {"single line without newline gets none", kEucA, 0, converted(1), kSjisA},
    {"0x1A ending a converted file is dropped", kEucA + "\n\x1A", 0,
     converted(1), kSjisA + "\n"},
    {"0x1A right after the last line", kEucA + "\x1A", 0, converted(1), kSjisA},
    {"0x1A inside, checked",
     kEucA + "\nab\x1A"
             "c\n",
     0, refused(PASS_BINARY, 2), "="},
    {"0x1A inside, plain",
     kEucA + "\nab\x1A"
             "c\n",
     PLAIN, converted(1),
     kSjisA + "\nab\x1A"
              "c\n"},
    {"binary byte in line 5", kEucA + "\nb\nc\nd\ne\x01\n", 0,
     refused(PASS_BINARY, 5), "="},
    {"binary byte, plain", kEucA + "\nb\x01\n", PLAIN, converted(1),
     kSjisA + "\nb\x01\n"},
    {"binary byte beyond the too-long point",
     kEucA + "\nb\nc\nd\n" + kLongest + "yy\x7Fz\n", 0, refused(PASS_BINARY, 5),
     "="},
    {"CR at the very end", kEucA + "\r", 0, converted(1), kSjisA + "\r"},
    {"CR CR", kEucA + "\r\r", 0, converted(1), kSjisA + "\r\r"},
    {"NUL bytes carried through", kEucA + "\0"s + kEucI + "\0z\n"s, 0,
     converted(1), kSjisA + "\0"s + kSjisI + "\0z\n"s},
    {"mixed newline found at line 3", "a\r\nb\r\nc\n", NEWLINE_CHECK,
     refused(PASS_MIXED_NEWLINE, 3), "="},
    {"mixed newline after a converted line", kEucA + "\r\nb\n", NEWLINE_CHECK,
     refused(PASS_MIXED_NEWLINE, 2), "="},
    {"open last line is not another kind", kEucA + "\r\nb\r\nc", NEWLINE_CHECK,
     converted(1), kSjisA + "\r\nb\r\nc\r\n"},
    {"mixed newlines pass without the check", kEucA + "\r\nb\nc\r", 0,
     converted(1), kSjisA + "\r\nb\nc\r"},
    {"Shift JIS in line 2", "abc\n\x8E\xB1\n", 0, refused(PASS_SHIFT_JIS, 2),
     "="},
    {"Shift JIS converted when forced", "abc\n\x8E\xB1\n", FORCE, converted(1),
     "abc\n\xB1\n"},
    {"three-byte character after converted lines",
     kEucA + "\n" + kEucI + "\x8F\xB0\xA1\n", FORCE,
     refused(PASS_THREE_BYTE, 2), "="},
    // Converted as EUC up to the end, then found to be UTF-8: "café" and
    // "あ" in UTF-8.
    {"UTF-8 decided at the end", "caf\xC3\xA9\nx\xE3\x81\x82\n", FORCE,
     refused(PASS_UTF8, 1), "="},
    // Converted up to the end, then judged by the language of the text.
    {"Korean", "x\n"s + kKoreanSentence + "\n", 0, refused(PASS_EUC_KR), "="},
    {"Chinese", "x\n"s + kChineseSentence, 0, refused(PASS_GB2312), "="},
    // Each line counts once, and refusals name their own line, wherever
    // the stray byte stands.
    {"stray 0x80 first, forced", kStray + kEucLines, FORCE, converted(1000),
     kStray + kSjisLines},
    {"stray 0x80 first", kStray + kEucLines, 0, refused(PASS_NOT_EUC, 1), "="},
    {"stray 0x80 after the lines", kEucLines + kStray, 0,
     refused(PASS_NOT_EUC, 1001), "="},
    {"stray 0x80 first, forced, binary byte last",
     kStray + kEucLines + "\x01\n", FORCE, refused(PASS_BINARY, 1002), "="},
    {"longest line accepted", kEucA + kLongest.substr(2) + "\n", 0,
     converted(1), kSjisA + kLongest.substr(2) + "\n"},
    {"one byte more is too long", kEucA + "\n" + kLongest + "x\n", 0,
     refused(PASS_LINE_TOO_LONG, kSize), "="},
    {"too long at the end of the file", kEucA + "\n" + kLongest + "xyz", 0,
     refused(PASS_LINE_TOO_LONG, kSize + 2), "="},
};

// The calls that write to a file or change what the system keeps about it.
const FakeOp kWritingOps[] = {
    FAKE_CREATE_NEW,          FAKE_WRITE,          FAKE_COPY,
    FAKE_START_FLUSH,         FAKE_DROP_CACHED,    FAKE_REMOVE,
    FAKE_PREPARE_REPLACEMENT, FAKE_SET_TIMES,      FAKE_REPLACE,
    FAKE_WRITE_BACK,          FAKE_SET_ATTRIBUTES,
};

// Only reporting, a pass gives the result of the conversion, and makes
// none of the calls that write.
TEST_F(PassTest, ResultsReportNumbersAndFiles) {
  for (int report_only : {0, 1}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.name + std::string(report_only ? ", report only" : ""));
      write_file("f.txt", c.in);
      settings = RunSettings();
      settings.line_buffer_size = kSize;
      if (c.switches & PLAIN) settings.binary_check = 0;
      settings.newline_check = (c.switches & NEWLINE_CHECK) != 0;
      settings.force_convert = (c.switches & FORCE) != 0;
      settings.report_only = report_only;
      FakeSystem fake;
      EXPECT_EQ(c.result, run(fake.platform));
      EXPECT_EQ(c.out == "=" || report_only ? c.in : c.out, read_file("f.txt"));
      EXPECT_EQ("f.txt", list_dir());  // no temporary file is left
      if (report_only) {
        for (FakeOp op : kWritingOps) EXPECT_EQ(0, fake.calls(op)) << op;
      }
    }
  }
}

TEST_F(PassTest, ReportOnlyOverBlocksAndAfterAnUnchangedStart) {
  // The block converter's lines, the first change after more than a read
  // block, and a refusal after it, which the count must not hide.
  std::string plain;
  while (plain.size() < 300 * 1024) plain += "unchanged line\r\n";
  std::string in = plain;
  long lines = 0;
  for (; in.size() < 2 * plain.size(); ++lines) in += kEucA + "0123456789\r\n";
  struct Row {
    const char* what;
    std::string text;
    PassResult result;
  };
  const Row rows[] = {
      {"converted", in, converted(lines)},
      {"refused after the changes", in + "\x01\n",
       refused(PASS_BINARY, plain.size() / 16 + lines + 1)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    write_file("f.txt", row.text);
    settings.report_only = 0;
    EXPECT_EQ(row.result, run()) << "the real run";
    write_file("f.txt", row.text);
    settings.report_only = 1;
    FakeSystem fake;
    EXPECT_EQ(row.result, run(fake.platform));
    for (FakeOp op : kWritingOps) EXPECT_EQ(0, fake.calls(op)) << op;
    EXPECT_EQ(row.text, read_file("f.txt"));
    EXPECT_EQ("f.txt", list_dir());
  }
}

TEST_F(PassTest, ReportOnlyFindsWhatTheTemporaryFileWouldNeed) {
  // No room for a temporary name, the file to replace not found, or the
  // file changed by another process: what the real run would say, found
  // without writing.
  const std::string directory(kMaxPath - 8, 'd');
  struct Row {
    const char* what;
    std::string path;
    FakeOp op;
    PassResult result;
  };
  const FakeOp none = FAKE_OP_COUNT;
  const Row rows[] = {
      {"no room beside the file", directory + "/f.txt", none,
       refused(PASS_TEMP_FAILED)},
      {"replacement path unknown", "f.txt", FAKE_REPLACEMENT_PATH,
       refused(PASS_TEMP_FAILED)},
      {"changed meanwhile", "f.txt", FAKE_FILE_CHANGED, refused(PASS_IN_USE)},
  };
  settings.report_only = 1;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    write_file("f.txt", kEucA + "\n");
    FakeSystemWith<NamesFiles> fake;
    fake.files.open_instead = "f.txt";
    if (row.op != none) fake.fail(row.op);
    EXPECT_EQ(row.result, run(fake.platform, row.path.c_str()));
    for (FakeOp op : kWritingOps) EXPECT_EQ(0, fake.calls(op)) << op;
    EXPECT_EQ(kEucA + "\n", read_file("f.txt"));
    EXPECT_EQ("f.txt", list_dir());
  }
  // A file that needs no change is never to be replaced: nothing is asked.
  write_file("f.txt", "abc\n");
  FakeSystem fake;
  EXPECT_EQ(converted(0), run(fake.platform));
  EXPECT_EQ(0, fake.calls(FAKE_REPLACEMENT_PATH));
  EXPECT_EQ(0, fake.calls(FAKE_FILE_CHANGED));
}

TEST_F(PassTest, SourceThatCannotBeOpened) {
  EXPECT_EQ(refused(PASS_OPEN_FAILED), run("missing.txt"));
  EXPECT_EQ("", list_dir());

  // Also when the open file does not tell its state.
  write_file("f.txt", kEucA);
  for (FakeOp op : {FAKE_OPEN_READ, FAKE_FILE_STATE}) {
    SCOPED_TRACE(op);
    FakeSystem fake;
    fake.fail(op);
    EXPECT_EQ(refused(PASS_OPEN_FAILED), run(fake.platform));
    EXPECT_EQ(0, fake.calls(FAKE_CREATE_NEW));
    EXPECT_EQ(kEucA, read_file("f.txt"));
    EXPECT_EQ("f.txt", list_dir());
  }
}

TEST_F(PassTest, ReadErrorNeverReplacesTheSource) {
  // Lines that all convert, spanning more than one block of the stream.
  std::string text;
  while (text.size() < 300 * 1024) text += kEucA + "0123456789\r\n";
  write_file("f.txt", text);
  for (int skip : {0, 1}) {
    SCOPED_TRACE(skip == 0 ? "first read fails" : "second block fails");
    FakeSystem fake;
    fake.fail(FAKE_READ, skip, -1, "f.txt");
    EXPECT_EQ(refused(PASS_OPEN_FAILED), run(fake.platform));
    EXPECT_EQ(text, read_file("f.txt"));
    EXPECT_EQ("f.txt", list_dir());
  }
  // Also while a file refused as Shift JIS is read on to see whether it is
  // UTF-8, and while a file converted so far is read on the same way.
  const std::string utf8_line = "\xE3\x81\x82\xE3\x81\x84 0123456789\n";
  for (const std::string& first :
       {std::string(), std::string("caf\xC3\xA9\n")}) {
    SCOPED_TRACE(first.empty() ? "refused as Shift JIS" : "converted");
    std::string utf8 = first;
    while (utf8.size() < 300 * 1024) utf8 += utf8_line;
    write_file("f.txt", utf8);
    settings.force_convert = !first.empty();
    EXPECT_EQ(refused(PASS_UTF8, 1), run());
    FakeSystem fake;
    fake.fail(FAKE_READ, 1, -1, "f.txt");
    EXPECT_EQ(refused(PASS_OPEN_FAILED), run(fake.platform));
    EXPECT_EQ(utf8, read_file("f.txt"));
    EXPECT_EQ("f.txt", list_dir());
  }
  settings.force_convert = 0;
  // Also while the unchanged start is copied to the temporary file.
  text = "abc\n" + text;
  write_file("f.txt", text);
  FakeSystem fake;
  fake.fail(FAKE_COPY, 0, -1, "f.txt");
  EXPECT_EQ(refused(PASS_OPEN_FAILED), run(fake.platform));
  EXPECT_EQ(1, fake.calls(FAKE_COPY));
  EXPECT_EQ(text, read_file("f.txt"));
  EXPECT_EQ("f.txt", list_dir());
}

TEST_F(PassTest, TemporaryFileOnlyForAFileThatChanges) {
  // The temporary file cannot be created: a file that needs no change is
  // still looked at whole, one refused before its first change is refused,
  // and only one that changes fails for it, when its first change is found.
  struct Row {
    std::string text;
    PassResult result;
    int creates;
  };
  const Row rows[] = {
      {"", converted(0), 0},
      {"abc\r\nx\x1A", converted(0), 0},
      {"abc\n\x01\n" + kEucA + "\n", refused(PASS_BINARY, 2), 0},
      {kEucA + "\n", refused(PASS_TEMP_FAILED), 1},
      {"abc\n" + kEucA + "\n\x01\n", refused(PASS_TEMP_FAILED), 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    write_file("f.txt", row.text);
    FakeSystem fake;
    fake.fail(FAKE_CREATE_NEW);
    EXPECT_EQ(row.result, run(fake.platform));
    EXPECT_EQ(row.creates, fake.calls(FAKE_CREATE_NEW));
    EXPECT_EQ(0, fake.calls(FAKE_WRITE));
    EXPECT_EQ(0, fake.calls(FAKE_REMOVE));
    EXPECT_EQ(1, fake.calls(FAKE_CLOSE));  // the source was closed
    EXPECT_EQ(row.text, read_file("f.txt"));
    EXPECT_EQ("f.txt", list_dir());
  }
}

TEST_F(PassTest, UnchangedStartIsCopiedFromTheSource) {
  // The first change found by the block converter or by the line reader,
  // after nothing, a line, or more than a read block of unchanged text.
  std::string block;
  while (block.size() < 300 * 1024) block += "unchanged line\r\n";
  struct Row {
    const char* what;
    std::string before;
    std::string from;  // the first line that changes, and what follows
    std::string to;
  };
  const Row rows[] = {
      {"first line", "", kEucA + "\r\nb\r\n", kSjisA + "\r\nb\r\n"},
      {"after a line", "a\r\n", kEucA + "\r\n", kSjisA + "\r\n"},
      {"after blocks", block, "x" + kEucA + "\r\nb\r\n",
       "x" + kSjisA + "\r\nb\r\n"},
      {"last line, by the reader", block, kEucA, kSjisA + "\r\n"},
      {"line cut by the read", block.substr(0, 256 * 1024 - 1), kEucA + "\r\n",
       kSjisA + "\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    write_file("f.txt", row.before + row.from);
    FakeSystem fake;
    EXPECT_EQ(converted(1), run(fake.platform));
    EXPECT_EQ(row.before + row.to, read_file("f.txt"));
    EXPECT_EQ(row.before.empty() ? 0 : 1, fake.calls(FAKE_COPY));
    EXPECT_EQ("f.txt", list_dir());
  }
}

TEST_F(PassTest, NoTemporaryNameLeft) {
  write_file("f.txt", kEucA);
  FakeSystemWith<NamesFiles> fake;
  fake.files.every_name_exists = 1;
  EXPECT_EQ(refused(PASS_TEMP_FAILED), run(fake.platform));
  // Each number once, then no more; the exclusive create alone tells that
  // a name is taken.
  ASSERT_EQ(65536u, fake.files.created.size());
  EXPECT_EQ("morvelin0.$$$", fake.files.created.front());
  EXPECT_EQ("morvelin65535.$$$", fake.files.created.back());
  EXPECT_EQ(kEucA, read_file("f.txt"));
  EXPECT_EQ("f.txt", list_dir());
}

TEST_F(PassTest, TemporaryFileLiesBesideTheSource) {
  fs::create_directory("sub");
  write_file("sub/f.txt", kEucA + "\n");
  FakeSystem fake;
  fake.fail(FAKE_CREATE_NEW, 0, 0, "sub/morvelin0.$$$");
  EXPECT_EQ(converted(1), run(fake.platform, "sub/f.txt"));
  EXPECT_EQ(1, fake.calls(FAKE_CREATE_NEW));
  EXPECT_EQ(kSjisA + "\n", read_file("sub/f.txt"));
  EXPECT_EQ("sub", list_dir());
  EXPECT_EQ("f.txt", list_dir("sub"));
}

TEST_F(PassTest, NoRoomForTheTemporaryName) {
  // The source is a real file opened in place of the long path.
  write_file("f.txt", kEucA);
  const std::string directory(kMaxPath - 8, 'd');
  struct Row {
    const char* what;
    std::string path;
  };
  const Row rows[] = {
      {"path longer than the system takes", directory + directory + "/f.txt"},
      {"no room beside the file", directory + "/f.txt"},
      {"replacement path unknown", "f.txt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FakeSystemWith<NamesFiles> fake;
    fake.files.open_instead = "f.txt";
    if (row.path == "f.txt") fake.fail(FAKE_REPLACEMENT_PATH);
    EXPECT_EQ(refused(PASS_TEMP_FAILED), run(fake.platform, row.path.c_str()));
    EXPECT_EQ(0, fake.calls(FAKE_CREATE_NEW));
    EXPECT_EQ(kEucA, read_file("f.txt"));
    EXPECT_EQ("f.txt", list_dir());
  }
}

TEST_F(PassTest, NeedsNoHeapMemory) {
  // The temporary prefix and the namer's copy of it live on the stack.
  write_file("f.txt", kEucA);
  FakeSystem fake;
  fake.fail(FAKE_ALLOCATE);
  EXPECT_EQ(converted(1), run(fake.platform));
  EXPECT_EQ(kSjisA, read_file("f.txt"));
  EXPECT_EQ("f.txt", list_dir());
}

TEST_F(PassTest, FileChangedByAnotherProcessIsNotReplaced) {
  // Also where the change (a deletion, a rename away) is why the
  // temporary file could not be given what the source carries.
  for (int prepare_fails = 0; prepare_fails < 2; ++prepare_fails) {
    SCOPED_TRACE(prepare_fails);
    write_file("f.txt", kEucA + "\n");
    FakeSystem fake;
    fake.fail(FAKE_FILE_CHANGED);
    if (prepare_fails) fake.fail(FAKE_PREPARE_REPLACEMENT);
    EXPECT_EQ(refused(PASS_IN_USE), run(fake.platform));
    EXPECT_EQ(0, fake.calls(FAKE_REPLACE));
    EXPECT_EQ(kEucA + "\n", read_file("f.txt"));
    EXPECT_EQ("f.txt", list_dir());
  }
}

// A converted file is known by the file that holds its text afterwards:
// the replacement's, the file itself where it was written back or only
// reported; none where it cannot be looked up.
TEST_F(PassTest, ToldWhichFileHoldsTheConvertedText) {
  struct Row {
    const char* what;
    bool write_back;
    bool report_only;
    bool lookup_fails;
    bool same_file;  // the file read
  };
  const Row rows[] = {
      {"replaced", false, false, false, false},
      {"written back", true, false, false, true},
      {"only reported", false, true, false, true},
      {"replaced, not found afterwards", false, false, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    write_file("f.txt", kEucA + "\n");
    FileState before;
    ASSERT_TRUE(system.files.file_state("f.txt", &before));
    settings.report_only = row.report_only;
    FakeSystem fake;
    fake.files.write_back_instead = row.write_back;
    if (row.lookup_fails) fake.fail(FAKE_STATE_BY_NAME);
    PassResult result = run(fake.platform);
    EXPECT_EQ(converted(1), result);
    FileState after;
    ASSERT_TRUE(system.files.file_state("f.txt", &after));
    EXPECT_EQ(row.same_file, before.inode == after.inode);
    EXPECT_EQ(row.lookup_fails ? 0u : after.inode, result.file.inode);
    EXPECT_EQ(row.lookup_fails ? 0u : after.device, result.file.device);
  }
}

// A name that another process took, or wrote to, in the moment after the
// last look at it, found when the converted file takes its place: the
// name keeps what that process made, and the temporary file goes.
TEST_F(PassTest, ReplacementThatFindsTheNameTakenLeavesIt) {
  write_file("f.txt", kEucA + "\n");
  FakeSystem fake;
  fake.files.replace_failure = REPLACEMENT_NAME_TAKEN;
  fake.fail(FAKE_REPLACE);
  EXPECT_EQ(refused(PASS_IN_USE), run(fake.platform));
  EXPECT_EQ(kEucA + "\n", read_file("f.txt"));
  EXPECT_EQ("f.txt", list_dir());
}

// A file that cannot be written back (immutable, say) before its first
// byte changed is refused as any other, and one whose name holds another
// file by then is left to the process that put it there: the temporary
// file goes.
TEST_F(PassTest, WriteBackRefusedLeavesTheFileAsItWas) {
  struct Row {
    WriteBack failure;
    PassStatus status;
  };
  const Row rows[] = {
      {WRITE_BACK_UNTOUCHED, PASS_WRITE_BACK_FAILED},
      {WRITE_BACK_CHANGED, PASS_IN_USE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.failure);
    write_file("f.txt", kEucA + "\n");
    FakeSystem fake;
    fake.files.write_back_instead = 1;
    fake.files.write_back_failure = row.failure;
    fake.fail(FAKE_WRITE_BACK);
    EXPECT_EQ(refused(row.status), run(fake.platform));
    EXPECT_EQ(kEucA + "\n", read_file("f.txt"));
    EXPECT_EQ("f.txt", list_dir());
  }
}

// The write-out started early and the source's cache let go are advice
// to the system: refused, they change nothing. A file that needs no change
// is never written, and its cache stays.
TEST_F(PassTest, FailedWriteBehindChangesNothing) {
  // Large enough that the writer thread starts writing it out twice.
  const std::string line = kEucA + kEucI + "\n";
  std::string in, out;
  long lines = 0;
  for (; in.size() < kWriteBehindStep * 5 / 2; ++lines) {
    in += line;
    out += kSjisA + kSjisI + "\n";
  }
  write_file("f.txt", in);
  FakeSystem fake;
  fake.fail(FAKE_START_FLUSH);
  fake.fail(FAKE_DROP_CACHED);
  EXPECT_EQ(converted(lines), run(fake.platform));
  // The flusher thread may start two steps as one.
  EXPECT_LE(1, fake.calls(FAKE_START_FLUSH));
  EXPECT_EQ(fake.calls(FAKE_START_FLUSH), fake.calls(FAKE_DROP_CACHED));
  EXPECT_EQ(out, read_file("f.txt"));
  EXPECT_EQ("f.txt", list_dir());

  const int dropped = fake.calls(FAKE_DROP_CACHED);
  std::string plain;
  while (plain.size() < in.size()) plain += "plain ASCII line\n";
  write_file("f.txt", plain);
  EXPECT_EQ(converted(0), run(fake.platform));
  EXPECT_EQ(dropped, fake.calls(FAKE_DROP_CACHED));
  EXPECT_EQ(plain, read_file("f.txt"));
}

TEST_F(PassTest, FatalEndsWhileTheFileIsReplaced) {
  struct Row {
    const char* what;
    std::string in;
    FakeOp op;
    const char* on;  // the path part the failure is bound to
    FakeOp also;     // a second failure, on the temporary file, or none
    const char* message;
    std::string source;  // afterwards
    std::string temp;    // afterwards; "" when removed
    int write_back = 0;  // written back rather than renamed
    WriteBack write_back_failure = WRITE_BACK_UNTOUCHED;
    Replacement replace_failure = REPLACEMENT_FAILED;
    bool replace_removes = false;  // the failed replacement took the source
  };
  const FakeOp none = FAKE_OP_COUNT;
  const std::string in = kEucA + "\n";
  const std::string converted = kSjisA + "\n";
  // Large enough that its blocks are written by the writer thread.
  std::string large;
  while (large.size() < 4 * 1024 * 1024) large += in;
  const Row rows[] = {
      {"temp close fails", in, FAKE_CLOSE, "morvelin", none,
       u8"作業用一時ファイル出力失敗", in, ""},
      {"temp write fails", in, FAKE_WRITE, "morvelin", none,
       u8"作業用一時ファイル出力失敗", in, ""},
      {"temp write of a large file fails", large, FAKE_WRITE, "morvelin", none,
       u8"作業用一時ファイル出力失敗", large, ""},
      {"copying the unchanged start fails", "a\n" + in, FAKE_COPY, "morvelin",
       none, u8"作業用一時ファイル出力失敗", "a\n" + in, ""},
      {"refused file, temp close fails", in + "\x01\n", FAKE_CLOSE, "morvelin",
       none, u8"作業用一時ファイル出力失敗", in + "\x01\n", ""},
      {"temp close and removal fail", in, FAKE_CLOSE, "morvelin", FAKE_REMOVE,
       u8"作業用一時ファイル出力／削除失敗", in, converted},
      {"refused file, temp cannot be removed", in + "\x01\n", FAKE_REMOVE,
       "morvelin", none, u8"作業用一時ファイル削除失敗", in + "\x01\n",
       converted},
      {"temp cannot take the source's mode or owner", in,
       FAKE_PREPARE_REPLACEMENT, "f.txt", none, u8"作業用一時ファイル出力失敗",
       in, ""},
      {"neither, nor be removed", in, FAKE_PREPARE_REPLACEMENT, "f.txt",
       FAKE_REMOVE, u8"作業用一時ファイル出力／削除失敗", in, converted},
      {"changed source, temp cannot be removed", in, FAKE_FILE_CHANGED, "f.txt",
       FAKE_REMOVE, u8"作業用一時ファイル削除失敗", in, converted},
      {"replacement fails", in, FAKE_REPLACE, "morvelin", none, u8"改名失敗",
       in, ""},
      {"name taken at the replacement, temp cannot be removed", in,
       FAKE_REPLACE, "morvelin", FAKE_REMOVE, u8"作業用一時ファイル削除失敗",
       in, converted, 0, WRITE_BACK_UNTOUCHED, REPLACEMENT_NAME_TAKEN},
      // The name holds the converted text and the temporary file what
      // another process had put in its place: the message names it.
      {"name taken, and not given back", in, FAKE_REPLACE, "morvelin", none,
       u8"入替取消失敗 元の内容:morvelin0.$$$", converted, in, 0,
       WRITE_BACK_UNTOUCHED, REPLACEMENT_NOT_UNDONE},
      {"replaced, the old text cannot be removed", in, FAKE_REPLACE, "morvelin",
       none, u8"作業用一時ファイル削除失敗", converted, in, 0,
       WRITE_BACK_UNTOUCHED, REPLACEMENT_OLD_LEFT},
      // The source is gone: the file that holds the only copy of the text
      // stays, and the message names it.
      {"replacement fails after removing the source", in, FAKE_REPLACE,
       "morvelin", none, u8"改名失敗 変換結果:morvelin0.$$$", "", converted, 0,
       WRITE_BACK_UNTOUCHED, REPLACEMENT_FAILED, true},
      // The file holds the start of the new text: the message names the
      // file that holds all of it.
      {"writing back stops part way", in, FAKE_WRITE_BACK, "morvelin", none,
       u8"書込途中失敗 変換結果:morvelin0.$$$",
       converted.substr(0, converted.size() / 2) +
           in.substr(converted.size() / 2),
       converted, 1, WRITE_BACK_INTERRUPTED},
      {"write back refused, temp cannot be removed", in, FAKE_WRITE_BACK,
       "morvelin", FAKE_REMOVE, u8"作業用一時ファイル削除失敗", in, converted,
       1},
      {"another file to write back, temp cannot be removed", in,
       FAKE_WRITE_BACK, "morvelin", FAKE_REMOVE, u8"作業用一時ファイル削除失敗",
       in, converted, 1, WRITE_BACK_CHANGED},
      {"written back, temp cannot be removed", in, FAKE_REMOVE, "morvelin",
       none, u8"作業用一時ファイル削除失敗", converted, converted, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove("morvelin0.$$$");
    write_file("f.txt", row.in);
    FakeSystem fake;
    fake.files.write_back_instead = row.write_back;
    fake.files.write_back_failure = row.write_back_failure;
    fake.files.replace_failure = row.replace_failure;
    fake.files.failed_replace_removes_target = row.replace_removes;
    fake.fail(row.op, 0, -1, row.on);
    if (row.also != none) fake.fail(row.also, 0, -1, "morvelin");
    EXPECT_EQ(cp932(u8"\n\a処理停止:f.txt       :"s + row.message + "\n"),
              run_fatal(fake));
    EXPECT_EQ(row.source, read_file("f.txt"));
    EXPECT_EQ(!row.temp.empty(), exists("morvelin0.$$$"));
    EXPECT_EQ(row.temp, read_file("morvelin0.$$$"));
  }
}

TEST_F(PassTest, FileTimes) {
  // Whole seconds, which every file system keeps exactly.
  const auto old = std::chrono::time_point_cast<std::chrono::seconds>(
      fs::file_time_type::clock::now() - std::chrono::hours(72));
  struct Row {
    const char* what;
    int keep;
    bool copy_fails;
    int write_back;
    bool kept;
  };
  const Row rows[] = {
      {"kept by default", 1, false, 0, true},
      {"fresh when not kept", 0, false, 0, false},
      {"fresh when the copy fails", 1, true, 0, false},
      {"kept when written back", 1, false, 1, true},
      {"fresh when written back and not kept", 0, false, 1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    write_file("f.txt", kEucA);
    fs::last_write_time("f.txt", old);
    settings.keep_file_time = row.keep;
    FakeSystem fake;
    fake.files.write_back_instead = row.write_back;
    if (row.copy_fails) fake.fail(FAKE_SET_TIMES);
    EXPECT_EQ(converted(1), run(fake.platform));
    EXPECT_EQ(kSjisA, read_file("f.txt"));
    if (row.kept)
      EXPECT_TRUE(fs::last_write_time("f.txt") == old);
    else
      EXPECT_GT(fs::last_write_time("f.txt"), old + std::chrono::hours(1));
    EXPECT_EQ("f.txt", list_dir());
  }
}

TEST_F(PassTest, TakesTheLowestFreeNumber) {
  write_file("morvelin0.$$$", "keep");
  write_file("f.txt", kEucA);
  FakeSystem fake;
  fake.fail(FAKE_CREATE_NEW, 0, 0, "morvelin1.$$$");
  EXPECT_EQ(converted(1), run(fake.platform));
  EXPECT_EQ(1, fake.calls(FAKE_CREATE_NEW));
  EXPECT_EQ("keep", read_file("morvelin0.$$$"));
  EXPECT_EQ(kSjisA, read_file("f.txt"));
  EXPECT_EQ("f.txt morvelin0.$$$", list_dir());
}

TEST_F(PassTest, NameTakenBeforeItIsCreated) {
  // morvelin0.$$$ exists when it is created: it is never written, and the
  // next number is taken.
  write_file("morvelin0.$$$", "victim");
  write_file("f.txt", kEucA);
  FakeSystemWith<NamesFiles> fake;
  EXPECT_EQ(converted(1), run(fake.platform));
  EXPECT_EQ(2, fake.calls(FAKE_CREATE_NEW));
  EXPECT_EQ("victim", read_file("morvelin0.$$$"));
  EXPECT_EQ(kSjisA, read_file("f.txt"));
  EXPECT_EQ("f.txt morvelin0.$$$", list_dir());
}

TEST_F(PassTest, EachPassStartsAtNumberZero) {
  write_file("f.txt", kEucA);
  write_file("g.txt", kEucI);
  FakeSystem fake;
  fake.fail(FAKE_CREATE_NEW, 0, 0, "morvelin0.$$$");
  EXPECT_EQ(converted(1), run(fake.platform, "f.txt"));
  EXPECT_EQ(converted(1), run(fake.platform, "g.txt"));
  EXPECT_EQ(2, fake.calls(FAKE_CREATE_NEW));
  EXPECT_EQ(kSjisI, read_file("g.txt"));
}

}  // namespace
