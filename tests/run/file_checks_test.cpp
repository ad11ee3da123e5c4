// Path helpers and the file-system questions of the per-file run.

#include "text/path_parts.h"

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "gtest/gtest.h"
#include "run/file_checks.h"
#include "support/fake_system.h"
#include "support/temp_dir.h"

namespace {

class FileChecksTest : public TempDirTest {
 protected:
  FakeSystem fake;
};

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
      // Only a directory can be named with a separator at its end.
      {"sub/", "sub/"},
      {"a.txt/", nullptr},
      {"missing/", nullptr},
      {"sub/missing.txt", nullptr},
      {"missing.txt", nullptr},
      {"", nullptr},
      // A POSIX name is the file of that name, never what it matches as a
      // pattern; a Windows search matches it.
      {"sub/a.*", SystemPlatform().platform().names.syntax() == NAMES_POSIX
                      ? nullptr
                      : "sub/a.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    char* result =
        resolve_long_name(c.typed, fake.names, fake.files, fake.memory);
    if (!c.resolved)
      EXPECT_EQ(nullptr, result);
    else
      EXPECT_STREQ(c.resolved, result);
    free(result);
  }
  EXPECT_EQ(nullptr,
            resolve_long_name(nullptr, fake.names, fake.files, fake.memory));
}

TEST_F(FileChecksTest, ResolveLongNameWithoutMemoryGivesNone) {
  write_file("a.txt", "x");
  for (int skip = 0; skip < 2; ++skip) {
    SCOPED_TRACE(skip);
    FakeSystem fake;
    fake.fail(FAKE_ALLOCATE, skip, 1);
    EXPECT_EQ(nullptr,
              resolve_long_name("a.txt", fake.names, fake.files, fake.memory));
  }
}

// Reports the attribute word 0 for every file, as some file systems do.
class ZeroAttributes : public FakeFiles {
 public:
  using FakeFiles::FakeFiles;
  uint32_t get_file_attributes(const char*) override { return 0; }
};

TEST_F(FileChecksTest, ReadAttributes) {
  write_file("a.txt", "x");
  write_file("ro.txt", "x");
  make_read_only("ro.txt");
  std::filesystem::create_directory("d");
  EXPECT_EQ(0u, read_attributes("a.txt", fake.files) &
                    (kAttributeReadOnly | kAttributeDirectory));
  EXPECT_EQ(kAttributeReadOnly,
            read_attributes("ro.txt", fake.files) & kAttributeReadOnly);
  EXPECT_EQ(kAttributeDirectory,
            read_attributes("d", fake.files) & kAttributeDirectory);
  EXPECT_EQ(kInvalidAttributes, read_attributes("missing.txt", fake.files));
  FakeSystemWith<ZeroAttributes> zero;
  EXPECT_EQ(kAttributeNormal, read_attributes("a.txt", zero.files));
}

TEST_F(FileChecksTest, InUseOnlyForASharingViolation) {
  write_file("a.txt", "x");
  EXPECT_FALSE(is_in_use("a.txt", fake.files));
  EXPECT_FALSE(
      is_in_use("missing.txt", fake.files));  // left to the later checks
  FakeSystem fake;
  fake.fail(FAKE_OPEN_EXCLUSIVE);
  EXPECT_TRUE(is_in_use("a.txt", fake.files));
}

}  // namespace
