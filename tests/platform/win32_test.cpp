// The Win32 platform against the real system (wine, when cross-built):
// sharing, attributes, file times, names whose second byte is 0x5C, and the
// per-file run on read-only files and file times.

#include <stdint.h>
#include <string.h>
#include <windows.h>

#include <string>

#include "gtest/gtest.h"
#include "options/settings.h"
#include "platform/platform.h"
#include "run/process_file.h"
#include "support/fake_system.h"
#include "support/run_fixture.h"
#include "support/temp_dir.h"

namespace {

// 表 in code page 932: its second byte is 0x5C, the byte of '\'.
const char kDir5C[] = "\x95\x5C";

// An EUC-JP line (あ) and the Shift JIS it becomes.
const char kEucLine[] = "\xA4\xA2\n";
const char kSjisLine[] = "\x82\xA0\n";

// Distinctive old times (100 ns ticks since 1601): 2001-01-01, 2002-02-02
// and 2003-03-03, midnight UTC.
const uint64_t kCreated = 0x01C07385C89DC000ull;
const uint64_t kAccessed = 0x01C1AB7C8E9C8000ull;
const uint64_t kWritten = 0x01C2E117D55E0000ull;

FILETIME to_filetime(uint64_t ticks) {
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(ticks);
  time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return time;
}

uint64_t to_ticks(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) |
         time.dwLowDateTime;
}

struct Times {
  uint64_t created = 0, accessed = 0, written = 0;
};

// Sets the three times of an existing file; false when it cannot.
bool set_times(const char* path, const Times& times) {
  HANDLE file = CreateFileA(path, GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  FILETIME created = to_filetime(times.created);
  FILETIME accessed = to_filetime(times.accessed);
  FILETIME written = to_filetime(times.written);
  BOOL ok = SetFileTime(file, &created, &accessed, &written);
  CloseHandle(file);
  return ok != 0;
}

Times get_times(const char* path) {
  Times times;
  HANDLE file = CreateFileA(path, GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(file, INVALID_HANDLE_VALUE) << path;
  if (file == INVALID_HANDLE_VALUE) return times;
  FILETIME created, accessed, written;
  EXPECT_TRUE(GetFileTime(file, &created, &accessed, &written)) << path;
  CloseHandle(file);
  times.created = to_ticks(created);
  times.accessed = to_ticks(accessed);
  times.written = to_ticks(written);
  return times;
}

const Times kOldTimes = {kCreated, kAccessed, kWritten};

// 1 when the file system keeps a creation time that was set (wine on a
// Linux file system has none: it reports another time in its place).
bool keeps_creation_time() {
  HANDLE probe = CreateFileA("probe", GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return false;
  CloseHandle(probe);
  bool kept = set_times("probe", kOldTimes) &&
              get_times("probe").created == kCreated;
  DeleteFileA("probe");
  return kept;
}

// A handle on `path` opened with the given sharing, closed on scope exit.
struct HeldFile {
  HANDLE handle;
  HeldFile(const char* path, DWORD share)
      : handle(CreateFileA(path, GENERIC_READ, share, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldFile() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};

class Win32PlatformTest : public TempDirTest {
 protected:
  SystemPlatform real;
  Platform& system = real.platform();
};

TEST(Win32Environment, AnsiCodePageIs932) {
  // Every name test below depends on it; under wine, LC_ALL=ja_JP.UTF-8.
  EXPECT_EQ(GetACP(), 932u);
}

TEST_F(Win32PlatformTest, OpenExclusiveTellsSharingFromOtherFailures) {
  write_file("a.txt", "x");
  EXPECT_EQ(system.files.open_exclusive("a.txt", nullptr, nullptr),
            EXCLUSIVE_OK);
  {
    // A reader that shares nothing, and one that shares reading only: an
    // exclusive open conflicts with both.
    HeldFile unshared("a.txt", 0);
    ASSERT_NE(unshared.handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(system.files.open_exclusive("a.txt", nullptr, nullptr),
              EXCLUSIVE_SHARING);
  }
  {
    HeldFile reader("a.txt", FILE_SHARE_READ);
    ASSERT_NE(reader.handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(system.files.open_exclusive("a.txt", nullptr, nullptr),
              EXCLUSIVE_SHARING);
  }
  EXPECT_EQ(system.files.open_exclusive("a.txt", nullptr, nullptr),
            EXCLUSIVE_OK);
  EXPECT_EQ(system.files.open_exclusive("missing.txt", nullptr, nullptr),
            EXCLUSIVE_FAILED);
}

TEST_F(Win32PlatformTest, AttributesAreTheWin32Word) {
  write_file("a.txt", "x");
  ASSERT_TRUE(CreateDirectoryA("sub", nullptr));
  // Wine marks every file for archiving whatever was set; Windows keeps
  // the word as set. The archive bit is left out of the comparisons.
  const uint32_t kArchive = 0x20;
  EXPECT_TRUE(
      system.files.set_file_attributes("a.txt", 0x03));  // read-only, hidden
  EXPECT_EQ(system.files.get_file_attributes("a.txt") & ~kArchive, 0x03u);
  EXPECT_TRUE(system.files.get_file_attributes("sub") & 0x10u);
  EXPECT_EQ(system.files.get_file_attributes("missing"), kInvalidAttributes);
  EXPECT_FALSE(system.files.set_file_attributes("missing", 0x80));
  EXPECT_TRUE(system.files.set_file_attributes("a.txt", 0x80));
  EXPECT_EQ(system.files.get_file_attributes("a.txt") & 0x03u, 0u);
}

TEST_F(Win32PlatformTest, FilesOpenCreateReadAndWrite) {
  bool exists = true;
  FileHandle out = system.files.create_new("new.bin", &exists);
  ASSERT_NE(out, kNoFile);
  EXPECT_FALSE(exists);
  EXPECT_TRUE(system.files.write(out, "a\0b\n", 4));
  EXPECT_TRUE(system.files.close(out));

  EXPECT_EQ(system.files.create_new("new.bin", &exists), kNoFile);
  EXPECT_TRUE(exists) << "an existing name is never opened";

  FileHandle in = system.files.open_read("new.bin", nullptr);
  ASSERT_NE(in, kNoFile);
  char buffer[8];
  EXPECT_EQ(system.files.read(in, buffer, sizeof buffer), 4);
  EXPECT_EQ(std::string(buffer, 4), std::string("a\0b\n", 4)) << "binary";
  EXPECT_EQ(system.files.read(in, buffer, sizeof buffer), 0);
  EXPECT_TRUE(system.files.close(in));

  ASSERT_TRUE(CreateDirectoryA("sub", nullptr));
  EXPECT_EQ(system.files.open_read("sub", nullptr), kNoFile);
  EXPECT_EQ(system.files.open_read("NUL", nullptr), kNoFile)
      << "devices are never read";
  EXPECT_EQ(system.files.open_read("missing", nullptr), kNoFile);
}

TEST_F(Win32PlatformTest, OpenSourceKeepsWritersOut) {
  write_file("a.txt", "x");
  FileHandle in = system.files.open_read("a.txt", nullptr);
  ASSERT_NE(in, kNoFile);
  {
    // Another reader may come, a writer may not.
    HeldFile reader("a.txt", FILE_SHARE_READ);
    EXPECT_NE(reader.handle, INVALID_HANDLE_VALUE);
    HANDLE writer = CreateFileA("a.txt", GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  }
  EXPECT_TRUE(system.files.close(in));
}

TEST_F(Win32PlatformTest, ReplaceKeepsTheAttributesAndRemove) {
  // Wine marks every file for archiving; the archive bit is left out.
  const DWORD kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  write_file("a.txt", "old");
  write_file("new.tmp", "new");
  ASSERT_TRUE(SetFileAttributesA("a.txt", kHiddenSystem));
  // The source, open as the pass holds it, is closed before it is replaced.
  FileState start;
  FileHandle source = system.files.open_read("a.txt", &start);
  ASSERT_NE(kNoFile, source);
  EXPECT_EQ(REPLACEMENT_DONE,
            system.files.replace_file("a.txt", "new.tmp", source, start));
  EXPECT_FALSE(exists("new.tmp"));
  EXPECT_EQ(read_file("a.txt"), "new");
  EXPECT_EQ(GetFileAttributesA("a.txt") & ~FILE_ATTRIBUTE_ARCHIVE,
            kHiddenSystem);
  SetFileAttributesA("a.txt", FILE_ATTRIBUTE_NORMAL);

  // Only while the name holds the file that was read: a.txt is another
  // file now, and stays as it is.
  write_file("new.tmp", "newer");
  EXPECT_EQ(REPLACEMENT_NAME_TAKEN,
            system.files.replace_file("a.txt", "new.tmp", kNoFile, start));
  EXPECT_EQ(read_file("a.txt"), "new");
  EXPECT_EQ(read_file("new.tmp"), "newer");
  source = system.files.open_read("a.txt", &start);
  ASSERT_NE(kNoFile, source);
  system.files.close(source);
  EXPECT_EQ(REPLACEMENT_FAILED,
            system.files.replace_file("a.txt", "missing", kNoFile, start));
  EXPECT_EQ(read_file("a.txt"), "new");
  EXPECT_TRUE(system.files.remove_file("new.tmp"));
  EXPECT_TRUE(system.files.remove_file("a.txt"));
  EXPECT_FALSE(exists("a.txt"));
  EXPECT_FALSE(system.files.remove_file("a.txt"));
}

TEST_F(Win32PlatformTest, WriteBackKeepsTheFileAndCutsIt) {
  write_file("a.txt", "the old, longer text");
  write_file("other.txt", "another file");
  write_file("new.tmp", "new text");
  FileState read, other;
  for (auto* file : {&read, &other}) {
    FileHandle open = system.files.open_read(
        file == &read ? "a.txt" : "other.txt", file);
    ASSERT_NE(kNoFile, open);
    system.files.close(open);
  }
  // The name looked up gives the file its open showed.
  FileState named;
  ASSERT_TRUE(system.files.file_state("a.txt", &named));
  EXPECT_EQ(read.device, named.device);
  EXPECT_EQ(read.inode, named.inode);
  EXPECT_NE(read.inode, other.inode);
  EXPECT_FALSE(system.files.file_state("missing", &named));
  // Only the file that was read is written into.
  EXPECT_EQ(WRITE_BACK_CHANGED,
            system.files.write_back("a.txt", "new.tmp", other));
  EXPECT_EQ(read_file("a.txt"), "the old, longer text");
  EXPECT_EQ(WRITE_BACK_DONE,
            system.files.write_back("a.txt", "new.tmp", read));
  EXPECT_EQ(read_file("a.txt"), "new text");
  EXPECT_EQ(read_file("new.tmp"), "new text");
  // A file that cannot be opened was not changed.
  EXPECT_EQ(WRITE_BACK_UNTOUCHED,
            system.files.write_back("missing", "new.tmp", read));
}

TEST_F(Win32PlatformTest, TimesOfTheOpenFileGoToAnother) {
  const bool creation = keeps_creation_time();
  write_file("source", "s");
  write_file("dest", "d");
  ASSERT_TRUE(set_times("source", kOldTimes));
  FileState state;
  FileHandle in = system.files.open_read("source", &state);
  ASSERT_NE(in, kNoFile);
  EXPECT_EQ(state.size, 1u);
  EXPECT_TRUE(system.files.close(in));
  EXPECT_TRUE(system.files.set_file_times("dest", state));
  Times copied = get_times("dest");
  EXPECT_EQ(copied.accessed, kAccessed);
  EXPECT_EQ(copied.written, kWritten);
  // Wine on Linux keeps no creation time; Windows does.
  if (creation) {
    EXPECT_EQ(copied.created, kCreated);
  }
  EXPECT_FALSE(system.files.set_file_times("missing", state));
}

TEST_F(Win32PlatformTest, FindWalksADirectoryWhoseSecondByteIs5C) {
  std::string dir = kDir5C;
  ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
  write_file(dir + "\\a.txt", "");
  write_file(dir + "\\b.txt", "");
  write_file(dir + "\\c.doc", "");

  char name[kMaxName];
  void* search = system.names.find_first((dir + "\\*.txt").c_str(), name);
  ASSERT_NE(search, nullptr);
  std::string found = name;
  while (system.names.find_next(search, name)) found += std::string(" ") + name;
  system.names.find_close(search);
  EXPECT_EQ(found, "a.txt b.txt");

  // A name without wildcards is found as the file system spells it.
  search = system.names.find_first((dir + "\\A.TXT").c_str(), name);
  ASSERT_NE(search, nullptr);
  EXPECT_STREQ(name, "a.txt");
  EXPECT_FALSE(system.names.find_next(search, name));
  system.names.find_close(search);

  EXPECT_EQ(system.names.find_first((dir + "\\*.xls").c_str(), name), nullptr);
}

TEST_F(Win32PlatformTest, OwnPathAndSearchOrder) {
  char self[kMaxName];
  unsigned long length = system.process.module_file_name(self, sizeof self);
  ASSERT_GT(length, 4u);
  EXPECT_EQ(strlen(self), length);
  EXPECT_STREQ(self + length - 4, ".exe");
  EXPECT_EQ(system.process.module_file_name(self, 4), 0u)
      << "a cut name is none";

  // The search starts in the executable's own directory, so its own bare
  // name leads back to it.
  ASSERT_EQ(system.process.module_file_name(self, sizeof self), length);
  const char* base = strrchr(self, '\\') + 1;
  char one[1];
  EXPECT_EQ(system.process.search_path(base, one, 1), length + 1)
      << "size needed";
  char found[kMaxName];
  EXPECT_EQ(system.process.search_path(base, found, sizeof found), length);
  EXPECT_EQ(lstrcmpiA(found, self), 0) << found;
  EXPECT_EQ(
      system.process.search_path("no-such-program.exe", found, sizeof found),
      0u);
}

TEST_F(Win32PlatformTest, EverySlashArgumentIsASwitch) {
  write_file("a.txt", "");
  EXPECT_FALSE(system.names.slash_argument_is_file("/a.txt"));
  EXPECT_FALSE(system.names.slash_argument_is_file("/o"));
}

// The per-file run on the real system: attributes and times around a
// conversion.
class Win32RunTest : public RunFixture {
 protected:
  void TearDown() override {
    SetFileAttributesA("a.txt", FILE_ATTRIBUTE_NORMAL);
    RunFixture::TearDown();
  }
};

TEST_F(Win32RunTest, ReadOnlyFileIsRefusedOrConvertedAndMarkedAgain) {
  struct Case {
    int process_read_only;
    FileOutcome outcome;
    const char* content;
  };
  const Case cases[] = {
      {0, OUTCOME_FAILED, kEucLine},
      {1, OUTCOME_DONE, kSjisLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.process_read_only ? "process_read_only on" : "off");
    SetFileAttributesA("a.txt", FILE_ATTRIBUTE_NORMAL);
    write_file("a.txt", kEucLine);
    // Read-only and hidden: both come back after the conversion.
    ASSERT_TRUE(SetFileAttributesA(
        "a.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    const DWORD before = GetFileAttributesA("a.txt");
    settings.process_read_only = c.process_read_only;
    FakeSystem captured;
    EXPECT_EQ(process(captured.platform, "a.txt", 5), c.outcome)
        << captured.console.out;
    EXPECT_EQ(read_file("a.txt"), c.content);
    EXPECT_EQ(GetFileAttributesA("a.txt"), before);
    EXPECT_EQ(list_dir(), "a.txt") << "no temporary file left";
  }
}

TEST_F(Win32RunTest, ConvertedFileKeepsItsTimesUnlessTold) {
  const bool creation = keeps_creation_time();
  for (int keep : {1, 0}) {
    SCOPED_TRACE(keep ? "keep_file_time on" : "off");
    write_file("a.txt", kEucLine);
    ASSERT_TRUE(set_times("a.txt", kOldTimes));
    settings.keep_file_time = keep;
    FakeSystem captured;
    ASSERT_EQ(process(captured.platform, "a.txt", 5), OUTCOME_DONE)
        << captured.console.out;
    ASSERT_EQ(read_file("a.txt"), kSjisLine);
    Times after = get_times("a.txt");
    // The access time is not compared: under wine the in-use check's open
    // moves it before the pass takes it (the pass's own open, in
    // TimesOfTheOpenFileGoToAnother, does not).
    if (keep) {
      EXPECT_EQ(after.written, kWritten);
      if (creation) {
        EXPECT_EQ(after.created, kCreated);
      }
    } else {
      EXPECT_GT(after.written, kWritten);
    }
  }
}

}  // namespace
