// Files on POSIX: opening, reading, writing and closing them, copying
// between two open files, the cache hints, times, changes, the attribute
// word and the in-use check. Their replacement is in posix_replace.cpp.

#include "platform/posix_files.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include "platform/posix_signals.h"

namespace {

// Opens `path` for reading without blocking on a FIFO and without making a
// terminal the controlling one; -1 unless it is a regular file, whose stat
// goes to *st. O_NONBLOCK stays set: reads of a regular file never block,
// so the flag changes nothing there, and clearing it would cost two calls.
// The reads leave the access time alone where the system lets this process
// ask for that (the file's owner, or root), so that a file that needs no
// change is left as it was, and no read has the inode written for it.
int open_regular(const char* path, struct stat* st) {
  const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = open(path, flags | O_NOATIME);
  if (fd < 0 && errno == EPERM) fd = open(path, flags);
  if (fd < 0) return -1;
  if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

FileState state_of(const struct stat& st) {
  FileState state;
  state.device = static_cast<uint64_t>(st.st_dev);
  state.inode = static_cast<uint64_t>(st.st_ino);
  state.size = static_cast<uint64_t>(st.st_size);
  state.accessed = {st.st_atim.tv_sec, st.st_atim.tv_nsec};
  state.written = {st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
  state.changed = {st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
  state.mode = static_cast<uint32_t>(st.st_mode & 07777);
  state.owner = static_cast<uint32_t>(st.st_uid);
  state.group = static_cast<uint32_t>(st.st_gid);
  state.links = static_cast<uint64_t>(st.st_nlink);
  return state;
}

bool same_file_unchanged(const FileState& now, const FileState& start,
                         bool change_time) {
  auto same_time = [](const FileTime& a, const FileTime& b) {
    return a.seconds == b.seconds && a.nanoseconds == b.nanoseconds;
  };
  return now.device == start.device && now.inode == start.inode &&
         now.size == start.size && same_time(now.written, start.written) &&
         (!change_time || same_time(now.changed, start.changed));
}

// The last component of `path`: what follows its last '/'.
const char* last_component(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

uint32_t attribute_word(const struct stat& st, const char* path) {
  uint32_t word = 0;
  if (S_ISDIR(st.st_mode)) word |= kAttributeDirectory;
  if (!(st.st_mode & S_IWUSR)) word |= kAttributeReadOnly;
  if (last_component(path)[0] == '.' && strcmp(last_component(path), ".") &&
      strcmp(last_component(path), ".."))
    word |= kAttributeHidden;
  return word ? word : kAttributeNormal;
}

FileHandle PosixFiles::open_read(const char* path, FileState* state) {
  // The one fstat that tells a regular file also gives its state.
  struct stat st;
  int fd = open_regular(path, &st);
  if (fd < 0) return kNoFile;
  if (state) *state = state_of(st);
  return fd;
}

FileHandle PosixFiles::create_new(const char* path, bool* exists) {
  // Exclusive and without following a link, so that no existing file or
  // link target is ever written through; private until it is complete.
  int fd =
      open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  *exists = fd < 0 && (errno == EEXIST || errno == ELOOP);
  return fd < 0 ? kNoFile : fd;
}

long PosixFiles::read(FileHandle file, void* buffer, unsigned long size) {
  for (;;) {
    ssize_t got = ::read(static_cast<int>(file), buffer, size);
    if (got < 0 && errno == EINTR) continue;
    return got < 0 ? -1 : static_cast<long>(got);
  }
}

bool PosixFiles::write(FileHandle file, const void* data, unsigned long size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t put = ::write(static_cast<int>(file), bytes, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes += put;
    size -= static_cast<unsigned long>(put);
  }
  return true;
}

CopyResult PosixFiles::copy_start(FileHandle from, FileHandle to,
                                  uint64_t size) {
  int in = static_cast<int>(from);
  int out = static_cast<int>(to);
  // The kernel copies without the bytes passing through the process; at
  // the source's own offset, which stays where the reading left it.
  off_t at = 0;
  while (static_cast<uint64_t>(at) < size) {
    ssize_t put = copy_file_range(in, &at, out, nullptr,
                                  static_cast<size_t>(size - at), 0);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
  }
  // Where the kernel cannot (an older kernel, another file system, an
  // error it does not say the side of), reads and writes do the rest and
  // tell which file failed.
  while (static_cast<uint64_t>(at) < size) {
    uint64_t want = size - at < sizeof block_ ? size - at : sizeof block_;
    ssize_t got = pread(in, block_, static_cast<size_t>(want), at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return COPY_READ_FAILED;
    if (!write(to, block_, static_cast<unsigned long>(got)))
      return COPY_WRITE_FAILED;
    at += got;
  }
  return COPY_DONE;
}

bool PosixFiles::drop_cached(FileHandle file, uint64_t offset, uint64_t size) {
  return posix_fadvise(static_cast<int>(file), static_cast<off_t>(offset),
                       static_cast<off_t>(size), POSIX_FADV_DONTNEED) == 0;
}

bool PosixFiles::start_flush(FileHandle file, uint64_t offset, uint64_t size) {
  return sync_file_range(static_cast<int>(file), static_cast<off_t>(offset),
                         static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE) == 0;
}

bool PosixFiles::close(FileHandle file) {
  return ::close(static_cast<int>(file)) == 0;
}

bool PosixFiles::remove_file(const char* path) { return unlink(path) == 0; }

bool PosixFiles::set_file_times(const char* path, const FileState& state) {
  struct timespec times[2];
  times[0].tv_sec = static_cast<time_t>(state.accessed.seconds);
  times[0].tv_nsec = static_cast<long>(state.accessed.nanoseconds);
  times[1].tv_sec = static_cast<time_t>(state.written.seconds);
  times[1].tv_nsec = static_cast<long>(state.written.nanoseconds);
  return utimensat(AT_FDCWD, path, times, 0) == 0;
}

bool PosixFiles::file_state(const char* path, FileState* state) {
  struct stat st;
  if (stat(path, &st) != 0) return false;
  *state = state_of(st);
  return true;
}

bool PosixFiles::file_changed(const char* path, const FileState& start) {
  // Nothing keeps another process from writing while the file converts;
  // what it did shows in the name's state. What it does in the moment
  // between this look and the replacement, replace_file finds.
  struct stat st;
  if (stat(path, &st) != 0) return true;
  return !same_file_unchanged(state_of(st), start, true);
}

uint32_t PosixFiles::get_file_attributes(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0) return kInvalidAttributes;
  return attribute_word(st, path);
}

bool PosixFiles::set_file_attributes(const char* path, uint32_t attributes) {
  // Only the owner's write bit carries meaning here; group and other
  // bits are never touched.
  struct stat st;
  if (stat(path, &st) != 0) return false;
  const mode_t was = st.st_mode & 07777;
  const bool read_only = attributes & kAttributeReadOnly;
  // A file made writable gets its mode back should a signal end the
  // process before it is made read-only again.
  const bool made_writable = !read_only && !(was & S_IWUSR);
  if (made_writable) {
    catch_ending_signals();
    record_mode_to_restore(path, was);
  }
  bool set = chmod(path, read_only ? (was & ~S_IWUSR) : (was | S_IWUSR)) == 0;
  if (read_only || (made_writable && !set)) record_mode_to_restore(nullptr, 0);
  return set;
}

ExclusiveOpen PosixFiles::open_exclusive(const char* path, FileHandle* kept,
                                         FileState* state) {
  if (kept) *kept = kNoFile;
  struct stat st;
  int fd = open_regular(path, &st);
  if (fd < 0) return EXCLUSIVE_FAILED;
  ExclusiveOpen result = EXCLUSIVE_OK;
  // A file is in use when another process holds a lock on it, of either
  // kind: a record lock (fcntl) or a whole-file lock (flock).
  struct flock probe;
  memset(&probe, 0, sizeof probe);
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  if (fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK)
    result = EXCLUSIVE_SHARING;
  bool locked = false;
  if (result == EXCLUSIVE_OK) {
    // The lock taken goes with the descriptor.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0)
      locked = true;
    else if (errno == EWOULDBLOCK)
      result = EXCLUSIVE_SHARING;
  }
  // The descriptor opened as open_read opens, with the stat open_read
  // takes: kept for the pass, without the probe's lock, which no other
  // process was to notice.
  if (kept && result == EXCLUSIVE_OK && (!locked || flock(fd, LOCK_UN) == 0)) {
    *kept = fd;
    if (state) *state = state_of(st);
    return result;
  }
  ::close(fd);
  return result;
}
