// The background closer: every descriptor handed over is closed once
// finish() returns, however many wait at once; a handful of small files
// starts no thread, and a large file is closed without waiting for more.

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "platform/posix_closer.h"
#include "support/temp_dir.h"

namespace {

// Pipes whose read ends go to the closer; a write to one tells whether
// its read end is still open (EPIPE once it is closed).
class CloserTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    old_pipe_ = signal(SIGPIPE, SIG_IGN);
  }
  void TearDown() override {
    for (int fd : write_ends_) close(fd);
    signal(SIGPIPE, old_pipe_);
    TempDirTest::TearDown();
  }

  // Makes `count` pipes and hands their read ends to `closer`.
  void hand_over(BackgroundCloser& closer, int count) {
    for (int i = 0; i < count; ++i) {
      int ends[2];
      ASSERT_EQ(0, pipe(ends));
      write_ends_.push_back(ends[1]);
      closer.close_later(ends[0]);
    }
  }

  // How many of the pipes' read ends are still open.
  int open_read_ends() {
    int open = 0;
    for (int fd : write_ends_) {
      errno = 0;
      if (write(fd, "x", 1) == 1)
        ++open;
      else
        EXPECT_EQ(EPIPE, errno);
    }
    return open;
  }

  std::vector<int> write_ends_;
  void (*old_pipe_)(int) = SIG_DFL;
};

TEST_F(CloserTest, ClosesEveryDescriptorByFinish) {
  // More than the queue holds, in runs of several sizes: the caller waits
  // for room rather than dropping or holding any.
  for (int count : {1, 7, 8, 9, 33, 500}) {
    SCOPED_TRACE(count);
    BackgroundCloser closer;
    hand_over(closer, count);
    closer.finish();
    EXPECT_EQ(0, open_read_ends());
    for (int fd : write_ends_) close(fd);
    write_ends_.clear();
  }
}

TEST_F(CloserTest, AFewDescriptorsStartNoThread) {
  BackgroundCloser closer;
  hand_over(closer, 3);
  EXPECT_EQ(0, closer.threads());
  EXPECT_EQ(3, open_read_ends());
  closer.finish();
  EXPECT_EQ(0, open_read_ends());
  // The closer serves again after finish().
  hand_over(closer, 40);
  EXPECT_GT(closer.threads(), 0);
  closer.finish();
  EXPECT_EQ(0, closer.threads());
  EXPECT_EQ(0, open_read_ends());
}

TEST_F(CloserTest, ALargeFileIsClosedAtOnce) {
  // Its blocks stay taken until its last close: that must not wait for
  // the next files.
  int fd = open("large", O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  const std::string block(1 << 20, 'x');
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(static_cast<ssize_t>(block.size()),
              write(fd, block.data(), block.size()));
  ASSERT_EQ(0, unlink("large"));
  BackgroundCloser closer;
  closer.close_later(fd);
  const auto give_up =
      std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (fcntl(fd, F_GETFD) != -1 && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(-1, fcntl(fd, F_GETFD)) << "still open";
  closer.finish();
}

}  // namespace
