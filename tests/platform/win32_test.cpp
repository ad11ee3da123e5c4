// The Win32 platform against the real system (wine, when cross-built):
// sharing, attributes, file times, names of any character and paths past
// MAX_PATH, and the per-file run on read-only files and file times.

#include <stdint.h>
#include <string.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "options/settings.h"
#include "options/skip_list.h"
#include "platform/platform.h"
#include "platform/win32_wide.h"
#include "run/process_file.h"
#include "support/cp932.h"
#include "support/fake_system.h"
#include "support/run_fixture.h"
#include "support/temp_dir.h"

namespace {

// Names as the program holds them, in UTF-8: 表 (whose code page 932 form
// ends in 0x5C), 森, 外, 鷗 and 한 (neither in code page 932) and an emoji
// (beyond UTF-16's first plane).
const std::string kHyo = "\xE8\xA1\xA8";
const std::string kMori = "\xE6\xA3\xAE";
const std::string kGai = "\xE5\xA4\x96";
const std::string kOgai = "\xE9\xB7\x97";
const std::string kHan = "\xED\x95\x9C";
const std::string kEmoji = "\xF0\x9F\x98\x80";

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
  HANDLE file =
      CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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
  HANDLE file =
      CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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
  bool kept =
      set_times("probe", kOldTimes) && get_times("probe").created == kCreated;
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

// Makes the file `name` (a wide name), holding `bytes`.
void create_wide(const wchar_t* name, const char* bytes = "") {
  HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, bytes, static_cast<DWORD>(strlen(bytes)), &written, nullptr);
  CloseHandle(file);
}

// The full path of the relative ASCII path `path`, in UTF-16.
std::wstring full_path(const std::string& path) {
  wchar_t full[1024];
  std::wstring wide(path.begin(), path.end());
  DWORD length = GetFullPathNameW(wide.c_str(), 1024, full, nullptr);
  return std::wstring(full, length);
}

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
    HANDLE writer =
        CreateFileA("a.txt", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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

  EXPECT_EQ(REPLACEMENT_FAILED,
            system.files.replace_file("a.txt", "missing", kNoFile, start));
  EXPECT_EQ(read_file("a.txt"), "new");
  EXPECT_TRUE(system.files.remove_file("a.txt"));
  EXPECT_FALSE(exists("a.txt"));
  EXPECT_FALSE(system.files.remove_file("a.txt"));
}

// What another process did to the source between its opening and the
// replacement shows in file_changed; the test closes the source for it,
// since no other process can act while the source is open.
TEST_F(Win32PlatformTest, ChangeCheckSeesWhatAnotherProcessDid) {
  struct Row {
    const char* what;
    void (*act)();
  };
  const Row rows[] = {
      {"written", [] { write_file("a.txt", "old, and more"); }},
      {"replaced by another file",
       [] {
         write_file("other.txt", "old");
         ASSERT_TRUE(
             MoveFileExW(L"other.txt", L"a.txt", MOVEFILE_REPLACE_EXISTING));
       }},
      {"deleted", [] { ASSERT_TRUE(DeleteFileW(L"a.txt")); }},
      {"renamed away", [] { ASSERT_TRUE(MoveFileW(L"a.txt", L"b.txt")); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    DeleteFileW(L"b.txt");
    write_file("a.txt", "old");
    FileState start;
    FileHandle in = system.files.open_read("a.txt", &start);
    ASSERT_NE(in, kNoFile);
    EXPECT_TRUE(system.files.close(in));
    Sleep(20);  // a later write time, whatever the clock's step
    row.act();
    EXPECT_TRUE(system.files.file_changed("a.txt", start));
  }
}

TEST_F(Win32PlatformTest, ReplacementFollowsTheCheckWithWritersKeptOut) {
  write_file("a.txt", "old");
  write_file("new.tmp", "new");
  FileState start;
  FileHandle source = system.files.open_read("a.txt", &start);
  ASSERT_NE(source, kNoFile);
  ASSERT_FALSE(system.files.file_changed("a.txt", start));
  // From the check to the replacement nobody writes: the source's own
  // handle keeps writers out, and the check's once the source is closed.
  auto writer_gets_in = [] {
    HANDLE writer =
        CreateFileW(L"a.txt", GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (writer == INVALID_HANDLE_VALUE) return false;
    CloseHandle(writer);
    return true;
  };
  EXPECT_FALSE(writer_gets_in());
  CloseHandle(reinterpret_cast<HANDLE>(source));
  EXPECT_FALSE(writer_gets_in());
  EXPECT_EQ(REPLACEMENT_DONE,
            system.files.replace_file("a.txt", "new.tmp", kNoFile, start));
  EXPECT_EQ(read_file("a.txt"), "new");
  EXPECT_FALSE(exists("new.tmp"));
}

TEST_F(Win32PlatformTest, AVanishedSourceIsNeverBroughtBack) {
  // A source another process deleted after the check: the replacement
  // fails, and nothing moves the new file to the free name.
  write_file("a.txt", "old");
  write_file("new.tmp", "new");
  HANDLE source =
      CreateFileW(L"a.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(source, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(DeleteFileW(L"a.txt"));
  EXPECT_EQ(REPLACEMENT_FAILED,
            system.files.replace_file("a.txt", "new.tmp",
                                      reinterpret_cast<FileHandle>(source),
                                      FileState()));
  EXPECT_FALSE(exists("a.txt"));
  EXPECT_EQ(read_file("new.tmp"), "new");
}

TEST_F(Win32PlatformTest, WriteBackKeepsTheFileAndCutsIt) {
  write_file("a.txt", "the old, longer text");
  write_file("other.txt", "another file");
  write_file("new.tmp", "new text");
  FileState read, other;
  for (auto* file : {&read, &other}) {
    FileHandle open =
        system.files.open_read(file == &read ? "a.txt" : "other.txt", file);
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
  EXPECT_EQ(WRITE_BACK_DONE, system.files.write_back("a.txt", "new.tmp", read));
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

TEST_F(Win32PlatformTest, FindReportsNamesAsUtf8) {
  // 表's code page 932 form ends in 0x5C; 鷗 and 한 have none, and the
  // emoji is a surrogate pair.
  const std::string dir = kHyo;
  ASSERT_TRUE(CreateDirectoryW(L"\u8868", nullptr));
  for (const wchar_t* name :
       {L"\u8868\\a.txt", L"\u8868\\\u9dd7.txt", L"\u8868\\\ud55c.txt",
        L"\u8868\\c.doc", L"\u8868\\\U0001F600.txt"})
    create_wide(name);

  char name[kMaxName];
  void* search = system.names.find_first((dir + "\\*.txt").c_str(), name);
  ASSERT_NE(search, nullptr);
  std::vector<std::string> found = {name};
  while (system.names.find_next(search, name)) found.push_back(name);
  system.names.find_close(search);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"a.txt", kOgai + ".txt",
                                             kHan + ".txt", kEmoji + ".txt"}));

  // A name without wildcards is found as the file system spells it.
  search = system.names.find_first((dir + "\\A.TXT").c_str(), name);
  ASSERT_NE(search, nullptr);
  EXPECT_STREQ(name, "a.txt");
  EXPECT_FALSE(system.names.find_next(search, name));
  system.names.find_close(search);

  EXPECT_EQ(system.names.find_first((dir + "\\*.xls").c_str(), name), nullptr);
}

TEST_F(Win32PlatformTest, NoCharacterIsFittedOnTheWayToAFile) {
  // Each of these names has a neighbour that a best fit or a '?' would
  // reach instead: the calls reach the file named, and no other.
  struct Row {
    const wchar_t* wide;       // the file, made by the wide call
    std::string name;          // the same name as the program holds it
    const wchar_t* neighbour;  // what a fitted name would reach
  };
  ASSERT_TRUE(CreateDirectoryW(L"a", nullptr));
  const Row rows[] = {
      {L"\u68ee\u9dd7\u5916.txt", kMori + kOgai + kGai + ".txt",
       L"\u68ee\u9d0e\u5916.txt"},
      {L"\ud55c.txt", kHan + ".txt", L"b.txt"},
      {L"a\u00a5b.txt",
       "a\xC2\xA5"
       "b.txt",
       L"a\\b.txt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    create_wide(row.neighbour, "neighbour");
    create_wide(row.wide, "named");
    FileHandle in = system.files.open_read(row.name.c_str(), nullptr);
    ASSERT_NE(in, kNoFile);
    char bytes[16];
    EXPECT_EQ(system.files.read(in, bytes, sizeof bytes), 5);
    EXPECT_EQ(std::string(bytes, 5), "named");
    EXPECT_TRUE(system.files.close(in));
    EXPECT_TRUE(system.files.set_file_attributes(row.name.c_str(), 0x01));
    EXPECT_EQ(GetFileAttributesW(row.wide) & 0x01u, 0x01u);
    EXPECT_EQ(GetFileAttributesW(row.neighbour) & 0x01u, 0u);
    EXPECT_TRUE(system.files.set_file_attributes(row.name.c_str(), 0x80));
    EXPECT_EQ(system.files.open_exclusive(row.name.c_str(), nullptr, nullptr),
              EXCLUSIVE_OK);
    EXPECT_TRUE(system.files.remove_file(row.name.c_str()));
    EXPECT_EQ(GetFileAttributesW(row.wide), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesW(row.neighbour), INVALID_FILE_ATTRIBUTES);
  }
}

TEST_F(Win32PlatformTest, PathsPastMaxPath) {
  // Two folders of 150 characters: every path below them is longer than
  // MAX_PATH, relative or full.
  const std::string folder(150, 'd');
  const std::string dir = folder + "\\" + folder + "\\";
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(
      (L"\\\\?\\" + full_path(folder + "\\" + folder)).c_str(), nullptr));
  const std::string source = dir + "a.txt";
  const std::string temp = dir + "morvelin0.$$$";
  bool exists = true;
  for (const std::string& path : {source, temp}) {
    FileHandle out = system.files.create_new(path.c_str(), &exists);
    ASSERT_NE(out, kNoFile) << path.size();
    EXPECT_TRUE(system.files.write(out, path == source ? "old" : "new", 3));
    EXPECT_TRUE(system.files.close(out));
  }
  FileState state;
  FileHandle in = system.files.open_read(source.c_str(), &state);
  ASSERT_NE(in, kNoFile);
  EXPECT_EQ(state.size, 3u);
  EXPECT_TRUE(system.files.set_file_times(temp.c_str(), state));
  EXPECT_EQ(system.files.get_file_attributes(source.c_str()) & 0x10u, 0u);
  EXPECT_EQ(REPLACEMENT_DONE,
            system.files.replace_file(source.c_str(), temp.c_str(), in, state));
  EXPECT_EQ(system.files.get_file_attributes(temp.c_str()), kInvalidAttributes);

  char name[kMaxName];
  void* search = system.names.find_first((dir + "*.txt").c_str(), name);
  ASSERT_NE(search, nullptr);
  EXPECT_STREQ(name, "a.txt");
  system.names.find_close(search);
  in = system.files.open_read(source.c_str(), nullptr);
  ASSERT_NE(in, kNoFile);
  char bytes[4];
  EXPECT_EQ(system.files.read(in, bytes, sizeof bytes), 3);
  EXPECT_EQ(std::string(bytes, 3), "new");
  EXPECT_TRUE(system.files.close(in));
  EXPECT_TRUE(system.files.remove_file(source.c_str()));
  RemoveDirectoryW((L"\\\\?\\" + full_path(folder + "\\" + folder)).c_str());
}

TEST_F(Win32PlatformTest, LongPathsGoBehindThePrefix) {
  // Wine takes long paths without "\\?\", Windows not: what the calls are
  // given is checked here.
  const std::string folder(150, 'd');
  const std::string relative = folder + "\\..\\" + folder + "\\a.txt";
  EXPECT_EQ(wide_path(relative.c_str()),
            L"\\\\?\\" + full_path(folder + "\\a.txt"));
  EXPECT_EQ(wide_path("sub/a.txt"), L"sub/a.txt") << "short: as written";
  const std::string share = "\\\\server\\share\\" + folder + "\\" + folder;
  EXPECT_EQ(wide_path(share.c_str()),
            L"\\\\?\\UNC\\server\\share\\" +
                std::wstring(folder.begin(), folder.end()) + L"\\" +
                std::wstring(folder.begin(), folder.end()));
  const std::string device = "\\\\.\\" + relative;
  EXPECT_EQ(wide_path(device.c_str()),
            std::wstring(device.begin(), device.end()));
}

TEST_F(Win32PlatformTest, TextsAndNamesBetweenTheCodes) {
  // UTF-8 and back, unit for unit: a lone surrogate too; bytes that form
  // no character become U+FFFD.
  const std::wstring wide = L"a\u00a5\u9dd7\U0001F600";
  const std::string utf8 = "a\xC2\xA5" + kOgai + kEmoji;
  EXPECT_EQ(utf8_from_wide(wide.c_str()), utf8);
  EXPECT_EQ(wide_from_utf8(utf8.c_str()), wide);
  const wchar_t lone[] = {L'x', 0xD800, L'y', 0};
  EXPECT_EQ(wide_from_utf8(utf8_from_wide(lone).c_str()), std::wstring(lone));
  EXPECT_EQ(wide_from_utf8("\x95\x5C\xE9\xB7"), L"\ufffd\\\ufffd\ufffd");

  // Code page 932 with '?' for what it lacks, never a best fit: ¥ is no
  // '\', 鷗 no 鴎.
  const std::wstring shown = L"\u9dd7\u9d0e\u00a5\uff71\U0001F600\ud55cA";
  EXPECT_EQ(cp932_from_wide(shown.c_str(), shown.size()), "?\x89\xA8?\xB1??A");
  EXPECT_EQ(wide_from_cp932("\x95\x5C\xB1", 3), L"\u8868\uff71");
  // Columns: the bytes of a character's code page 932 form; for one that
  // code page lacks, one for its '?' when redirected, on a console as
  // wide as it is written (鷗 and the emoji two).
  DWORD mode;
  const int wide_extra =
      GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) ? 1 : 0;
  EXPECT_EQ(system.console.text_columns(utf8.c_str(), utf8.size()),
            4 + 2 * wide_extra);
  const std::string mori = kMori + kOgai + kGai;
  EXPECT_EQ(system.console.text_columns(mori.c_str(), mori.size()),
            5 + wide_extra);
}

TEST_F(Win32PlatformTest, EnvironmentValuesAreCodePage932Text) {
  ASSERT_TRUE(
      SetEnvironmentVariableW(L"MORVELIN_TEST_VALUE", L"\u8868/\u9dd7"));
  const char* value = system.process.get_environment("morvelin_test_value");
  ASSERT_NE(value, nullptr) << "names match without regard to case";
  EXPECT_STREQ(value, "\x95\x5C/?");
  SetEnvironmentVariableW(L"MORVELIN_TEST_VALUE", nullptr);
  EXPECT_EQ(system.process.get_environment("MORVELIN_TEST_VALUE"), nullptr);
}

TEST_F(Win32PlatformTest, SkipExtensionsBecomeNames) {
  char name[16];
  EXPECT_EQ(system.names.name_from_text("\x95\x5C", name, sizeof name), 3u);
  EXPECT_EQ(std::string(name), kHyo);
  EXPECT_GE(system.names.name_from_text("\x95\x5C", name, 3), 3u) << "no room";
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

TEST_F(Win32RunTest, SkipExtensionOfTheConfigurationMatchesAName) {
  // "skip=表" in code page 932 skips a.表, whose name the program holds in
  // UTF-8; a.表x is converted.
  write_file("a." + kHyo, kEucLine);
  write_file("a." + kHyo + "x", kEucLine);
  ASSERT_TRUE(
      add_skip_items(settings.skip_extensions, "\x95\x5C", system.memory));
  ASSERT_TRUE(skip_list_as_names(settings.skip_extensions, system.names,
                                 system.memory));
  settings.show_skipped = true;
  FakeSystem captured;
  EXPECT_EQ(process(captured.platform, ("a." + kHyo).c_str(), 0),
            OUTCOME_NOT_PROCESSED);
  EXPECT_EQ(process(captured.platform, ("a." + kHyo + "x").c_str(), 0),
            OUTCOME_DONE);
  EXPECT_EQ(captured.console.out,
            "a." + kHyo + ":" + cp932(u8"処理せず") + "\na." + kHyo + "x:1\n");
  EXPECT_EQ(read_file("a." + kHyo), kEucLine);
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
