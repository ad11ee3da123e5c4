// The writer: the caller's buffers filled, handed to the writer thread or
// written here, and the file closed once they are all out.

#include "stream/out_stream.h"

#include <string.h>

namespace {

// `slots` within 1 to kMaxOutSlots.
int slots_within_bounds(int slots) {
  return slots < 1 ? 1 : slots > kMaxOutSlots ? kMaxOutSlots : slots;
}

}  // namespace

OutStream::OutStream(Files& files, const OutStorage& storage)
    : files_(files),
      storage_(storage.bytes),
      size_(storage.size),
      slots_(slots_within_bounds(storage.slots)),
      buffer_(storage.bytes),
      behind_(files) {}

bool OutStream::create(const char* path, bool* exists) {
  close();
  *exists = false;
  failed_ = false;
  pos_ = 0;
  written_ = 0;
  handle_ = files_.create_new(path, exists);
  behind_.begin(handle_);
  return handle_ != kNoFile;
}

bool OutStream::copy_start(FileHandle source, uint64_t size) {
  flush();
  writer_.wait_for_writes();
  if (size == 0 || failed_) return true;
  if (handle_ == kNoFile) {
    failed_ = true;
    return true;
  }
  CopyResult copied = files_.copy_start(source, handle_, size);
  if (copied == COPY_WRITE_FAILED) failed_ = true;
  written_ += size;
  return copied != COPY_READ_FAILED;
}

void OutStream::write(const char* data, size_t size) {
  if (size > size_ - pos_) {
    flush();
    // A piece larger than the block goes to the file directly, after what
    // was handed over before it.
    if (size >= size_) {
      writer_.wait_for_writes();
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
    // front of the next buffer and is written with the bytes that follow.
    hand_over(pos_ - pos_ % kPageSize, false);
    if (size > size_ - pos_) return nullptr;
  }
  return buffer_ + pos_;
}

void OutStream::flush() { hand_over(pos_, false); }

// Writes the first `count` buffered bytes and keeps the rest at the front
// of the buffer to fill next: the writer thread writes them when there is
// more than one buffer (and it could start), else they are written here.
// The `last` bytes, from close(), start no thread.
void OutStream::hand_over(size_t count, bool last) {
  if (count == 0) return;
  if (slots_ == 1 ||
      (!writer_.running() && (last || !writer_.start(this, slots_)))) {
    write_out(buffer_, count);
    memmove(buffer_, buffer_ + count, pos_ - count);
    pos_ -= count;
    return;
  }
  const int next = (slot_ + 1) % slots_;
  char* next_buffer = storage_ + static_cast<size_t>(next) * size_;
  writer_.hand_over(buffer_, count);
  memcpy(next_buffer, buffer_ + count, pos_ - count);
  pos_ -= count;
  slot_ = next;
  buffer_ = next_buffer;
}

// Once a write has failed the file is incomplete anyway; later blocks are
// dropped and the failure waits for close().
void OutStream::write_out(const char* data, size_t size) {
  if (size == 0) return;
  if (handle_ == kNoFile)
    failed_ = true;
  else if (!failed_ && !files_.write(handle_, data, size))
    failed_ = true;
  written_ += size;
}

// On the writer thread: the buffer goes out, and the write-behind hears
// how far the file reaches.
void OutStream::write_block(const char* data, size_t size) {
  write_out(data, size);
  if (!failed_) behind_.reached(written_);
}

bool OutStream::close() {
  if (handle_ == kNoFile) {
    writer_.stop();
    pos_ = 0;
    return true;
  }
  hand_over(pos_, true);
  writer_.stop();
  behind_.finish();
  if (!files_.close(handle_)) failed_ = true;
  handle_ = kNoFile;
  return !failed_;
}
