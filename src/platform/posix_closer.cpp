// The background closer on POSIX: a small pool of threads and the queue of
// descriptors they close.

#include "platform/posix_closer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

void BackgroundCloser::close_later(int fd) {
  // The blocks the file holds, in units of 512 bytes.
  struct stat st;
  const bool large =
      fstat(fd, &st) == 0 && st.st_blocks * 512LL >= kPromptBytes;
  std::unique_lock<std::mutex> lock(mutex_);
  while (count_ == kMaxQueued) {
    wake_or_add_thread(lock);
    if (count_ < kMaxQueued) break;
    caller_waits_ = true;
    room_.wait(lock, [this] { return count_ < kMaxQueued; });
  }
  queue_[(first_ + count_) % kMaxQueued] = fd;
  ++count_;
  if (count_ >= kBatch || large) wake_or_add_thread(lock);
}

// Sets a thread to work on the queue: an idle one woken, unless a wake is
// on its way already, else a new one while there may be more. Where no
// thread runs or can be made, the caller closes what waits.
void BackgroundCloser::wake_or_add_thread(std::unique_lock<std::mutex>& lock) {
  if (wakes_ > 0) return;
  if (idle_ > 0) {
    ++wakes_;
    work_.notify_one();
    return;
  }
  if (threads_ < kMaxThreads) {
    try {
      thread_[threads_] = std::thread(&BackgroundCloser::loop, this);
      ++threads_;
    } catch (const std::system_error&) {
    }
  }
  if (threads_ > 0) return;
  while (count_ > 0) {
    int fd = take_locked();
    lock.unlock();
    ::close(fd);
    lock.lock();
  }
}

// The first descriptor of the queue, taken out of it.
int BackgroundCloser::take_locked() {
  int fd = queue_[first_];
  first_ = (first_ + 1) % kMaxQueued;
  --count_;
  if (caller_waits_) {
    caller_waits_ = false;
    room_.notify_one();
  }
  return fd;
}

void BackgroundCloser::finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Nothing else is left for the caller to do: it closes what waits, beside
  // the threads that are still closing.
  while (count_ > 0) {
    int fd = take_locked();
    lock.unlock();
    ::close(fd);
    lock.lock();
  }
  const int threads = threads_;
  if (threads == 0) return;
  stopping_ = true;
  work_.notify_all();
  lock.unlock();
  for (int i = 0; i < threads; ++i) thread_[i].join();
  lock.lock();
  threads_ = 0;
  wakes_ = 0;
  stopping_ = false;
}

void BackgroundCloser::loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (count_ == 0) {
      if (stopping_) return;
      ++idle_;
      work_.wait(lock, [this] { return wakes_ > 0 || stopping_; });
      --idle_;
      if (wakes_ > 0) --wakes_;
      continue;
    }
    int fd = take_locked();
    lock.unlock();
    // A read-only descriptor: its close has nothing left to report.
    ::close(fd);
    lock.lock();
  }
}
