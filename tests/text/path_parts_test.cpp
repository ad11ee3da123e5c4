#include "text/path_parts.h"

#include <stdlib.h>
#include <string.h>

#include <string>

#include "gtest/gtest.h"
#include "support/fake_system.h"

namespace {

struct Row {
  const char* path;
  const char* part;
};

// The part lies inside the path, at its end when empty.
template <size_t N>
void expect_parts(const Row (&rows)[N], NameSyntax syntax) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    const char* part = file_name_part(row.path, syntax);
    EXPECT_STREQ(row.part, part);
    EXPECT_EQ(row.path + strlen(row.path) - strlen(row.part), part);
  }
}

TEST(FileNamePart, WindowsNames) {
  FakeSystem fake;
  fake.names.name_syntax = NAMES_WIN32;
  const Row rows[] = {
      {"plain.txt", "plain.txt"},
      {"", ""},
      {"dir\\sub\\f.txt", "f.txt"},
      {"dir/sub/f.txt", "f.txt"},
      {"a/b\\c", "c"},  // the later separator wins
      {"a\\b/c", "c"},
      {"C:x.txt", "x.txt"},
      {"C:\\x.txt", "x.txt"},
      {"C:", ""},
      {"\\\\server", ""},  // a bare server or share has no file-name part
      {"\\\\server\\share", ""},
      {"\\\\server\\share\\", ""},
      {"\\\\server\\share\\dir\\f.txt", "f.txt"},
      // A character of more than one byte is no separator, ¥ no more
      // than 表: their bytes are none of '\\', '/' and ':'.
      {"a\xC2\xA5"
       "b.txt",
       "a\xC2\xA5"
       "b.txt"},
      {"d\\\xE8\xA1\xA8"
       "x",
       "\xE8\xA1\xA8"
       "x"},
      {"\\\\srv\\sh\xE8\xA1\xA8", ""},
  };
  expect_parts(rows, fake.names.syntax());
}

TEST(FileNamePart, PosixNames) {
  FakeSystem fake;
  fake.names.name_syntax = NAMES_POSIX;
  const Row rows[] = {
      {"plain.txt", "plain.txt"},
      {"/tmp/dir/f.txt", "f.txt"},
      {"dir/", ""},
      // '\' and ':' are bytes of the name, and a byte that would lead a
      // code page 932 character takes nothing along: テ ends in 0x86.
      {"a\\b", "a\\b"},
      {"C:x.txt", "C:x.txt"},
      {"\\\\server\\share", "\\\\server\\share"},
      {"\xE3\x83\x86/a.txt", "a.txt"},
  };
  expect_parts(rows, fake.names.syntax());
}

TEST(DupString, CopiesAndFails) {
  HeapMemory memory;
  EXPECT_EQ(nullptr, dup_string(nullptr, memory));

  const char text[] =
      "a\x95\x5C"
      "b";
  char* copy = dup_string(text, memory);
  ASSERT_NE(nullptr, copy);
  EXPECT_NE(text, copy);
  EXPECT_STREQ(text, copy);
  free(copy);

  FakeSystem fake;
  fake.fail(FAKE_ALLOCATE);
  EXPECT_EQ(nullptr, dup_string(text, fake.memory));
  EXPECT_EQ(1, fake.calls(FAKE_ALLOCATE));
}

TEST(DirectoryPart, CutsAfterTheLastSeparator) {
  FakeSystem fake;
  fake.names.name_syntax = NAMES_WIN32;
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
      // A character of more than one byte is no separator.
      {"d\\\xE9\xB7\x97.txt", "d\\", true},
      {"a\xC2\xA5"
       "b.txt",
       "", false},
      {"a.txt", "", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string path = c.path;
    char* result = directory_part(&path[0], fake.names.syntax());
    EXPECT_EQ(c.found, result != nullptr);
    if (result) {
      EXPECT_EQ(&path[0], result);
    }
    EXPECT_STREQ(c.cut, path.c_str());
  }
}

TEST(JoinPath, AddsASeparatorOnlyWhenNeeded) {
  FakeSystem fake;
  fake.names.name_syntax = NAMES_WIN32;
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
      // The directory ends in a character of more than one byte.
      {"\xE8\xA1\xA8", "a.txt", "\xE8\xA1\xA8\\a.txt"},
      {"x\\\xC2\xA5", "a.txt", "x\\\xC2\xA5\\a.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.joined);
    char dest[64];
    join_path(dest, c.directory, c.name, fake.names.syntax());
    EXPECT_STREQ(c.joined, dest);
  }
}

TEST(PathExtension, LastDotOfTheLastComponent) {
  FakeSystem fake;
  fake.names.name_syntax = NAMES_WIN32;
  struct Case {
    const char* path;
    const char* extension;  // null: none
  } cases[] = {
      {"a.txt", "txt"},        {"a.b.TXT", "TXT"},
      {"dir.d\\a.txt", "txt"}, {"dir.d\\file", nullptr},
      {"dir.d/file", nullptr}, {"file", nullptr},
      {"file.", ""},           {".profile", "profile"},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const char* result = path_extension(c.path, fake.names.syntax());
    if (!c.extension) {
      EXPECT_EQ(nullptr, result);
    } else {
      ASSERT_NE(nullptr, result);
      EXPECT_STREQ(c.extension, result);
      EXPECT_EQ('.', result[-1]);
    }
  }
}

// POSIX names are bytes: only '/' separates, so '\', ':' and bytes that
// would lead a code page 932 character (テ ends in 0x86, ト in 0x88) are
// parts of a name.
TEST(PosixNames, OnlySlashSeparates) {
  FakeSystem fake;
  fake.names.name_syntax = NAMES_POSIX;
  struct Case {
    const char* path;
    const char* directory;  // directory_part
    const char* extension;  // path_extension, null: none
  } cases[] = {
      {"/tmp/x/a.txt", "/tmp/x/", "txt"},
      {"d\\a.txt", "", "txt"},
      {"C:a", "", nullptr},
      {"dir.d/file", "dir.d/", nullptr},
      {"a.b\\c", "", "b\\c"},
      {"\xE3\x83\x86/\xE3\x83\x88.txt", "\xE3\x83\x86/", "txt"},
      {"\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88/b",
       "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88/", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const char* extension = path_extension(c.path, fake.names.syntax());
    EXPECT_STREQ(c.extension ? c.extension : "(none)",
                 extension ? extension : "(none)");
    std::string path = c.path;
    EXPECT_EQ(c.directory[0] != '\0',
              directory_part(&path[0], fake.names.syntax()) != nullptr);
    EXPECT_STREQ(c.directory, path.c_str());
  }
  // A separator is added only where the directory does not end in one.
  char dest[32];
  join_path(dest, "d\\", "a", fake.names.syntax());
  EXPECT_STREQ("d\\/a", dest);
  join_path(dest, "\xE3\x83\x86/", "a", fake.names.syntax());
  EXPECT_STREQ("\xE3\x83\x86/a", dest);
  join_path(dest, "", "a", fake.names.syntax());
  EXPECT_STREQ("a", dest);
}

}  // namespace
