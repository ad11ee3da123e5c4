// The buffered writer over the handles of the Files it is given: its
// callers append bytes or fill room it reserves; the disk is written a
// block at a time from storage the caller gives.

#ifndef MORVELIN_STREAM_OUT_STREAM_H_
#define MORVELIN_STREAM_OUT_STREAM_H_

#include <stddef.h>
#include <stdint.h>

#include <atomic>

#include "platform/files.h"
#include "platform/platform_types.h"
#include "stream/write_behind.h"
#include "stream/writer_thread.h"

/// The size of a memory page; the block writes of OutStream are multiples
/// of it, so that every write but the last starts and ends on a page.
const size_t kPageSize = 4096;

/// What an OutStream writes through, the caller's and outliving the
/// stream: `slots` buffers (1 to kMaxOutSlots) of `size` bytes each, one
/// after the other, at `bytes`.
struct OutStorage {
  char* bytes;
  size_t size;
  int slots;
};

/// A file created for binary writing. Write failures are remembered and
/// reported by close(), as a buffered stream reports them.
///
/// With more than one buffer, a full buffer is written by a WriterThread
/// while the caller fills the next: the thread starts when the first buffer
/// is handed over before close(), so that a file smaller than a buffer is
/// written by the caller alone; every write has ended when copy_start(),
/// a write larger than a buffer, or close() proceeds. After each buffer
/// the thread writes, the WriteBehind hears how far the file reaches.
class OutStream : private BlockSink {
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
  void drop_behind(FileHandle source) { behind_.drop_behind(source); }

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
  void write_block(const char* data, size_t size) override;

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
  // The bytes in the file; taken by one thread at a time, as the writes
  // are.
  uint64_t written_ = 0;
  WriterThread writer_;
  WriteBehind behind_;
};

#endif  // MORVELIN_STREAM_OUT_STREAM_H_
