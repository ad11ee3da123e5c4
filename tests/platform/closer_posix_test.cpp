// The background closer: every descriptor handed over is closed once
// finish() returns, however many wait at once, and a handful of them
// starts no thread.

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <vector>

#include "gtest/gtest.h"
#include "platform/posix_closer.h"

namespace {

// Pipes whose read ends go to the closer; a write to one tells whether
// its read end is still open (EPIPE once it is closed).
class CloserTest : public ::testing::Test {
 protected:
  void SetUp() override { old_pipe_ = signal(SIGPIPE, SIG_IGN); }
  void TearDown() override {
    for (int fd : write_ends_) close(fd);
    signal(SIGPIPE, old_pipe_);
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

}  // namespace
