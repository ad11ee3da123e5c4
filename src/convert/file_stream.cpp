#include "convert/file_stream.h"

#include <string.h>

int InStream::open(const char* path, FileState* state) {
  close();
  error_ = 0;
  at_end_ = 0;
  handle_ = platform().open_read(path, state);
  return handle_ != kNoFile;
}

// Reads the next block. After the end of the file or an error nothing more
// is read: the stream keeps answering -1.
int InStream::refill() {
  pos_ = 0;
  end_ = 0;
  if (handle_ == kNoFile || error_ || at_end_) return -1;
  long got = platform().read(handle_, buffer_, kStreamBlock);
  if (got <= 0) {
    if (got < 0)
      error_ = 1;
    else
      at_end_ = 1;
    return -1;
  }
  end_ = static_cast<size_t>(got);
  pos_ = 1;
  return buffer_[0];
}

void InStream::close() {
  if (handle_ != kNoFile) platform().close(handle_);
  handle_ = kNoFile;
  pos_ = 0;
  end_ = 0;
}

int OutStream::create(const char* path, int* exists) {
  close();
  *exists = 0;
  failed_ = 0;
  pos_ = 0;
  handle_ = platform().create_new(path, exists);
  return handle_ != kNoFile;
}

void OutStream::write(const char* data, size_t size) {
  if (size > kStreamBlock - pos_) {
    flush();
    // A piece larger than the block goes to the file directly.
    if (size >= kStreamBlock) {
      if (handle_ == kNoFile) {
        failed_ = 1;
      } else if (!failed_ && platform().write(handle_, data, size) != 0) {
        failed_ = 1;
      }
      return;
    }
  }
  memcpy(buffer_ + pos_, data, size);
  pos_ += size;
}

// Once a write has failed the file is incomplete anyway; later blocks are
// dropped and the failure waits for close().
void OutStream::flush() {
  if (pos_ == 0) return;
  if (handle_ == kNoFile)
    failed_ = 1;
  else if (!failed_ && platform().write(handle_, buffer_, pos_) != 0)
    failed_ = 1;
  pos_ = 0;
}

int OutStream::close() {
  if (handle_ == kNoFile) {
    pos_ = 0;
    return 0;
  }
  flush();
  if (platform().close(handle_) != 0) failed_ = 1;
  handle_ = kNoFile;
  return failed_ ? -1 : 0;
}
