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

 private:
  static const int kMaxQueued = 32;
  // Each close may wait for the device's discard: several threads keep
  // several of them in flight.
  static const int kThreads = 4;

  void loop();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_[kThreads];
  int threads_ = 0;  // running
  bool stopping_ = false;
  int queue_[kMaxQueued] = {};
  int first_ = 0;
  int count_ = 0;
};

#endif  // MORVELIN_PLATFORM_POSIX_CLOSER_H_
