// The background closer on POSIX: a small pool of threads and the queue of
// descriptors they close.

#include "platform/posix_closer.h"

#include <unistd.h>

#include <system_error>

void BackgroundCloser::close_later(int fd) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (threads_ == 0) {
    try {
      for (; threads_ < kThreads; ++threads_)
        thread_[threads_] = std::thread(&BackgroundCloser::loop, this);
    } catch (const std::system_error&) {
    }
    if (threads_ == 0) {
      lock.unlock();
      ::close(fd);
      return;
    }
  }
  changed_.wait(lock, [this] { return count_ < kMaxQueued; });
  queue_[(first_ + count_) % kMaxQueued] = fd;
  ++count_;
  changed_.notify_all();
}

void BackgroundCloser::finish() {
  int threads;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    threads = threads_;
    if (threads == 0) return;
    stopping_ = true;
    changed_.notify_all();
  }
  for (int i = 0; i < threads; ++i) thread_[i].join();
  std::lock_guard<std::mutex> lock(mutex_);
  threads_ = 0;
  stopping_ = false;
}

void BackgroundCloser::loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return count_ > 0 || stopping_; });
    if (count_ == 0) return;
    int fd = queue_[first_];
    first_ = (first_ + 1) % kMaxQueued;
    --count_;
    changed_.notify_all();
    lock.unlock();
    // A read-only descriptor: its close has nothing left to report.
    ::close(fd);
    lock.lock();
  }
}
