// The write-behind of a file being written: the thread that has the system
// start writing what was written so far out to the disk.

#ifndef MORVELIN_STREAM_WRITE_BEHIND_H_
#define MORVELIN_STREAM_WRITE_BEHIND_H_

#include <stdint.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/files.h"
#include "platform/platform_types.h"

/// How much more of a file is written before the write-behind has the
/// system start writing that part out to the disk.
const uint64_t kWriteBehindStep = 4u << 20;

/// Has the system start writing a file out to the disk, kWriteBehindStep
/// bytes at a time or more, as its writer names how far the file reaches.
/// Otherwise a file system that allocates blocks late (ext4) writes the
/// whole file out when it is renamed over its source, in the thread that
/// renames. Started on a thread of its own (the flusher), the writing out
/// overlaps the writes and the conversion; on the writer's thread it would
/// delay the next write by as long. Without a thread the writer's thread
/// does it. A failure here changes nothing: a real write error still shows
/// in the writes and the close.
///
/// One thread names the file's length at a time (the one that writes);
/// the thread that made the stream starts each file and finishes it.
class WriteBehind {
 public:
  /// A write-behind that starts the write-outs through `files`.
  explicit WriteBehind(Files& files) : files_(files) {}
  ~WriteBehind() { finish(); }
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  /// Starts over for `file`, nothing of it written yet, and no source's
  /// cache to drop.
  void begin(FileHandle file) {
    file_ = file;
    source_ = kNoFile;
    named_ = 0;
  }

  /// Has the system drop the cached pages of `source` as the write-out of
  /// the file proceeds, range for range.
  void drop_behind(FileHandle source) { source_ = source; }

  /// The file holds `written` bytes now: once kWriteBehindStep bytes more
  /// than were named before, they are named to the flusher.
  void reached(uint64_t written);

  /// Ends the flusher once it has started everything named to it.
  void finish();

 private:
  void flusher_loop();
  void write_out_part(uint64_t from, uint64_t to);

  Files& files_;
  FileHandle file_ = kNoFile;
  FileHandle source_ = kNoFile;  // whose cache goes with the write-out
  uint64_t named_ = 0;  // how much of the file the write-out was started for

  // The flusher thread, and how far the file was named to it.
  std::thread flusher_;
  bool running_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t target_ = 0;
  bool stopping_ = false;
};

#endif  // MORVELIN_STREAM_WRITE_BEHIND_H_
