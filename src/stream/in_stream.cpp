// The reader: blocks from the disk into the caller's storage, handed out
// a byte or a buffered run at a time.

#include "stream/in_stream.h"

#include <string.h>

bool InStream::open(const char* path, FileState* state) {
  close();
  error_ = false;
  read_total_ = 0;
  handle_ = files_.open_read(path, state);
  size_ = state ? state->size : UINT64_MAX;
  // A file that was empty as it opened has nothing to read.
  at_end_ = size_ == 0;
  return handle_ != kNoFile;
}

void InStream::adopt(FileHandle file, const FileState& state) {
  close();
  error_ = false;
  read_total_ = 0;
  handle_ = file;
  size_ = state.size;
  at_end_ = size_ == 0;
}

// Reads the next block. After the end of the file or an error nothing more
// is read: the stream keeps answering -1.
int InStream::refill() {
  pos_ = carry_;
  end_ = carry_;
  if (handle_ == kNoFile || error_ || at_end_) return -1;
  if (!read_block()) return -1;
  return storage_[pos_++];
}

// Reads a block after the carry room; true when bytes came, else false
// with the end or the error noted.
bool InStream::read_block() {
  // No further than the size the file had when it opened: a file that
  // grows meanwhile is read as it was then, however fast it grows (the
  // replacement looks at it again first and leaves it to its writer).
  size_t want = block_;
  if (size_ - read_total_ < want)
    want = static_cast<size_t>(size_ - read_total_);
  if (want == 0) {
    at_end_ = true;
    return false;
  }
  long got = files_.read(handle_, storage_ + carry_, want);
  if (got <= 0) {
    if (got < 0)
      error_ = true;
    else
      at_end_ = true;
    return false;
  }
  end_ = carry_ + static_cast<size_t>(got);
  read_total_ += static_cast<uint64_t>(got);
  // Reaching that size is the end: no further read is needed to find it.
  if (read_total_ >= size_) at_end_ = true;
  return true;
}

bool InStream::refill_carrying() {
  size_t tail = end_ - pos_;
  if (handle_ == kNoFile || error_ || at_end_ || tail > carry_) return false;
  // The tail moves down to end where the read block begins.
  memmove(storage_ + carry_ - tail, storage_ + pos_, tail);
  pos_ = carry_ - tail;
  end_ = carry_;
  return read_block();
}

void InStream::close() {
  if (handle_ != kNoFile) files_.close(handle_);
  handle_ = kNoFile;
  pos_ = 0;
  end_ = 0;
}

FileHandle InStream::release() {
  FileHandle file = handle_;
  handle_ = kNoFile;
  pos_ = 0;
  end_ = 0;
  return file;
}
