// Pass behaviour that rests on POSIX file-system features: permission
// bits, access times, symbolic and hard links, extended attributes, FIFOs,
// and other processes that write while a file converts.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>

#include "convert/pass.h"
#include "convert/pass_fixture.h"
#include "gtest/gtest.h"
#include "support/fake_system.h"

namespace {

const std::string kEucA = "\xA4\xA2";
const std::string kSjisA = "\x82\xA0";

struct stat stat_of(const char* path) {
  struct stat st;
  EXPECT_EQ(0, lstat(path, &st)) << path;
  return st;
}

TEST_F(PassTest, ModeOfTheSource) {
  // Set-user-ID, set-group-ID and sticky bits included.
  for (mode_t mode : {0640, 0604, 0755, 02751, 04750, 01644}) {
    SCOPED_TRACE(mode);
    write_file("f.txt", kEucA);
    ASSERT_EQ(0, chmod("f.txt", mode));
    EXPECT_EQ(converted(1), run());
    EXPECT_EQ(kSjisA, read_file("f.txt"));
    EXPECT_EQ(mode, stat_of("f.txt").st_mode & 07777);
  }
}

// Pass tests whose fake platforms look at and change the files themselves.
class PassFilesTest : public PassTest {
 protected:
  // Notes what the temporary file is like when it takes the source's place.
  class ReplaceFiles : public FakeFiles {
   public:
    using FakeFiles::FakeFiles;
    struct stat temp_then;
    std::string text_then;
    struct stat target_then;
    struct stat source_then;  // the source handle's file, at the rename
    FileHandle source_handle = kNoFile;
    Replacement replace_file(const char* target, const char* temp,
                             FileHandle source,
                             const FileState& start) override {
      EXPECT_EQ(0, lstat(temp, &temp_then));
      text_then = read_file(temp);
      EXPECT_EQ(0, stat(target, &target_then));
      source_handle = source;
      EXPECT_EQ(0, fstat(static_cast<int>(source), &source_then));
      return FakeFiles::replace_file(target, temp, source, start);
    }
  };

  // Plays another process that writes to the source, puts another file
  // in its place, deletes it or renames it away while it converts: before
  // the temporary file is made ready, or after the last look at the name,
  // right before the converted file takes its place or a file with two
  // links is written back.
  class IntruderFiles : public FakeFiles {
   public:
    using FakeFiles::FakeFiles;
    enum Act { APPEND, RENAME_COPY_OVER, DELETE, RENAME_AWAY } act = APPEND;
    enum Moment { AT_PREPARE, AT_REPLACE, AT_WRITE_BACK } moment = AT_PREPARE;
    ReplaceMethod prepare_replacement(const char* temp, const char* source,
                                      const FileState& start) override {
      if (moment == AT_PREPARE) intrude(source);
      return FakeFiles::prepare_replacement(temp, source, start);
    }
    Replacement replace_file(const char* target, const char* temp,
                             FileHandle source,
                             const FileState& start) override {
      if (moment == AT_REPLACE) intrude(target);
      return FakeFiles::replace_file(target, temp, source, start);
    }
    WriteBack write_back(const char* target, const char* temp,
                         const FileState& start) override {
      if (moment == AT_WRITE_BACK) intrude(target);
      return FakeFiles::write_back(target, temp, start);
    }

   private:
    void intrude(const char* source) {
      if (act == APPEND) {
        int fd = open(source, O_WRONLY | O_APPEND);
        EXPECT_EQ(1, ::write(fd, "+", 1));
        ::close(fd);
      } else if (act == DELETE) {
        EXPECT_EQ(0, unlink(source));
      } else if (act == RENAME_AWAY) {
        EXPECT_EQ(0, rename(source, "away"));
      } else {
        // The same bytes and times, but another file.
        struct stat st = stat_of(source);
        write_file("copy", read_file(source));
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        EXPECT_EQ(0, utimensat(AT_FDCWD, "copy", times, 0));
        EXPECT_EQ(0, rename("copy", source));
      }
    }
  };
};

// The source's descriptor is still open when its name is renamed over, so
// that the old text's blocks are freed by its last close, which follows
// on another thread.
TEST_F(PassFilesTest, SourceIsClosedAfterItsReplacement) {
  write_file("f.txt", kEucA);
  FileHandle source = kNoFile;
  {
    FakeSystemWith<ReplaceFiles> fake;
    EXPECT_EQ(converted(1), run(fake.platform));
    EXPECT_EQ(kSjisA, read_file("f.txt"));
    source = fake.files.source_handle;
    ASSERT_NE(kNoFile, source);
    EXPECT_EQ(fake.files.target_then.st_ino, fake.files.source_then.st_ino);
    EXPECT_EQ(fake.files.target_then.st_dev, fake.files.source_then.st_dev);
  }
  // The closes the replacement left to the background are done by the
  // time the platform is.
  EXPECT_EQ(-1, fcntl(static_cast<int>(source), F_GETFD))
      << "the replaced source stays open";
}

TEST_F(PassFilesTest, TemporaryFileIsPrivateUntilItTakesThePlace) {
  write_file("f.txt", kEucA);
  ASSERT_EQ(0, chmod("f.txt", 0644));
  {
    // An unneeded temporary file that cannot be removed stays private.
    write_file("g.txt", kEucA + "\n\x01\n");
    FakeSystem fake;
    fake.fail(FAKE_REMOVE, 0, -1, "morvelin");
    run_fatal(fake, "g.txt");
    EXPECT_EQ(0600u, stat_of("morvelin0.$$$").st_mode & 07777);
    unlink("morvelin0.$$$");
  }
  {
    // A converted one gets the source's bits before it takes the place.
    FakeSystemWith<ReplaceFiles> fake;
    EXPECT_EQ(converted(1), run(fake.platform));
    EXPECT_EQ(0644u, fake.files.temp_then.st_mode & 07777);
    EXPECT_EQ(kSjisA, fake.files.text_then);
  }
}

TEST_F(PassTest, AccessAndWriteTimesFromBeforeTheRun) {
  write_file("f.txt", kEucA);
  // An access time before the write time, which reading moves on (relatime),
  // and fractions of a second, which must survive too.
  struct timespec times[2] = {{1000000000, 123456789}, {1100000000, 987654321}};
  ASSERT_EQ(0, utimensat(AT_FDCWD, "f.txt", times, 0));
  EXPECT_EQ(converted(1), run());
  struct stat st = stat_of("f.txt");
  EXPECT_EQ(times[0].tv_sec, st.st_atim.tv_sec);
  EXPECT_EQ(times[0].tv_nsec, st.st_atim.tv_nsec);
  EXPECT_EQ(times[1].tv_sec, st.st_mtim.tv_sec);
  EXPECT_EQ(times[1].tv_nsec, st.st_mtim.tv_nsec);
}

TEST_F(PassTest, SymbolicLinkStaysALinkAndItsTargetIsConverted) {
  ASSERT_EQ(0, mkdir("sub", 0700));
  write_file("sub/real.txt", kEucA + "\n");
  ASSERT_EQ(0, symlink("sub/real.txt", "f.txt"));
  EXPECT_EQ(converted(1), run());
  EXPECT_TRUE(S_ISLNK(stat_of("f.txt").st_mode));
  EXPECT_EQ(kSjisA + "\n", read_file("sub/real.txt"));
  EXPECT_EQ("f.txt sub", list_dir());
  EXPECT_EQ("real.txt", list_dir("sub"));
}

TEST_F(PassTest, HardLinksAllSeeTheConvertedText) {
  write_file("f.txt", kEucA + "\n");
  ASSERT_EQ(0, link("f.txt", "g.txt"));
  const ino_t inode = stat_of("f.txt").st_ino;
  EXPECT_EQ(converted(1), run());
  for (const char* name : {"f.txt", "g.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(kSjisA + "\n", read_file(name));
    EXPECT_EQ(inode, stat_of(name).st_ino);
    EXPECT_EQ(2u, stat_of(name).st_nlink);
  }
  EXPECT_EQ("f.txt g.txt", list_dir());
}

TEST_F(PassTest, ExtendedAttributesKept) {
  write_file("f.txt", kEucA);
  if (setxattr("f.txt", "user.origin", "euc", 3, 0) != 0)
    GTEST_SKIP() << "no user extended attributes here";
  EXPECT_EQ(converted(1), run());
  char value[8] = {};
  EXPECT_EQ(3, getxattr("f.txt", "user.origin", value, sizeof value));
  EXPECT_STREQ("euc", value);
}

TEST_F(PassFilesTest, FileChangedMeanwhileIsLeftAsTheOtherProcessMadeIt) {
  struct Row {
    IntruderFiles::Act act;
    const char* name;  // the file afterwards, "" for none
    std::string text;  // its text
  };
  const Row rows[] = {
      {IntruderFiles::APPEND, "f.txt", kEucA + "\n+"},
      {IntruderFiles::RENAME_COPY_OVER, "f.txt", kEucA + "\n"},
      // Gone, it has no extended attributes to give either.
      {IntruderFiles::DELETE, "", ""},
      {IntruderFiles::RENAME_AWAY, "away", kEucA + "\n"},
  };
  // The replacement and the write back (of a file with a second link)
  // come after the last look at the name.
  for (IntruderFiles::Moment moment :
       {IntruderFiles::AT_PREPARE, IntruderFiles::AT_REPLACE,
        IntruderFiles::AT_WRITE_BACK}) {
    const bool two_links = moment == IntruderFiles::AT_WRITE_BACK;
    for (const Row& row : rows) {
      SCOPED_TRACE(std::to_string(row.act) + " at " + std::to_string(moment));
      write_file("f.txt", kEucA + "\n");
      if (two_links) {
        ASSERT_EQ(0, link("f.txt", "g.txt"));
      }
      FakeSystemWith<IntruderFiles> fake;
      fake.files.act = row.act;
      fake.files.moment = moment;
      EXPECT_EQ(refused(PASS_IN_USE), run(fake.platform));
      std::string names = row.name;
      if (two_links) names += names.empty() ? "g.txt" : " g.txt";
      EXPECT_EQ(names, list_dir());
      if (*row.name) {
        EXPECT_EQ(row.text, read_file(row.name));
      }
      if (two_links) {
        // The other link holds the file that was read, and nothing of the
        // conversion went into whatever took its name.
        EXPECT_EQ(
            row.act == IntruderFiles::APPEND ? kEucA + "\n+" : kEucA + "\n",
            read_file("g.txt"));
      }
      unlink("away");
      unlink("g.txt");
    }
  }
}

// Plays a writer that stays ahead of the reader: before each read of the
// source it appends a block, at most `appends` times.
class GrowingFiles : public FakeFiles {
 public:
  using FakeFiles::FakeFiles;
  int appends = 64;
  uint64_t bytes_read = 0;
  long read(FileHandle file, void* buffer, unsigned long size) override {
    if (appends > 0) {
      --appends;
      int fd = open("f.txt", O_WRONLY | O_APPEND);
      const std::string more(65536, 'a');
      EXPECT_EQ(65536, ::write(fd, more.data(), more.size()));
      ::close(fd);
    }
    long got = FakeFiles::read(file, buffer, size);
    if (got > 0) bytes_read += static_cast<uint64_t>(got);
    return got;
  }
};

TEST_F(PassTest, GrowingFileIsReadNoFurtherThanItsSizeAtTheOpen) {
  const std::string in = kEucA + "\n";
  write_file("f.txt", in);
  FakeSystemWith<GrowingFiles> fake;
  EXPECT_EQ(refused(PASS_IN_USE), run(fake.platform));
  EXPECT_EQ(in.size(), fake.files.bytes_read);
  EXPECT_EQ("f.txt", list_dir());
}

// Writes back under a limit on the size of the files it writes, which
// stops the writes as a full disk would.
class LimitedWriteBack : public FakeFiles {
 public:
  using FakeFiles::FakeFiles;
  rlim_t limit = 0;
  WriteBack write_back(const char* target, const char* temp,
                       const FileState& start) override {
    struct rlimit saved;
    EXPECT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
    struct rlimit limited = saved;
    limited.rlim_cur = limit;
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    EXPECT_EQ(0, setrlimit(RLIMIT_FSIZE, &limited));
    WriteBack result = FakeFiles::write_back(target, temp, start);
    EXPECT_EQ(0, setrlimit(RLIMIT_FSIZE, &saved));
    signal(SIGXFSZ, previous);
    return result;
  }
};

TEST_F(PassTest, WriteBackThatFailsSaysWhetherTheFileChanged) {
  // Longer than a block of the copy, so that a write fails after another.
  std::string in, out;
  while (in.size() < 300000) {
    in += kEucA + "\n";
    out += kSjisA + "\n";
  }
  const size_t limit = 4096;
  struct Row {
    const char* what;
    rlim_t limit;
    PassStatus status;
    std::string file;  // afterwards
    std::string temp;  // afterwards; "" when removed
  };
  const Row rows[] = {
      {"at the first byte", 0, PASS_WRITE_BACK_FAILED, in, ""},
      {"part way", limit, PASS_WRITE_BACK_INTERRUPTED,
       out.substr(0, limit) + in.substr(limit), out},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    write_file("f.txt", in);
    ASSERT_EQ(0, link("f.txt", "g.txt"));
    FakeSystemWith<LimitedWriteBack> fake;
    fake.files.limit = row.limit;
    PassResult result = run_conversion_pass("f.txt", pass(), buffers,
                                            fake.files, fake.names.syntax());
    EXPECT_EQ(refused(row.status), result);
    EXPECT_EQ(row.file, read_file("g.txt"));
    EXPECT_EQ(row.temp.empty() ? "" : "morvelin0.$$$",
              std::string(result.temp_left));
    EXPECT_EQ(row.temp, read_file("morvelin0.$$$"));
    unlink("g.txt");
    unlink("morvelin0.$$$");
  }
}

TEST_F(PassTest, FifoIsNeverOpened) {
  ASSERT_EQ(0, mkfifo("f.txt", 0600));
  EXPECT_EQ(refused(PASS_OPEN_FAILED), run());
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
    EXPECT_EQ(converted(1), run());
    EXPECT_EQ(kSjisA + "\n", read_file("f.txt"));
    EXPECT_EQ("victim", read_file("victim"));
    EXPECT_TRUE(S_ISLNK(stat_of("morvelin0.$$$").st_mode));
    EXPECT_FALSE(exists("nowhere"));
    EXPECT_EQ("f.txt morvelin0.$$$ victim", list_dir());
    unlink("morvelin0.$$$");
  }
}

}  // namespace
