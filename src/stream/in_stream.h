// The buffered reader over the handles of the Files it is given: its
// callers take one byte at a time, or whole lines from what is buffered;
// the disk is read a block at a time into storage the caller gives.

#ifndef MORVELIN_STREAM_IN_STREAM_H_
#define MORVELIN_STREAM_IN_STREAM_H_

#include <stddef.h>
#include <stdint.h>

#include "platform/files.h"
#include "platform/platform_types.h"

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
      : files_(files),
        storage_(storage.bytes),
        carry_(storage.carry),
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
  uint64_t read_total_ = 0;     // bytes read from the file
  uint64_t size_ = UINT64_MAX;  // the file's size when it opened, if known
  bool error_ = false;
  bool at_end_ = false;
};

#endif  // MORVELIN_STREAM_IN_STREAM_H_
