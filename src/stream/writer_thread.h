// The writer thread of a stream: it writes the buffers handed to it, in
// order, while the caller fills the next one.

#ifndef MORVELIN_STREAM_WRITER_THREAD_H_
#define MORVELIN_STREAM_WRITER_THREAD_H_

#include <stddef.h>

#include <condition_variable>
#include <mutex>
#include <thread>

/// The most buffers a WriterThread takes turns with.
const int kMaxOutSlots = 4;

/// Where a WriterThread writes each buffer, on its own thread.
class BlockSink {
 public:
  /// Writes the `size` bytes at `data`.
  virtual void write_block(const char* data, size_t size) = 0;

 protected:
  ~BlockSink() {}
};

/// Writes the buffers handed over to it, one after the other, on a thread
/// of its own, while the caller fills the next of its `slots` buffers.
class WriterThread {
 public:
  WriterThread() {}
  ~WriterThread() { stop(); }
  WriterThread(const WriterThread&) = delete;
  WriterThread& operator=(const WriterThread&) = delete;

  /// Starts the thread, which writes to `sink` what is handed over, the
  /// caller taking turns with `slots` buffers (2 to kMaxOutSlots). False
  /// when no thread could be made: the caller writes then.
  bool start(BlockSink* sink, int slots);

  /// True from a start() that made the thread to stop().
  bool running() const { return running_; }

  /// Has the `size` bytes at `data` written after those handed over
  /// before; they must stay as they are until written. Returns once at most
  /// slots - 1 buffers wait, so that the caller's next buffer in turn is
  /// free to fill.
  void hand_over(const char* data, size_t size);

  /// Returns once everything handed over is written.
  void wait_for_writes();

  /// Ends the thread once it has written everything handed over.
  void stop();

 private:
  void loop();

  BlockSink* sink_ = nullptr;
  int slots_ = 0;
  std::thread thread_;
  bool running_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  // The buffers handed over and not written yet: `queued_` of them, in
  // order from `first_`.
  struct Job {
    const char* data;
    size_t size;
  };
  Job jobs_[kMaxOutSlots] = {};
  int first_ = 0;
  int queued_ = 0;
  bool stopping_ = false;
};

#endif  // MORVELIN_STREAM_WRITER_THREAD_H_
