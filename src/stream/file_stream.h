// Buffered byte streams over the handles of the Files they are given: the
// readers take one byte at a time, the disk is read and written a block at a
// time, through storage the caller gives.

#ifndef MORVELIN_STREAM_FILE_STREAM_H_
#define MORVELIN_STREAM_FILE_STREAM_H_

#include <stddef.h>
#include <stdint.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/files.h"
#include "platform/platform_types.h"

/// The size of a memory page; the block writes of OutStream are multiples
/// of it, so that every write but the last starts and ends on a page.
const size_t kPageSize = 4096;

/// What an InStream reads into, the caller's and outliving the stream:
/// `carry` bytes of room for the unfinished end of a block, then a block of
/// `block` bytes, at `bytes`. With `bytes` 64-byte aligned and `carry` a
/// multiple of 64, every read lands on an aligned address, which the
/// system copies to fastest.
struct InStorage {
  unsigned char* bytes;
  size_t carry;
  size_t block;
};

/// A file opened for binary reading, with one byte of push-back and an
/// error flag that a failed read sets. Where the file's state as it opened
/// is known, nothing past the size it had then is read.
class InStream {
 public:
  /// A stream that opens and reads its file through `files`, into
  /// `storage`.
  InStream(Files& files, const InStorage& storage)
      : files_(files), storage_(storage.bytes), carry_(storage.carry),
        block_(storage.block) {}
  ~InStream() { close(); }
  InStream(const InStream&) = delete;
  InStream& operator=(const InStream&) = delete;

  /// True when `path` was opened. With `state`, the file's state as it
  /// opened goes there too.
  bool open(const char* path, FileState* state = nullptr);

  /// Reads `file`, already open for reading, whose state as it opened was
  /// `state`; the stream closes it.
  void adopt(FileHandle file, const FileState& state);

  /// The next byte (0-255), or -1 at the end of the file or after an error.
  int get() {
    if (pos_ < end_) return storage_[pos_++];
    return refill();
  }

  /// Puts `byte` (the one just read) back, to be read again by get().
  void unget(int byte) {
    if (byte < 0) return;
    if (pos_ > 0) {
      storage_[--pos_] = static_cast<unsigned char>(byte);
    } else {
      storage_[0] = static_cast<unsigned char>(byte);
      end_ = pos_ + 1;
    }
  }

  /// The bytes read from the disk and not taken yet: their start, with
  /// their count in *available (0 when the block is used up).
  const unsigned char* buffered(size_t* available) const {
    *available = end_ - pos_;
    return storage_ + pos_;
  }

  /// Takes `count` of the buffered bytes, as that many get() calls would.
  void skip(size_t count) { pos_ += count; }

  /// Reads the next block, keeping the bytes not taken yet in front of it,
  /// so that a line that the block boundary cut lies whole in buffered().
  /// True when bytes were read; false at the end of the file, after an
  /// error, or when the bytes not taken exceed the carry room (nothing is
  /// read then).
  bool refill_carrying();

  /// How many bytes of the file were taken so far: where the next byte
  /// that get() or buffered() gives lies in the file.
  uint64_t offset() const { return read_total_ - (end_ - pos_); }

  /// The open file (kNoFile when none is open).
  FileHandle handle() const { return handle_; }

  /// True when a read of the file has failed.
  bool error() const { return error_; }

  /// Closes the file; nothing happens when it is not open.
  void close();

  /// Gives up the open file without closing it: the caller closes the
  /// handle returned (kNoFile when none was open).
  FileHandle release();

 private:
  int refill();
  bool read_block();

  Files& files_;
  FileHandle handle_ = kNoFile;
  // The storage, its carry room and the read block after it; pos_ and end_
  // count from the start of the storage.
  unsigned char* const storage_;
  const size_t carry_;
  const size_t block_;
  size_t pos_ = 0;
  size_t end_ = 0;
  uint64_t read_total_ = 0;  // bytes read from the file
  uint64_t size_ = UINT64_MAX;  // the file's size when it opened, if known
  bool error_ = false;
  bool at_end_ = false;
};

/// The most buffers an OutStream writes through.
const int kMaxOutSlots = 4;

/// What an OutStream writes through, the caller's and outliving the
/// stream: `slots` buffers (1 to kMaxOutSlots) of `size` bytes each, one
/// after the other, at `bytes`.
struct OutStorage {
  char* bytes;
  size_t size;
  int slots;
};

/// How much the writer thread of an OutStream writes before it has the
/// system start writing that part out to the disk.
const uint64_t kWriteBehindStep = 4u << 20;

/// A file created for binary writing. Write failures are remembered and
/// reported by close(), as a buffered stream reports them.
///
/// With more than one buffer, a full buffer is written by a second thread
/// while the caller fills the next: the thread starts when the first buffer
/// is handed over before close(), so that a file smaller than a buffer is
/// written by the caller alone; every write has ended when copy_start(),
/// a write larger than a buffer, or close() proceeds. The thread also has
/// a third one start the system writing the file out to the disk,
/// kWriteBehindStep bytes at a time or more.
class OutStream {
 public:
  /// A stream that creates and writes its file through `files`, through
  /// `storage`.
  OutStream(Files& files, const OutStorage& storage);
  ~OutStream() { close(); }
  OutStream(const OutStream&) = delete;
  OutStream& operator=(const OutStream&) = delete;

  /// Creates `path` exclusively; true on success. On failure *exists is
  /// set to true when the name was taken.
  bool create(const char* path, bool* exists);

  /// Appends the first `size` bytes of the open file `source`, which stays
  /// at its position; a failed write is remembered as write() remembers it.
  /// False when `source` could not be read, else true.
  bool copy_start(FileHandle source, uint64_t size);

  /// Has the system drop the cached pages of `source` as the write-out of
  /// this file proceeds, up to as many bytes as are written here: for a
  /// source whose bytes, as many as the output holds and more, were read
  /// and will not be read again, and that the file written replaces, so
  /// that the replaced file has less to give up when it goes.
  void drop_behind(FileHandle source) { source_ = source; }

  /// Appends `size` bytes.
  void write(const char* data, size_t size);

  /// Appends one byte.
  void put(char byte) {
    if (pos_ == size_) flush();
    buffer_[pos_++] = byte;
  }

  /// Room for `size` bytes at the end of the buffered output, to be filled
  /// and then taken with commit(); null when the storage is too small.
  /// Whole pages of what is buffered are written out to make the room.
  char* reserve(size_t size);

  /// Takes `size` bytes written into the room that reserve() gave.
  void commit(size_t size) { pos_ += size; }

  /// Flushes and closes; true when every write and the close succeeded.
  /// Closing a stream that is not open returns true.
  bool close();

 private:
  void flush();
  void hand_over(size_t count, bool last);
  void write_out(const char* data, size_t size);
  void write_behind();
  void flusher_loop();
  void write_out_part(uint64_t from, uint64_t to);
  void stop_flusher();
  bool start_writer();
  void wait_for_writes();
  void stop_writer();
  void writer_loop();

  Files& files_;
  FileHandle handle_ = kNoFile;
  char* const storage_;  // the first buffer
  const size_t size_;    // the size of each buffer
  const int slots_;
  int slot_ = 0;  // the buffer being filled
  char* buffer_;
  size_t pos_ = 0;
  // Set by whichever thread saw a write fail.
  std::atomic<bool> failed_{false};
  // The bytes in the file, and how many of them the write-behind started
  // to write out; taken by one thread at a time, as the writes are.
  uint64_t written_ = 0;
  uint64_t flushed_ = 0;
  FileHandle source_ = kNoFile;  // whose cache goes with the write-out

  // The buffers handed to the writer thread and not written yet: `queued`
  // of them, in order from `next_written`, with their byte counts.
  std::thread writer_;
  bool writer_running_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t job_size_[kMaxOutSlots] = {};
  int next_written_ = 0;
  int queued_ = 0;
  bool stopping_ = false;

  // The flusher thread, and how far the writer thread has named the file
  // to it for writing out.
  std::thread flusher_;
  bool flusher_running_ = false;
  std::mutex flush_mutex_;
  std::condition_variable flush_changed_;
  uint64_t flush_target_ = 0;
  bool flush_stopping_ = false;
};

#endif  // MORVELIN_STREAM_FILE_STREAM_H_
