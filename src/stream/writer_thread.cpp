// The writer thread and the queue of buffers handed to it.

#include "stream/writer_thread.h"

#include <system_error>

// Passes buffers from a caller to a writing thread through a ring of jobs; both sides wait on one
// condition variable. start() resets the ring before the thread exists, so it needs no lock.
bool WriterThread::start(BlockSink* sink, int slots) {
  sink_ = sink;
  slots_ = slots;
  stopping_ = false;
  first_ = 0;
  queued_ = 0;
  try {
    thread_ = std::thread(&WriterThread::loop, this);
  } catch (const std::system_error&) {
    return false;
  }
  running_ = true;
  return true;
}

void WriterThread::hand_over(const char* data, size_t size) {
  std::unique_lock<std::mutex> lock(mutex_);
  // With 3 slots, first_ 2 and queued_ 1, the job goes to index 0.
  jobs_[(first_ + queued_) % slots_] = {data, size};
  ++queued_;
  changed_.notify_all();
  // The next buffer is free once every buffer is no longer queued.
  changed_.wait(lock, [this] { return queued_ < slots_; });
}

void WriterThread::loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return queued_ > 0 || stopping_; });
    // A stop with jobs still queued goes on writing until none are left.
    if (queued_ == 0) return;
    const Job job = jobs_[first_];
    lock.unlock();
    sink_->write_block(job.data, job.size);
    lock.lock();
    // Dequeued only after the write, so a buffer being written still counts as taken.
    first_ = (first_ + 1) % slots_;
    --queued_;
    changed_.notify_all();
  }
}

void WriterThread::wait_for_writes() {
  if (!running_) return;
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return queued_ == 0; });
}

void WriterThread::stop() {
  if (!running_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
  }
  // Joined with the mutex released, as loop() needs it to end.
  thread_.join();
  running_ = false;
}
