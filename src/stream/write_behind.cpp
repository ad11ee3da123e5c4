// The write-behind: the flusher thread and the parts of the file named to
// it.

#include "stream/write_behind.h"

#include <system_error>

void WriteBehind::reached(uint64_t written) {
  if (written - named_ < kWriteBehindStep) return;
  if (!running_) {
    stopping_ = false;
    target_ = 0;
    try {
      flusher_ = std::thread(&WriteBehind::flusher_loop, this);
      running_ = true;
    } catch (const std::system_error&) {
    }
  }
  if (running_) {
    std::lock_guard<std::mutex> lock(mutex_);
    target_ = written;
    changed_.notify_all();
  } else {
    write_out_part(named_, written);
  }
  named_ = written;
}

// Starts the writing out of each part of the file that reached() names,
// from where the last one ended; several named meanwhile go as one.
void WriteBehind::flusher_loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  uint64_t done = 0;
  for (;;) {
    changed_.wait(lock, [&] { return target_ > done || stopping_; });
    if (target_ <= done) return;
    const uint64_t target = target_;
    lock.unlock();
    write_out_part(done, target);
    done = target;
    lock.lock();
  }
}

// Starts the write-out of the bytes [from, to) of the file, and lets the
// source's cached copy of as many go.
void WriteBehind::write_out_part(uint64_t from, uint64_t to) {
  files_.start_flush(file_, from, to - from);
  if (source_ != kNoFile) files_.drop_cached(source_, from, to - from);
}

void WriteBehind::finish() {
  if (!running_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
  }
  flusher_.join();
  running_ = false;
}
