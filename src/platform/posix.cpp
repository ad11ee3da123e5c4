// The platform on Linux and other POSIX systems.
//
// Win32 notions are emulated: the attribute word comes from the mode bits
// (read-only is the owner's write bit), "in use" is a lock held by another
// process, and the program search starts in the executable's directory.

#include "platform/platform.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <iconv.h>
#include <limits.h>
#include <locale.h>
#include <stdio.h>
#include <string.h>
#include <ctype.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <wchar.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Attribute bits of the Win32 attribute word.
const uint32_t kReadOnly = 0x01;
const uint32_t kHidden = 0x02;
const uint32_t kDirectory = 0x10;
const uint32_t kNormal = 0x80;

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

// The last component of `path`: what follows its last '/'.
const char* last_component(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// The target of /proc/self/exe as a new string, or null when the link
// cannot be read or memory runs out. readlink cuts what does not fit without
// saying so, so a buffer it fills is doubled and the link read again: the
// path is read whole, however long.
char* read_executable_link() {
  size_t size = 256;
  char* path = nullptr;
  for (;;) {
    char* larger = static_cast<char*>(realloc(path, size));
    if (!larger) {
      free(path);
      return nullptr;
    }
    path = larger;
    ssize_t length = readlink("/proc/self/exe", path, size);
    if (length <= 0) {
      free(path);
      return nullptr;
    }
    if (static_cast<size_t>(length) < size) {
      path[length] = '\0';
      return path;
    }
    size *= 2;
  }
}

// Copies at most kMaxName - 1 bytes of `from` into `name`.
void put_name(char* name, const char* from) {
  size_t length = strlen(from);
  if (length > static_cast<size_t>(kMaxName - 1)) length = kMaxName - 1;
  memcpy(name, from, length);
  name[length] = '\0';
}

// The last component of a pattern as fnmatch takes it: '*' and '?' are
// the only wildcards, so a '[' stands for itself ("[[]"); FNM_NOESCAPE
// keeps '\' an ordinary byte.
std::string literal_brackets(const char* last) {
  std::string pattern;
  for (const char* p = last; *p; ++p) {
    if (*p == '[')
      pattern += "[[]";
    else
      pattern += *p;
  }
  return pattern;
}

// An open wildcard search: the directory stream, the last component to
// match, and the character set it is matched in. A lookup of one name
// needs no state; it is marked by kSingleLookup.
struct DirectorySearch {
  DIR* dir;
  std::string pattern;
  locale_t ctype;
};
char kSingleLookupMark;
void* const kSingleLookup = &kSingleLookupMark;

// Writes the next entry of `search` that matches into `name`. Matching
// follows the locale's character set, so that '?' is one UTF-8 character
// (one byte under LC_ALL=C); dot files match '*' as on Windows.
bool next_match(DirectorySearch* search, char* name) {
  locale_t previous = uselocale(search->ctype);
  bool found = false;
  while (struct dirent* entry = readdir(search->dir)) {
    if (fnmatch(search->pattern.c_str(), entry->d_name, FNM_NOESCAPE) == 0) {
      put_name(name, entry->d_name);
      found = true;
      break;
    }
  }
  uselocale(previous);
  return found;
}

// The state of a file as stat reports it.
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

bool same_time(const FileTime& a, const FileTime& b) {
  return a.seconds == b.seconds && a.nanoseconds == b.nanoseconds;
}

// Gives `to` every extended attribute of `from` (ACLs are kept as such
// attributes); true when all were given, or `from` lives on a file system
// without them.
bool copy_extended_attributes(const char* from, const char* to) {
  std::vector<char> names;
  for (;;) {
    ssize_t size = listxattr(from, nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    names.resize(static_cast<size_t>(size));
    if (size == 0) return true;
    size = listxattr(from, names.data(), names.size());
    // The list may have grown between the two calls: ask again.
    if (size < 0 && errno == ERANGE) continue;
    if (size < 0) return false;
    names.resize(static_cast<size_t>(size));
    break;
  }
  std::vector<char> value;
  for (size_t at = 0; at < names.size(); at += strlen(&names[at]) + 1) {
    const char* name = &names[at];
    ssize_t size;
    for (;;) {
      size = getxattr(from, name, nullptr, 0);
      if (size < 0) return false;
      value.resize(static_cast<size_t>(size));
      size = getxattr(from, name, value.data(), value.size());
      if (size < 0 && errno == ERANGE) continue;
      break;
    }
    if (size < 0) return false;
    if (setxattr(to, name, value.data(), static_cast<size_t>(size), 0) != 0)
      return false;
  }
  return true;
}

// Writes the whole of `in` into `out` from its start and cuts `out` to
// that length. A failure before the first byte was written leaves `out`
// untouched: a write that fails writes nothing.
WriteBack copy_over(int in, int out) {
  static char block[131072];
  off_t total = 0;
  for (;;) {
    ssize_t got = ::read(in, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0)
      return total == 0 ? WRITE_BACK_UNTOUCHED : WRITE_BACK_INTERRUPTED;
    if (got == 0) break;
    for (ssize_t done = 0; done < got;) {
      ssize_t put = ::write(out, block + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0)
        return total + done == 0 ? WRITE_BACK_UNTOUCHED
                                 : WRITE_BACK_INTERRUPTED;
      done += put;
    }
    total += got;
  }
  return ftruncate(out, total) == 0 ? WRITE_BACK_DONE : WRITE_BACK_INTERRUPTED;
}

// Closes descriptors on threads of their own. The last close of a file
// whose name was renamed over frees its blocks (on a file system mounted
// with discard, after the device has discarded them), which takes tens of
// milliseconds for a large file and most of the time of a small one;
// closed here, that overlaps the next files. At most kMaxQueued
// descriptors wait, since a process may hold only so many; finish() waits
// for all of them before the process ends.
class BackgroundCloser {
 public:
  BackgroundCloser() {}
  ~BackgroundCloser() { finish(); }
  BackgroundCloser(const BackgroundCloser&) = delete;
  BackgroundCloser& operator=(const BackgroundCloser&) = delete;

  // Closes `fd` later, or at once when no thread can be had.
  void close_later(int fd) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (threads_ == 0) {
      try {
        for (; threads_ < kThreads; ++threads_)
          thread_[threads_] = std::thread(&BackgroundCloser::loop, this);
      } catch (const std::system_error&) {
      }
      if (threads_ == 0) {
        lock.unlock();
        ::close(fd);
        return;
      }
    }
    changed_.wait(lock, [this] { return count_ < kMaxQueued; });
    queue_[(first_ + count_) % kMaxQueued] = fd;
    ++count_;
    changed_.notify_all();
  }

  // Closes what is queued and ends the threads.
  void finish() {
    int threads;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      threads = threads_;
      if (threads == 0) return;
      stopping_ = true;
      changed_.notify_all();
    }
    for (int i = 0; i < threads; ++i) thread_[i].join();
    std::lock_guard<std::mutex> lock(mutex_);
    threads_ = 0;
    stopping_ = false;
  }

 private:
  static const int kMaxQueued = 32;
  // Each close may wait for the device's discard: several threads keep
  // several of them in flight.
  static const int kThreads = 4;

  void loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return count_ > 0 || stopping_; });
      if (count_ == 0) return;
      int fd = queue_[first_];
      first_ = (first_ + 1) % kMaxQueued;
      --count_;
      changed_.notify_all();
      lock.unlock();
      // A read-only descriptor: its close has nothing left to report.
      ::close(fd);
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_[kThreads];
  int threads_ = 0;  // running
  bool stopping_ = false;
  int queue_[kMaxQueued] = {};
  int first_ = 0;
  int count_ = 0;
};

// The terminal settings as the run found them, put back at the end and
// when a signal ends the process once keys are kept from the echo.
struct termios g_terminal_saved;

const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Puts the terminal back and lets the signal end the process as it would.
extern "C" void restore_terminal_and_die(int signal_number) {
  tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal_saved);
  ::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// From here to the end of the process a signal that ends it restores the
// terminal first.
void restore_terminal_on_signals() {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = restore_terminal_and_die;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kEndingSignals)
    sigaction(signal_number, &action, nullptr);
}

class PosixPlatform : public Platform {
 public:
  FileHandle open_read(const char* path, FileState* state) override {
    found_.clear();
    // The one fstat that tells a regular file also gives its state.
    struct stat st;
    int fd = open_regular(path, &st);
    if (fd < 0) return kNoFile;
    if (state) *state = state_of(st);
    return fd;
  }

  FileHandle create_new(const char* path, int* exists) override {
    // Exclusive and without following a link, so that no existing file or
    // link target is ever written through; private until it is complete.
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0600);
    *exists = fd < 0 && (errno == EEXIST || errno == ELOOP);
    return fd < 0 ? kNoFile : fd;
  }

  long read(FileHandle file, void* buffer, unsigned long size) override {
    for (;;) {
      ssize_t got = ::read(static_cast<int>(file), buffer, size);
      if (got < 0 && errno == EINTR) continue;
      return got < 0 ? -1 : static_cast<long>(got);
    }
  }

  bool write(FileHandle file, const void* data, unsigned long size) override {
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

  CopyResult copy_start(FileHandle from, FileHandle to,
                        uint64_t size) override {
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
    static char block[131072];
    while (static_cast<uint64_t>(at) < size) {
      uint64_t want = size - at < sizeof block ? size - at : sizeof block;
      ssize_t got = pread(in, block, static_cast<size_t>(want), at);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return COPY_READ_FAILED;
      if (!write(to, block, static_cast<unsigned long>(got)))
        return COPY_WRITE_FAILED;
      at += got;
    }
    return COPY_DONE;
  }

  bool drop_cached(FileHandle file, uint64_t offset, uint64_t size) override {
    return posix_fadvise(static_cast<int>(file), static_cast<off_t>(offset),
                         static_cast<off_t>(size), POSIX_FADV_DONTNEED) == 0;
  }

  bool start_flush(FileHandle file, uint64_t offset, uint64_t size) override {
    return sync_file_range(static_cast<int>(file), static_cast<off_t>(offset),
                           static_cast<off_t>(size),
                           SYNC_FILE_RANGE_WRITE) == 0;
  }

  bool close(FileHandle file) override {
    return ::close(static_cast<int>(file)) == 0;
  }

  bool remove_file(const char* path) override {
    return unlink(path) == 0;
  }

  size_t replacement_path(const char* path, char* buffer,
                          size_t size) override {
    // A symbolic link stays: the file it leads to is the one replaced.
    std::string resolved = path;
    struct stat st;
    if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
      char* real = realpath(path, nullptr);
      if (!real) return 0;
      resolved = real;
      free(real);
    }
    if (resolved.size() < size)
      memcpy(buffer, resolved.c_str(), resolved.size() + 1);
    return resolved.size();
  }

  ReplaceMethod prepare_replacement(const char* temp, const char* source,
                                    const FileState& start) override {
    // The state the open source showed: no stat of its own is needed, as a
    // change of mode, owner or links since moves the change time, which
    // file_changed looks at before the replacement.
    // A new file in the place of one with other links would leave them
    // with the old text.
    if (start.links > 1) return REPLACE_BY_WRITE_BACK;
    // The owner first: changing it clears set-id bits, which the mode then
    // puts back. An owner or group this process may not give stays with
    // the source itself.
    if (chown(temp, static_cast<uid_t>(start.owner),
              static_cast<gid_t>(start.group)) != 0)
      return errno == EPERM || errno == EINVAL ? REPLACE_BY_WRITE_BACK
                                               : REPLACE_FAILED;
    if (chmod(temp, static_cast<mode_t>(start.mode)) != 0)
      return REPLACE_FAILED;
    // After the mode: an access ACL sets the group bits as its mask.
    if (!copy_extended_attributes(source, temp)) return REPLACE_FAILED;
    return REPLACE_BY_RENAME;
  }

  bool set_file_times(const char* path, const FileState& state) override {
    struct timespec times[2];
    times[0].tv_sec = static_cast<time_t>(state.accessed.seconds);
    times[0].tv_nsec = static_cast<long>(state.accessed.nanoseconds);
    times[1].tv_sec = static_cast<time_t>(state.written.seconds);
    times[1].tv_nsec = static_cast<long>(state.written.nanoseconds);
    return utimensat(AT_FDCWD, path, times, 0) == 0;
  }

  bool file_changed(const char* path, const FileState& start) override {
    // Nothing keeps another process from writing while the file converts;
    // what it did shows in the name's state. A write in the moment between
    // this look and the rename cannot be seen.
    struct stat st;
    if (stat(path, &st) != 0) return true;
    FileState now = state_of(st);
    return now.device != start.device || now.inode != start.inode ||
           now.size != start.size || !same_time(now.written, start.written) ||
           !same_time(now.changed, start.changed);
  }

  bool replace_file(const char* target, const char* temp,
                    FileHandle source) override {
    // No fsync first: a rename over an existing file is ordered after its
    // data on ext4, and a file a moment older is what other tools risk too.
    bool replaced = rename(temp, target) == 0;
    // The open source keeps the replaced file alive past the rename: its
    // blocks are freed at the last close, which the background thread
    // does while the next file converts.
    if (source != kNoFile) closer_.close_later(static_cast<int>(source));
    return replaced;
  }

  WriteBack write_back(const char* target, const char* temp) override {
    int in = open(temp, O_RDONLY | O_CLOEXEC);
    if (in < 0) return WRITE_BACK_UNTOUCHED;
    int out = open(target, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (out < 0) {
      ::close(in);
      return WRITE_BACK_UNTOUCHED;
    }
    // Shift JIS is never longer than the EUC-JP it came from: the new text
    // overwrites blocks the file has already.
    WriteBack result = copy_over(in, out);
    // A close that reports an error may have lost written bytes.
    if (::close(out) != 0 && result == WRITE_BACK_DONE)
      result = WRITE_BACK_INTERRUPTED;
    ::close(in);
    return result;
  }

  uint32_t get_file_attributes(const char* path) override {
    struct stat st;
    if (!found_.empty() && found_ == path) {
      st = found_stat_;
      found_.clear();
    } else if (stat(path, &st) != 0) {
      return kInvalidAttributes;
    }
    uint32_t word = 0;
    if (S_ISDIR(st.st_mode)) word |= kDirectory;
    if (!(st.st_mode & S_IWUSR)) word |= kReadOnly;
    if (last_component(path)[0] == '.' && strcmp(last_component(path), ".") &&
        strcmp(last_component(path), ".."))
      word |= kHidden;
    return word ? word : kNormal;
  }

  bool set_file_attributes(const char* path, uint32_t attributes) override {
    found_.clear();
    // Only the owner's write bit carries meaning here; group and other
    // bits are never touched.
    struct stat st;
    if (stat(path, &st) != 0) return false;
    mode_t mode = st.st_mode & 07777;
    mode = (attributes & kReadOnly) ? (mode & ~S_IWUSR) : (mode | S_IWUSR);
    return chmod(path, mode) == 0;
  }

  ExclusiveOpen open_exclusive(const char* path, FileHandle* kept,
                               FileState* state) override {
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
    int locked = 0;
    if (result == EXCLUSIVE_OK) {
      // The lock taken goes with the descriptor.
      if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        locked = 1;
      else if (errno == EWOULDBLOCK)
        result = EXCLUSIVE_SHARING;
    }
    // The descriptor opened as open_read opens, with the stat open_read
    // takes: kept for the pass, without the probe's lock, which no other
    // process was to notice.
    if (kept && result == EXCLUSIVE_OK &&
        (!locked || flock(fd, LOCK_UN) == 0)) {
      *kept = fd;
      if (state) *state = state_of(st);
      return result;
    }
    ::close(fd);
    return result;
  }

  bool slash_argument_is_file(const char* argument) override {
    if (argument[0] != '/') return false;
    struct stat st;
    if (stat(argument, &st) == 0 && S_ISREG(st.st_mode)) return true;
    // A path into an existing top-level directory is a name even when the
    // file is missing ("/tmp/x/missing.txt" is then not found); "/bin",
    // "/v/p" and "/c/v=a" stay switches.
    const char* second = strchr(argument + 1, '/');
    if (!second) return false;
    std::string top(argument, static_cast<size_t>(second - argument));
    return stat(top.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }

  NameSyntax name_syntax() override { return NAMES_POSIX; }

  int text_columns(const char* text, size_t size) override {
    if (!texts_in_utf8()) return static_cast<int>(size);
    locale_t ctype = environment_ctype();
    locale_t previous = uselocale(ctype);
    int columns = 0;
    mbstate_t state = mbstate_t();
    for (size_t i = 0; i < size;) {
      wchar_t wide = 0;
      size_t length = mbrtowc(&wide, text + i, size - i, &state);
      if (length == static_cast<size_t>(-1) ||
          length == static_cast<size_t>(-2)) {
        // A byte that begins no character: the terminal shows one mark.
        state = mbstate_t();
        ++columns;
        ++i;
        continue;
      }
      int width = wcwidth(wide);
      columns += width < 0 ? 1 : width;
      i += length == 0 ? 1 : length;
    }
    uselocale(previous);
    return columns;
  }

  void* find_first(const char* pattern, char* name) override {
    const char* last = last_component(pattern);
    if (*last == '\0') return nullptr;
    // A name that exists as it stands is that entry, wildcards or not: it
    // is one lookup, and names compare exactly here, so the name the file
    // system has is the one typed.
    struct stat st;
    if (stat(pattern, &st) == 0) {
      put_name(name, last);
      found_ = pattern;
      found_stat_ = st;
      return kSingleLookup;
    }
    if (!strpbrk(last, "*?")) return nullptr;
    // A wildcard in a directory component matches nothing, as on Windows;
    // a directory that is literally named so is not searched either (a
    // name in it that exists as written was found above).
    std::string directory(pattern, static_cast<size_t>(last - pattern));
    if (strpbrk(directory.c_str(), "*?")) return nullptr;
    if (directory.empty()) directory = ".";
    DIR* dir = opendir(directory.c_str());
    if (!dir) return nullptr;
    DirectorySearch* search =
        new DirectorySearch{dir, literal_brackets(last), environment_ctype()};
    if (!next_match(search, name)) {
      find_close(search);
      return nullptr;
    }
    return search;
  }

  bool find_next(void* search, char* name) override {
    if (search == kSingleLookup) return false;
    return next_match(static_cast<DirectorySearch*>(search), name);
  }

  void find_close(void* search) override {
    if (!search || search == kSingleLookup) return;
    DirectorySearch* open_search = static_cast<DirectorySearch*>(search);
    closedir(open_search->dir);
    delete open_search;
  }

  bool look_up_name(const char* name, char* found) override {
    // Names compare exactly: the name the file system has is the one typed.
    struct stat st;
    if (stat(name, &st) != 0) return false;
    put_name(found, last_component(name));
    found_ = name;
    found_stat_ = st;
    return true;
  }

  unsigned long module_file_name(char* buffer, unsigned long size) override {
    if (size == 0) return 0;
    buffer[0] = '\0';
    char* path = read_executable_link();
    if (!path) return 0;
    size_t length = strlen(path);
    // A path cut to fit the buffer names some other file: none.
    if (length < size) memcpy(buffer, path, length + 1);
    free(path);
    return length < size ? static_cast<unsigned long>(length) : 0;
  }

  char* executable_path() override { return read_executable_link(); }

  unsigned long search_path(const char* name, char* buffer,
                            unsigned long size) override {
    // The directory of the running executable comes first, as on Windows;
    // then the directories of PATH.
    std::string found;
    struct stat st;
    char* self = read_executable_link();
    if (self) {
      std::string candidate(self, static_cast<size_t>(last_component(self) - self));
      free(self);
      candidate += name;
      if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        found = candidate;
    }
    const char* path = getenv("PATH");
    if (found.empty() && path) {
      std::string list(path);
      size_t start = 0;
      while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string directory = list.substr(start, end - start);
        if (directory.empty()) directory = ".";
        std::string candidate = directory + "/" + name;
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
          found = candidate;
          break;
        }
        start = end + 1;
      }
    }
    if (found.empty()) return 0;
    if (found.size() + 1 > size) return static_cast<unsigned long>(found.size() + 1);
    memcpy(buffer, found.c_str(), found.size() + 1);
    return static_cast<unsigned long>(found.size());
  }

  void write_output(OutputStream stream, const char* data,
                    size_t size) override {
    fwrite(data, 1, size, stream == OUTPUT_STDOUT ? stdout : stderr);
  }

  void write_text(OutputStream stream, const char* text,
                  size_t size) override {
    if (!texts_in_utf8()) {
      write_output(stream, text, size);
      return;
    }
    // Code page 932 to UTF-8 through the C library; a byte it cannot take
    // (none of the command's texts has one) goes out as it is.
    if (to_utf8_ == reinterpret_cast<iconv_t>(-1))
      to_utf8_ = iconv_open("UTF-8", "CP932");
    if (to_utf8_ == reinterpret_cast<iconv_t>(-1)) {
      write_output(stream, text, size);
      return;
    }
    char* in = const_cast<char*>(text);
    size_t in_left = size;
    while (in_left > 0) {
      char converted[1024];
      char* out = converted;
      size_t out_left = sizeof converted;
      size_t result = iconv(to_utf8_, &in, &in_left, &out, &out_left);
      write_output(stream, converted, sizeof converted - out_left);
      if (result == static_cast<size_t>(-1) && errno != E2BIG) {
        write_output(stream, in, 1);
        ++in;
        --in_left;
        iconv(to_utf8_, nullptr, nullptr, nullptr, nullptr);
      }
    }
  }

  void flush_output(OutputStream stream) override {
    fflush(stream == OUTPUT_STDOUT ? stdout : stderr);
  }

  void write_error_raw(const char* data, size_t size) override {
    fflush(stderr);
    fwrite(data, 1, size, stderr);
    fflush(stderr);
  }

  void exit_process(int code) override {
    closer_.finish();
    if (keys_quiet_) tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal_saved);
    exit(code);
  }

  int console_window_height() override {
    struct winsize size;
    if (!isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0)
      return 0;
    return size.ws_row;
  }

  int read_key_bytes(unsigned char* bytes, int size) override {
    if (size < 1) return -1;
    fflush(stdout);
    fflush(stderr);
    quiet_keys();
    if (!keys_quiet_) return read_one_byte(bytes);
    // One key, not a line: no waiting for Enter; keys typed before the
    // prompt are discarded. Ctrl-C at the prompt ends the command, and the
    // terminal gets its echo back first.
    struct termios raw = quiet_terminal_;
    raw.c_lflag &= static_cast<tcflag_t>(~ICANON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    tcflush(STDIN_FILENO, TCIFLUSH);
    int count = read_one_byte(bytes);
    if (count == 1) {
      // The rest of a UTF-8 character or of an escape sequence follows at
      // once; whatever arrives within a moment belongs to the same key.
      int expected = 0;
      unsigned char first = bytes[0];
      if (first >= 0xC2 && first <= 0xDF) expected = 1;
      else if (first >= 0xE0 && first <= 0xEF) expected = 2;
      else if (first >= 0xF0 && first <= 0xF4) expected = 3;
      else if (first == 0x1B) expected = size - 1;
      while (expected > 0 && count < size && input_within(first == 0x1B ? 30 : 200)) {
        if (read_one_byte(bytes + count) != 1) break;
        ++count;
        --expected;
      }
    }
    // Lines again, still without echo: a key typed before the next prompt
    // is not shown, since that prompt discards it.
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet_terminal_);
    return count;
  }

  void quiet_keys() override {
    if (keys_quiet_ || !isatty(STDIN_FILENO)) return;
    if (tcgetattr(STDIN_FILENO, &g_terminal_saved) != 0) return;
    restore_terminal_on_signals();
    keys_quiet_ = true;
    quiet_terminal_ = g_terminal_saved;
    quiet_terminal_.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL));
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet_terminal_);
  }

  uint32_t tick_count() override {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u +
                  static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
  }

  void sleep_ms(uint32_t ms) override {
    struct timespec time;
    time.tv_sec = static_cast<time_t>(ms / 1000);
    time.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
    nanosleep(&time, nullptr);
  }

  const char* get_environment(const char* name) override {
    return getenv(name);
  }

  const char* command_line() override {
    // The shell has split the line already: argv is used as given.
    return nullptr;
  }

  bool long_options() override { return true; }

  bool texts_in_utf8() override {
    // The first of these that is set names the character set in force.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* value = getenv(variable);
      if (!value || !*value) continue;
      const char* dot = strchr(value, '.');
      if (!dot) return false;
      std::string charset;
      for (const char* c = dot + 1; *c && *c != '@'; ++c)
        if (*c != '-') charset += static_cast<char>(tolower(static_cast<unsigned char>(*c)));
      return charset == "utf8";
    }
    return false;
  }

 private:
  // The name that find_first found as it stands and what its stat said:
  // the attributes of a name looked up a moment ago are that stat, so the
  // next get_file_attributes of the same name takes them instead of asking
  // again. Used once; opening a file or setting attributes drops it.
  std::string found_;
  struct stat found_stat_;
  iconv_t to_utf8_ = reinterpret_cast<iconv_t>(-1);
  BackgroundCloser closer_;
  // Set once quiet_keys turned the terminal's echo off; the settings it
  // keeps from then on.
  bool keys_quiet_ = false;
  struct termios quiet_terminal_;
  // The character classes of the environment's locale, and the variables
  // they were made from: made again when those change.
  locale_t ctype_ = static_cast<locale_t>(0);
  std::string ctype_key_;

  // The LC_CTYPE locale of the environment (LC_ALL, LC_CTYPE, LANG) for
  // matching and measuring names; when the system lacks it, C.UTF-8 for a
  // UTF-8 character set and C otherwise.
  locale_t environment_ctype() {
    std::string key;
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* value = getenv(variable);
      key += value ? value : "";
      key += '\n';
    }
    if (ctype_ && key == ctype_key_) return ctype_;
    if (ctype_ && ctype_ != LC_GLOBAL_LOCALE) freelocale(ctype_);
    ctype_ = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (!ctype_)
      ctype_ = newlocale(LC_CTYPE_MASK, texts_in_utf8() ? "C.UTF-8" : "C",
                         static_cast<locale_t>(0));
    // Without any of them the global locale, which is C at start.
    if (!ctype_) ctype_ = LC_GLOBAL_LOCALE;
    ctype_key_ = key;
    return ctype_;
  }

  // Reads one byte of standard input: 1, or -1 at its end or on error.
  static int read_one_byte(unsigned char* byte) {
    for (;;) {
      ssize_t got = ::read(STDIN_FILENO, byte, 1);
      if (got < 0 && errno == EINTR) continue;
      return got == 1 ? 1 : -1;
    }
  }

  // 1 when standard input has a byte to read within `ms` milliseconds.
  static int input_within(int ms) {
    struct pollfd wait = {STDIN_FILENO, POLLIN, 0};
    return poll(&wait, 1, ms) == 1 && (wait.revents & POLLIN);
  }
};

}  // namespace

Platform& system_platform() {
  static PosixPlatform instance;
  return instance;
}
