#include "stream/file_stream.h"

#include <string.h>

void InStream::use_storage(unsigned char* storage, size_t carry,
                           size_t block) {
  close();
  storage_ = storage;
  carry_ = carry;
  block_ = block;
}

int InStream::open(const char* path, FileState* state) {
  close();
  error_ = 0;
  read_total_ = 0;
  handle_ = platform().open_read(path, state);
  size_ = state ? state->size : UINT64_MAX;
  // A file that was empty as it opened has nothing to read.
  at_end_ = size_ == 0;
  return handle_ != kNoFile;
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

// Reads a block after the carry room; 1 when bytes came, else 0 with the
// end or the error noted.
int InStream::read_block() {
  long got = platform().read(handle_, storage_ + carry_, block_);
  if (got <= 0) {
    if (got < 0)
      error_ = 1;
    else
      at_end_ = 1;
    return 0;
  }
  end_ = carry_ + static_cast<size_t>(got);
  read_total_ += static_cast<uint64_t>(got);
  // A short read that reaches the size the file had when it opened is its
  // end: no further read is needed to find it. (A file that grows meanwhile
  // is converted as it was then; a replacement looks again first.)
  if (static_cast<size_t>(got) < block_ && read_total_ >= size_) at_end_ = 1;
  return 1;
}

int InStream::refill_carrying() {
  size_t tail = end_ - pos_;
  if (handle_ == kNoFile || error_ || at_end_ || tail > carry_) return 0;
  // The tail moves down to end where the read block begins.
  memmove(storage_ + carry_ - tail, storage_ + pos_, tail);
  pos_ = carry_ - tail;
  end_ = carry_;
  return read_block();
}

void InStream::close() {
  if (handle_ != kNoFile) platform().close(handle_);
  handle_ = kNoFile;
  pos_ = 0;
  end_ = 0;
}

void OutStream::use_storage(char* storage, size_t size) {
  close();
  buffer_ = storage;
  size_ = size;
}

int OutStream::create(const char* path, int* exists) {
  close();
  *exists = 0;
  failed_ = 0;
  pos_ = 0;
  handle_ = platform().create_new(path, exists);
  return handle_ != kNoFile;
}

int OutStream::copy_start(FileHandle source, uint64_t size) {
  flush();
  if (size == 0 || failed_) return 0;
  if (handle_ == kNoFile) {
    failed_ = 1;
    return 0;
  }
  CopyResult copied = platform().copy_start(source, handle_, size);
  if (copied == COPY_WRITE_FAILED) failed_ = 1;
  return copied == COPY_READ_FAILED ? -1 : 0;
}

void OutStream::write(const char* data, size_t size) {
  if (size > size_ - pos_) {
    flush();
    // A piece larger than the block goes to the file directly.
    if (size >= size_) {
      write_out(data, size);
      return;
    }
  }
  memcpy(buffer_ + pos_, data, size);
  pos_ += size;
}

char* OutStream::reserve(size_t size) {
  if (size > size_ - pos_) {
    // The whole pages go out; the rest, less than a page, moves to the
    // front and is written with the bytes that follow it.
    size_t pages = pos_ - pos_ % kPageSize;
    write_out(buffer_, pages);
    memmove(buffer_, buffer_ + pages, pos_ - pages);
    pos_ -= pages;
    if (size > size_ - pos_) return nullptr;
  }
  return buffer_ + pos_;
}

// Once a write has failed the file is incomplete anyway; later blocks are
// dropped and the failure waits for close().
void OutStream::write_out(const char* data, size_t size) {
  if (size == 0) return;
  if (handle_ == kNoFile)
    failed_ = 1;
  else if (!failed_ && !platform().write(handle_, data, size))
    failed_ = 1;
}

void OutStream::flush() {
  write_out(buffer_, pos_);
  pos_ = 0;
}

int OutStream::close() {
  if (handle_ == kNoFile) {
    pos_ = 0;
    return 0;
  }
  flush();
  if (!platform().close(handle_)) failed_ = 1;
  handle_ = kNoFile;
  return failed_ ? -1 : 0;
}
