#include "stream/file_stream.h"

#include <string.h>

#include <system_error>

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

namespace {

// `slots` within 1 to kMaxOutSlots.
int slots_within_bounds(int slots) {
  return slots < 1 ? 1 : slots > kMaxOutSlots ? kMaxOutSlots : slots;
}

}  // namespace

OutStream::OutStream(Files& files, const OutStorage& storage)
    : files_(files), storage_(storage.bytes), size_(storage.size),
      slots_(slots_within_bounds(storage.slots)), buffer_(storage.bytes) {}

bool OutStream::create(const char* path, bool* exists) {
  close();
  *exists = false;
  failed_ = false;
  pos_ = 0;
  written_ = 0;
  flushed_ = 0;
  source_ = kNoFile;
  handle_ = files_.create_new(path, exists);
  return handle_ != kNoFile;
}

bool OutStream::copy_start(FileHandle source, uint64_t size) {
  flush();
  wait_for_writes();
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
      wait_for_writes();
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

// Writes the first `count` buffered bytes and keeps the rest at the front
// of the buffer to fill next: the writer thread writes them when there is
// more than one buffer (and it could start), else they are written here.
// The `last` bytes, from close(), start no thread.
void OutStream::hand_over(size_t count, bool last) {
  if (count == 0) return;
  if (slots_ == 1 || (!writer_running_ && (last || !start_writer()))) {
    write_out(buffer_, count);
    memmove(buffer_, buffer_ + count, pos_ - count);
    pos_ -= count;
    return;
  }
  const int next = (slot_ + 1) % slots_;
  char* next_buffer = storage_ + static_cast<size_t>(next) * size_;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    job_size_[slot_] = count;
    ++queued_;
    changed_.notify_all();
    // The next buffer is free once every buffer is no longer queued.
    changed_.wait(lock, [this] { return queued_ < slots_; });
  }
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

// Once kWriteBehindStep bytes more are written, has the system start
// writing them out to the disk. Otherwise a file system that allocates
// blocks late (ext4) writes the whole file out when it is renamed over its
// source, in the thread that renames. Started here, on a thread of its own
// (the flusher), the writing out overlaps the writes and the conversion;
// on the writer thread it would delay the next write by as long. Without
// a thread the writer thread does it. A failure here changes nothing: a
// real write error still shows in the writes and the close.
void OutStream::write_behind() {
  if (failed_ || written_ - flushed_ < kWriteBehindStep) return;
  if (!flusher_running_) {
    flush_stopping_ = false;
    flush_target_ = 0;
    try {
      flusher_ = std::thread(&OutStream::flusher_loop, this);
      flusher_running_ = true;
    } catch (const std::system_error&) {
    }
  }
  if (flusher_running_) {
    std::lock_guard<std::mutex> lock(flush_mutex_);
    flush_target_ = written_;
    flush_changed_.notify_all();
  } else {
    write_out_part(flushed_, written_);
  }
  flushed_ = written_;
}

// Starts the writing out of each part of the file that write_behind()
// names, from where the last one ended; several named meanwhile go as one.
void OutStream::flusher_loop() {
  std::unique_lock<std::mutex> lock(flush_mutex_);
  uint64_t done = 0;
  for (;;) {
    flush_changed_.wait(
        lock, [&] { return flush_target_ > done || flush_stopping_; });
    if (flush_target_ <= done) return;
    const uint64_t target = flush_target_;
    lock.unlock();
    write_out_part(done, target);
    done = target;
    lock.lock();
  }
}

// Starts the write-out of the bytes [from, to) of the file, and lets the
// source's cached copy of as many go.
void OutStream::write_out_part(uint64_t from, uint64_t to) {
  files_.start_flush(handle_, from, to - from);
  if (source_ != kNoFile) files_.drop_cached(source_, from, to - from);
}

// Ends the flusher once it has started everything named to it.
void OutStream::stop_flusher() {
  if (!flusher_running_) return;
  {
    std::lock_guard<std::mutex> lock(flush_mutex_);
    flush_stopping_ = true;
    flush_changed_.notify_all();
  }
  flusher_.join();
  flusher_running_ = false;
}

void OutStream::flush() { hand_over(pos_, false); }

// True when the writer thread runs; false when no thread could be made,
// and the caller writes.
bool OutStream::start_writer() {
  stopping_ = false;
  next_written_ = slot_;
  queued_ = 0;
  try {
    writer_ = std::thread(&OutStream::writer_loop, this);
  } catch (const std::system_error&) {
    return false;
  }
  writer_running_ = true;
  return true;
}

void OutStream::writer_loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return queued_ > 0 || stopping_; });
    if (queued_ == 0) return;
    const int slot = next_written_;
    const size_t size = job_size_[slot];
    lock.unlock();
    write_out(storage_ + static_cast<size_t>(slot) * size_, size);
    write_behind();
    lock.lock();
    next_written_ = (slot + 1) % slots_;
    --queued_;
    changed_.notify_all();
  }
}

void OutStream::wait_for_writes() {
  if (!writer_running_) return;
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return queued_ == 0; });
}

// Ends the writer thread once it has written everything handed to it.
void OutStream::stop_writer() {
  if (!writer_running_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
  }
  writer_.join();
  writer_running_ = false;
}

bool OutStream::close() {
  if (handle_ == kNoFile) {
    stop_writer();
    pos_ = 0;
    return true;
  }
  hand_over(pos_, true);
  stop_writer();
  stop_flusher();
  if (!files_.close(handle_)) failed_ = true;
  handle_ = kNoFile;
  return !failed_;
}
