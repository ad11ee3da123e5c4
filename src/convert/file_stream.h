// Buffered byte streams over platform file handles: the readers take one
// byte at a time, the disk is read and written a block at a time.

#ifndef MORVELIN_CONVERT_FILE_STREAM_H_
#define MORVELIN_CONVERT_FILE_STREAM_H_

#include <stddef.h>

#include "platform/platform.h"

/// The size of the blocks the streams read and write: large enough that the
/// system calls cost little beside the copying.
const size_t kStreamBlock = 131072;

/// A file opened for binary reading, with one byte of push-back and an
/// error flag that a failed read sets.
class InStream {
 public:
  InStream() {}
  ~InStream() { close(); }
  InStream(const InStream&) = delete;
  InStream& operator=(const InStream&) = delete;

  /// 1 when `path` was opened, else 0. With `state`, the file's state as
  /// it opened goes there too.
  int open(const char* path, FileState* state = nullptr);

  /// The next byte (0-255), or -1 at the end of the file or after an error.
  int get() {
    if (pos_ < end_) return buffer_[pos_++];
    return refill();
  }

  /// Puts `byte` (the one just read) back, to be read again by get().
  void unget(int byte) {
    if (byte < 0) return;
    if (pos_ > 0) {
      buffer_[--pos_] = static_cast<unsigned char>(byte);
    } else {
      buffer_[0] = static_cast<unsigned char>(byte);
      end_ = pos_ + 1;
    }
  }

  /// The bytes read from the disk and not taken yet: their start, with
  /// their count in *available (0 when the block is used up).
  const unsigned char* buffered(size_t* available) const {
    *available = end_ - pos_;
    return buffer_ + pos_;
  }

  /// Takes `count` of the buffered bytes, as that many get() calls would.
  void skip(size_t count) { pos_ += count; }

  /// 1 when a read of the file has failed.
  int error() const { return error_; }

  /// Closes the file; nothing happens when it is not open.
  void close();

 private:
  int refill();

  FileHandle handle_ = kNoFile;
  size_t pos_ = 0;
  size_t end_ = 0;
  int error_ = 0;
  int at_end_ = 0;
  unsigned char buffer_[kStreamBlock + 1];
};

/// A file created for binary writing. Write failures are remembered and
/// reported by close(), as a buffered stream reports them.
class OutStream {
 public:
  OutStream() {}
  ~OutStream() { close(); }
  OutStream(const OutStream&) = delete;
  OutStream& operator=(const OutStream&) = delete;

  /// Creates `path` exclusively. 1 on success; 0 on failure, with *exists
  /// set to 1 when the name was taken.
  int create(const char* path, int* exists);

  /// Appends `size` bytes.
  void write(const char* data, size_t size);

  /// Appends one byte.
  void put(char byte) {
    if (pos_ == kStreamBlock) flush();
    buffer_[pos_++] = byte;
  }

  /// Flushes and closes; 0 when every write and the close succeeded, -1
  /// otherwise. Closing a stream that is not open returns 0.
  int close();

 private:
  void flush();

  FileHandle handle_ = kNoFile;
  size_t pos_ = 0;
  int failed_ = 0;
  char buffer_[kStreamBlock];
};

#endif  // MORVELIN_CONVERT_FILE_STREAM_H_
