#include "convert/path_parts.h"

#include <stdlib.h>
#include <string.h>

#include <string>

#include "gtest/gtest.h"
#include "support/fake_platform.h"

namespace {

struct Row {
  const char* path;
  const char* part;
};

// The part lies inside the path, at its end when empty.
template <size_t N>
void expect_parts(const Row (&rows)[N]) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    const char* part = file_name_part(row.path);
    EXPECT_STREQ(row.part, part);
    EXPECT_EQ(row.path + strlen(row.path) - strlen(row.part), part);
  }
}

TEST(FileNamePart, WindowsNames) {
  FakePlatform fake;
  fake.names = NAMES_WIN32;
  const Row rows[] = {
      {"plain.txt", "plain.txt"},
      {"", ""},
      {"dir\\sub\\f.txt", "f.txt"},
      {"dir/sub/f.txt", "f.txt"},
      {"a/b\\c", "c"},   // the later separator wins
      {"a\\b/c", "c"},
      {"C:x.txt", "x.txt"},
      {"C:\\x.txt", "x.txt"},
      {"C:", ""},
      {"\\\\server", ""},  // a bare server or share has no file-name part
      {"\\\\server\\share", ""},
      {"\\\\server\\share\\", ""},
      {"\\\\server\\share\\dir\\f.txt", "f.txt"},
      // 0x5C as the second byte of a two-byte character is no separator.
      {"\x95\x5C.txt", "\x95\x5C.txt"},
      {"d\\\x95\x5C" "x", "\x95\x5C" "x"},
      {"\\\\srv\\sh\x95\x5C", ""},
  };
  expect_parts(rows);
}

TEST(FileNamePart, PosixNames) {
  FakePlatform fake;
  fake.names = NAMES_POSIX;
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
  expect_parts(rows);
}

TEST(RootDirectory, Rows) {
  struct Row {
    const char* path;
    const char* root;
  };
  const Row rows[] = {
      {"C:\\dir\\f.txt", "C:\\"},
      {"C:f.txt", "C:\\"},
      {"C:", "C:\\"},
      {"\\\\srv\\share\\dir\\f.txt", "\\\\srv\\share\\"},
      {"\\\\srv\\share\\", "\\\\srv\\share\\"},
      {"\\\\srv\\share", "\\\\srv\\share\\"},  // the one byte more
      {"\\\\srv", "\\\\srv"},
      {"\\\\srv\\sh\x95\x5C\\f", "\\\\srv\\sh\x95\x5C\\"},
      {"dir\\f.txt", "dir\\f.txt"},
      {"f.txt", "f.txt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    // Exactly the room the caller promises, so that a sanitizer build sees
    // any write beyond it.
    size_t size = strlen(row.path) + 2;
    char* path = static_cast<char*>(malloc(size));
    memcpy(path, row.path, size - 1);
    EXPECT_EQ(path, root_directory(path));
    EXPECT_STREQ(row.root, path);
    free(path);
  }
}

TEST(DupString, CopiesAndFails) {
  EXPECT_EQ(nullptr, dup_string(nullptr));

  const char text[] = "a\x95\x5C" "b";
  char* copy = dup_string(text);
  ASSERT_NE(nullptr, copy);
  EXPECT_NE(text, copy);
  EXPECT_STREQ(text, copy);
  free(copy);

  FakePlatform fake;
  fake.fail(FAKE_ALLOCATE);
  EXPECT_EQ(nullptr, dup_string(text));
  EXPECT_EQ(1, fake.calls(FAKE_ALLOCATE));
}

}  // namespace
