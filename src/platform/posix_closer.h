// The background closer: the threads that close the replaced files' old
// descriptors while the next files convert.

#ifndef MORVELIN_PLATFORM_POSIX_CLOSER_H_
#define MORVELIN_PLATFORM_POSIX_CLOSER_H_

#include <condition_variable>
#include <mutex>
#include <thread>

// Closes descriptors on threads of their own. The last close of a file
// whose name was renamed over frees its blocks (on a file system mounted
// with discard, after the device has discarded them), which takes tens of
// milliseconds for a large file and most of the time of a small one;
// closed here, that overlaps the next files. At most kMaxQueued
// descriptors wait, since a process may hold only so many; finish() waits
// for all of them before the process ends.
//
// Waking a sleeping thread costs the caller a system call, and more when the
// thread sleeps on a processor of its own (the caller then wakes that
// processor), so a thread is woken (or made) only once kBatch descriptors wait:
// a thread that is closing takes the next one without being woken, and a second
// thread joins only when the first falls kBatch behind. A run of small files
// wakes a thread once in kBatch files or less often, and makes one more only
// while the closes (each of which may wait for the device) fall behind. A file
// that holds kPromptBytes or more wakes a thread at once, so that the room its
// blocks take on the disk is free for the next files: the small files that wait
// for a thread hold less than kBatch * kPromptBytes.
class BackgroundCloser {
 public:
  BackgroundCloser() {}
  ~BackgroundCloser() { finish(); }
  BackgroundCloser(const BackgroundCloser&) = delete;
  BackgroundCloser& operator=(const BackgroundCloser&) = delete;

  /// Closes `fd` later, or at once when no thread can be had.
  void close_later(int fd);

  /// Closes what is queued and ends the threads.
  void finish();

  /// How many threads are running (for tests).
  int threads() {
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_;
  }

 private:
  static const int kMaxQueued = 32;
  // Each close may wait for the device's discard: several threads keep
  // several of them in flight.
  static const int kMaxThreads = 4;
  static const int kBatch = 8;
  static const long long kPromptBytes = 1 << 20;

  void wake_or_add_thread(std::unique_lock<std::mutex>& lock);
  int take_locked();
  void loop();

  std::mutex mutex_;
  std::condition_variable work_;  // the threads wait here for descriptors
  std::condition_variable room_;  // the caller waits here for room
  std::thread thread_[kMaxThreads];
  int threads_ = 0;  // running
  int idle_ = 0;     // of them, waiting for work
  int wakes_ = 0;    // wakes given to idle threads and not taken yet
  bool caller_waits_ = false;
  bool stopping_ = false;
  int queue_[kMaxQueued] = {};
  int first_ = 0;
  int count_ = 0;
};

#endif  // MORVELIN_PLATFORM_POSIX_CLOSER_H_
