// Path helpers and the file-system questions of the per-file run.

#include "run/paths.h"

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "gtest/gtest.h"
#include "run/file_checks.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

namespace {

// Tables of paths with their expected results drive the string helpers, and a temporary directory
// with real files drives the file questions behind them. The helpers under test take no platform
// argument: a FakePlatform, or a class derived from it, acts on them by merely being alive, so it
// has to be constructed before the call it should influence. The path tests use it to choose
// Windows or POSIX name rules, the file tests to inject failures or a fixed attribute word. Where
// no fake is declared, the questions are answered from the real files.
TEST(DirectoryPart, CutsAfterTheLastSeparator) {
  FakePlatform fake;
  fake.names = NAMES_WIN32;
  struct Case {
    const char* path;
    const char* cut;
    bool found;
  } cases[] = {
      {"dir\\sub\\a.txt", "dir\\sub\\", true},
      {"dir/sub/a.txt", "dir/sub/", true},
      {"dir\\sub/a.txt", "dir\\sub/", true},
      {"dir/sub\\a.txt", "dir/sub\\", true},
      {"C:a.txt", "C:", true},
      {"C:\\a.txt", "C:\\", true},
      {"\\\\server\\share\\a.txt", "\\\\server\\share\\", true},
      // 0x95 0x5C is one character; its second byte is no separator.
      {"d\\\x95\x5C.txt", "d\\", true},
      {"\x95\x5C.txt", "", false},
      {"a.txt", "", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string path = c.path;
    // The cut is made in place, so each row works on its own writable copy of the literal.
    char* result = directory_part(&path[0]);
    EXPECT_EQ(c.found, result != nullptr);
    if (result) {
      EXPECT_EQ(&path[0], result);
    }
    // The buffer is checked on a null result too: "a.txt" must have become an empty string, not
    // kept the file name.
    EXPECT_STREQ(c.cut, path.c_str());
  }
}

// "C:" gets no separator because "C:\a.txt" would name the root of the drive, not its current
// directory. An existing '/' is kept, while an added separator is '\'.
TEST(JoinPath, AddsASeparatorOnlyWhenNeeded) {
  FakePlatform fake;
  fake.names = NAMES_WIN32;
  struct Case {
    const char* directory;
    const char* name;
    const char* joined;
  } cases[] = {
      {"", "a.txt", "a.txt"},
      {"dir", "a.txt", "dir\\a.txt"},
      {"dir\\", "a.txt", "dir\\a.txt"},
      {"dir/", "a.txt", "dir/a.txt"},
      {"C:", "a.txt", "C:a.txt"},
      // The directory ends in the second byte 0x5C of a character.
      {"\x95\x5C", "a.txt", "\x95\x5C\\a.txt"},
      {"x\\\x95\x5C", "a.txt", "x\\\x95\x5C\\a.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.joined);
    // join_path is given no size, so the buffer must hold the directory, one possible separator,
    // the name and the terminator. The longest row needs 10 bytes and the terminator.
    char dest[64];
    join_path(dest, c.directory, c.name);
    EXPECT_STREQ(c.joined, dest);
  }
}

TEST(PathExtension, LastDotOfTheLastComponent) {
  FakePlatform fake;
  fake.names = NAMES_WIN32;
  struct Case {
    const char* path;
    const char* extension;  // null: none
  } cases[] = {
      {"a.txt", "txt"},
      {"a.b.TXT", "TXT"},
      {"dir.d\\a.txt", "txt"},
      {"dir.d\\file", nullptr},
      {"dir.d/file", nullptr},
      {"file", nullptr},
      {"file.", ""},
      {".profile", "profile"},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const char* result = path_extension(c.path);
    if (!c.extension) {
      EXPECT_EQ(nullptr, result);
    } else {
      // The assertion leaves the test on null, because result[-1] below would then be read through
      // a null pointer.
      ASSERT_NE(nullptr, result);
      EXPECT_STREQ(c.extension, result);
      // The result points into the path that was passed, just behind the dot, so it lives only as
      // long as that path.
      EXPECT_EQ('.', result[-1]);
    }
  }
}

// POSIX names are bytes: only '/' separates, so '\', ':' and bytes that
// would lead a code page 932 character (テ ends in 0x86, ト in 0x88) are
// parts of a name.
TEST(PosixNames, OnlySlashSeparates) {
  FakePlatform fake;
  fake.names = NAMES_POSIX;
  struct Case {
    const char* path;
    const char* directory;   // directory_part
    const char* extension;   // path_extension, null: none
  } cases[] = {
      {"/tmp/x/a.txt", "/tmp/x/", "txt"},
      {"d\\a.txt", "", "txt"},
      {"C:a", "", nullptr},
      {"dir.d/file", "dir.d/", nullptr},
      {"a.b\\c", "", "b\\c"},
      {"\xE3\x83\x86/\xE3\x83\x88.txt", "\xE3\x83\x86/", "txt"},
      {"\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88/b", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88/", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const char* extension = path_extension(c.path);
    // Null becomes a text that no row expects, so a missing extension stays different from an
    // empty one.
    EXPECT_STREQ(c.extension ? c.extension : "(none)",
                 extension ? extension : "(none)");
    std::string path = c.path;
    // The expected return value follows from the directory column: an empty directory means that
    // null is returned.
    EXPECT_EQ(c.directory[0] != '\0', directory_part(&path[0]) != nullptr);
    EXPECT_STREQ(c.directory, path.c_str());
  }
  // A separator is added only where the directory does not end in one.
  char dest[32];
  join_path(dest, "d\\", "a");
  EXPECT_STREQ("d\\/a", dest);
  join_path(dest, "\xE3\x83\x86/", "a");
  EXPECT_STREQ("\xE3\x83\x86/a", dest);
  join_path(dest, "", "a");
  EXPECT_STREQ("a", dest);
}

// The unequal pairs "@" and "`", "[" and "{", and 0x81 and 0x61 differ by exactly 0x20, as the two
// cases of a letter do, so folding by that bit alone would fail here. "txt" and "txt2" are tried
// in both orders to catch a comparison that stops at the shorter text.
TEST(EqualsIgnoreCase, FoldsAsciiLettersOnly) {
  struct Case {
    const char* a;
    const char* b;
    int equal;
  } cases[] = {
      {"txt", "TXT", 1}, {"TxT", "tXt", 1}, {"", "", 1},
      {"txt", "txt2", 0}, {"txt2", "txt", 0}, {"txt", "", 0},
      {"@", "`", 0},  // 0x40 and 0x60 are no letters
      {"[", "{", 0},
      // Bytes above 0x7F are never folded.
      {"\x82\xA0", "\x82\xA0", 1}, {"\x82\x81", "\x82\x61", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
    EXPECT_EQ(c.equal, equals_ignore_case(c.a, c.b));
  }
}

class FileChecksTest : public TempDirTest {};

TEST_F(FileChecksTest, ResolveLongNameKeepsTheDirectoryAsTyped) {
  std::filesystem::create_directory("sub");
  write_file("sub/a.txt", "x");
  write_file("a.txt", "y");
  struct Case {
    const char* typed;
    const char* resolved;  // null: none
  } cases[] = {
      {"sub/a.txt", "sub/a.txt"},
      {"./sub/a.txt", "./sub/a.txt"},
      {"a.txt", "a.txt"},
      {"sub", "sub"},
      {"sub/missing.txt", nullptr},
      {"missing.txt", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The caller owns the result and releases it with free, which also accepts the null of a name
    // that was not found.
    char* result = resolve_long_name(c.typed);
    if (!c.resolved)
      EXPECT_EQ(nullptr, result);
    else
      EXPECT_STREQ(c.resolved, result);
    free(result);
  }
  EXPECT_EQ(nullptr, resolve_long_name(nullptr));
}

TEST_F(FileChecksTest, ResolveLongNameWithoutMemoryGivesNone) {
  write_file("a.txt", "x");
  // Skip 0 fails the first allocation and skip 1 the second, so both failure paths must end in
  // null.
  for (int skip = 0; skip < 2; ++skip) {
    SCOPED_TRACE(skip);
    FakePlatform fake;
    fake.fail(FAKE_ALLOCATE, skip, 1);
    EXPECT_EQ(nullptr, resolve_long_name("a.txt"));
  }
}

// Reports the attribute word 0 for every file, as some file systems do.
class ZeroAttributes : public FakePlatform {
 public:
  // The override ignores the path, so even a missing file would report 0.
  uint32_t get_file_attributes(const char*) override { return 0; }
};

TEST_F(FileChecksTest, ReadAttributes) {
  write_file("a.txt", "x");
  write_file("ro.txt", "x");
  make_read_only("ro.txt");
  std::filesystem::create_directory("d");
  EXPECT_EQ(0u, read_attributes("a.txt") &
                    (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY));
  // Only the bit in question is compared, since the file system may set others as well.
  EXPECT_EQ(FILE_ATTRIBUTE_READONLY,
            read_attributes("ro.txt") & FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY,
            read_attributes("d") & FILE_ATTRIBUTE_DIRECTORY);
  // This value has all bits set, so callers must compare for it before testing single bits;
  // otherwise a missing file would look like a read-only directory.
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, read_attributes("missing.txt"));
  // Declared last so that the expectations above still see the real attributes. A word of 0 must
  // come back as FILE_ATTRIBUTE_NORMAL.
  ZeroAttributes zero;
  EXPECT_EQ(FILE_ATTRIBUTE_NORMAL, read_attributes("a.txt"));
}

TEST_F(FileChecksTest, InUseOnlyForASharingViolation) {
  write_file("a.txt", "x");
  EXPECT_EQ(0, is_in_use("a.txt"));
  EXPECT_EQ(0, is_in_use("missing.txt"));  // left to the later checks
  FakePlatform fake;
  // The injected failure of the exclusive open stands for another program holding the file.
  fake.fail(FAKE_OPEN_EXCLUSIVE);
  EXPECT_EQ(1, is_in_use("a.txt"));
}

}  // namespace
