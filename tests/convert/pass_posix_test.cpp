// Pass behaviour that rests on POSIX file-system features: permission
// bits, access times, symbolic links and FIFOs.

#include <sys/stat.h>
#include <unistd.h>
#include <fcntl.h>

#include <string>

#include "convert/pass.h"
#include "convert/pass_fixture.h"
#include "gtest/gtest.h"
#include "support/fake_platform.h"

namespace {

const std::string kEucA = "\xA4\xA2";
const std::string kSjisA = "\x82\xA0";

struct stat stat_of(const char* path) {
  struct stat st;
  EXPECT_EQ(0, lstat(path, &st)) << path;
  return st;
}

TEST_F(PassTest, PermissionBitsOfTheSource) {
  for (mode_t mode : {0640, 0604, 0755}) {
    SCOPED_TRACE(mode);
    write_file("f.txt", kEucA);
    ASSERT_EQ(0, chmod("f.txt", mode));
    EXPECT_EQ(1, run());
    EXPECT_EQ(kSjisA, read_file("f.txt"));
    EXPECT_EQ(mode, stat_of("f.txt").st_mode & 07777);
  }
}

TEST_F(PassTest, TemporaryFileIsPrivateUntilItTakesThePlace) {
  write_file("f.txt", kEucA);
  ASSERT_EQ(0, chmod("f.txt", 0644));
  {
    // An unneeded temporary file that cannot be removed stays private.
    write_file("g.txt", "abc");
    FakePlatform fake;
    fake.fail(FAKE_REMOVE, 0, -1, "morvelin");
    run_fatal(fake, "g.txt");
    EXPECT_EQ(0600u, stat_of("morvelin0.$$$").st_mode & 07777);
    unlink("morvelin0.$$$");
  }
  {
    // A converted one gets the source's bits before the rename.
    FakePlatform fake;
    fake.fail(FAKE_MOVE);
    run_fatal(fake);
    EXPECT_EQ(0644u, stat_of("morvelin0.$$$").st_mode & 07777);
    EXPECT_EQ(kSjisA, read_file("morvelin0.$$$"));
  }
}

// Notes the source's times at the moment they are copied: reading the
// source may have moved its access time already, and the converted file
// takes over what the source carries then.
class TimesPlatform : public FakePlatform {
 public:
  struct stat source_then;
  int copy_file_times(const char* dest, const char* source) override {
    EXPECT_EQ(0, stat(source, &source_then));
    return FakePlatform::copy_file_times(dest, source);
  }
};

TEST_F(PassTest, AccessAndWriteTimesKept) {
  write_file("f.txt", kEucA);
  // Old times with a fraction of a second, which must survive too.
  struct timespec times[2] = {{1000000000, 123456789}, {1100000000, 987654321}};
  ASSERT_EQ(0, utimensat(AT_FDCWD, "f.txt", times, 0));
  TimesPlatform fake;
  EXPECT_EQ(1, run());
  struct stat st = stat_of("f.txt");
  EXPECT_EQ(times[1].tv_sec, st.st_mtim.tv_sec);
  EXPECT_EQ(times[1].tv_nsec, st.st_mtim.tv_nsec);
  EXPECT_EQ(fake.source_then.st_atim.tv_sec, st.st_atim.tv_sec);
  EXPECT_EQ(fake.source_then.st_atim.tv_nsec, st.st_atim.tv_nsec);
}

TEST_F(PassTest, FifoIsNeverOpened) {
  ASSERT_EQ(0, mkfifo("f.txt", 0600));
  EXPECT_EQ(PASS_OPEN_FAILED, run());
  EXPECT_TRUE(S_ISFIFO(stat_of("f.txt").st_mode));
  EXPECT_EQ("f.txt", list_dir());
}

TEST_F(PassTest, LinkNamedLikeTheTemporaryFileIsNeverWrittenThrough) {
  struct Row {
    const char* what;
    const char* target;
  };
  const Row rows[] = {
      {"link to a victim", "victim"},
      {"dangling link", "nowhere"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    write_file("victim", "victim");
    write_file("f.txt", kEucA + "\n");
    ASSERT_EQ(0, symlink(row.target, "morvelin0.$$$"));
    EXPECT_EQ(1, run());
    EXPECT_EQ(kSjisA + "\n", read_file("f.txt"));
    EXPECT_EQ("victim", read_file("victim"));
    EXPECT_TRUE(S_ISLNK(stat_of("morvelin0.$$$").st_mode));
    EXPECT_FALSE(exists("nowhere"));
    EXPECT_EQ("f.txt morvelin0.$$$ victim", list_dir());
    unlink("morvelin0.$$$");
  }
}

// Here a name with backslashes is a plain file name of the directory, so
// the share root "\\srv\share\" is a prefix of names beside it.

TEST_F(PassTest, TemporaryFileAtTheShareRoot) {
  // A bare "\\srv\share" has its root one byte longer than itself.
  for (const char* path : {"\\\\srv\\share\\dir\\f.txt", "\\\\srv\\share"}) {
    SCOPED_TRACE(path);
    write_file(path, kEucA + "\n");
    FakePlatform fake;
    fake.fail(FAKE_CREATE_NEW, 0, 0, "\\\\srv\\share\\morvelin0.$$$");
    EXPECT_EQ(1, run(path));
    EXPECT_EQ(1, fake.calls(FAKE_CREATE_NEW));
    EXPECT_EQ(kSjisA + "\n", read_file(path));
    EXPECT_EQ(path, list_dir());
    unlink(path);
  }
}

TEST_F(PassTest, MemoryExhaustedWhileTheShareRootIsWorkedOut) {
  const char* path = "\\\\srv\\share\\f.txt";
  write_file(path, kEucA);
  {
    SCOPED_TRACE("share root");
    expect_out_of_memory(path, 0);
  }
  {
    SCOPED_TRACE("namer's prefix");
    expect_out_of_memory(path, 1);
  }
}

}  // namespace
