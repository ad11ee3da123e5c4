// The replacement of a converted file on POSIX: the path of the file a
// link leads to, what the temporary file takes from the source (owner,
// mode, extended attributes), the rename, and the write back into the
// source itself.

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/posix_files.h"

namespace {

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

}  // namespace

// Writes the whole of `in` into `out` from its start and cuts `out` to
// that length. A failure before the first byte was written leaves `out`
// untouched: a write that fails writes nothing.
WriteBack PosixFiles::copy_over(int in, int out) {
  off_t total = 0;
  for (;;) {
    ssize_t got = ::read(in, block_, sizeof block_);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0)
      return total == 0 ? WRITE_BACK_UNTOUCHED : WRITE_BACK_INTERRUPTED;
    if (got == 0) break;
    for (ssize_t done = 0; done < got;) {
      ssize_t put =
          ::write(out, block_ + done, static_cast<size_t>(got - done));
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

size_t PosixFiles::replacement_path(const char* path, char* buffer,
                                    size_t size) {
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

ReplaceMethod PosixFiles::prepare_replacement(const char* temp,
                                              const char* source,
                                              const FileState& start) {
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
  if (chmod(temp, static_cast<mode_t>(start.mode)) != 0) return REPLACE_FAILED;
  // After the mode: an access ACL sets the group bits as its mask.
  if (!copy_extended_attributes(source, temp)) return REPLACE_FAILED;
  return REPLACE_BY_RENAME;
}

Replacement PosixFiles::replace_file(const char* target, const char* temp,
                                     FileHandle source,
                                     const FileState& start) {
  // The open source keeps the replaced file alive past the replacement:
  // its blocks are freed at the last close, which the background thread
  // does while the next file converts.
  auto close_source = [&] {
    if (source != kNoFile) closer_.close_later(static_cast<int>(source));
  };
  // No fsync: a file a moment older is what other tools risk too. A
  // rename over an existing file on ext4 starts writing the new file out
  // first, so that the rename is journaled after its data; an exchange
  // does not, and that start is made here, except in memory, where
  // nothing is written out.
  if (start.device != flush_device_) {
    struct statfs system;
    flush_device_ = start.device;
    flush_needed_ =
        statfs(temp, &system) != 0 ||
        (system.f_type != TMPFS_MAGIC && system.f_type != RAMFS_MAGIC);
  }
  if (flush_needed_) {
    int out = open(temp, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (out >= 0) {
      sync_file_range(out, 0, 0, SYNC_FILE_RANGE_WRITE);
      ::close(out);
    }
  }
  // One step swaps the names: the name holds the converted file, the
  // temporary name what the name held until then.
  if (renameat2(AT_FDCWD, temp, AT_FDCWD, target, RENAME_EXCHANGE) != 0) {
    const int error = errno;
    Replacement result = REPLACEMENT_FAILED;
    if (error == EINVAL || error == ENOSYS) {
      // A file system without the exchange: the rename, which leaves the
      // moment since the pass last looked at the name unwatched.
      if (rename(temp, target) == 0) result = REPLACEMENT_DONE;
    } else if (error == ENOENT) {
      // Deleted or renamed away since that look.
      result = REPLACEMENT_NAME_TAKEN;
    }
    close_source();
    return result;
  }
  // What came out of the name must be the file that was read, unchanged
  // (its change time moved with the exchange); else another process put
  // it there or wrote to it in the moment before, and it gets its name
  // back.
  struct stat st;
  if (lstat(temp, &st) != 0 ||
      !same_file_unchanged(state_of(st), start, false)) {
    close_source();
    if (renameat2(AT_FDCWD, temp, AT_FDCWD, target, RENAME_EXCHANGE) != 0)
      return REPLACEMENT_NOT_UNDONE;
    return REPLACEMENT_NAME_TAKEN;
  }
  // The old text loses its last name here and its blocks go with the
  // source's close, after.
  Replacement result =
      unlink(temp) == 0 ? REPLACEMENT_DONE : REPLACEMENT_OLD_LEFT;
  close_source();
  return result;
}

WriteBack PosixFiles::write_back(const char* target, const char* temp,
                                 const FileState& start) {
  int in = open(temp, O_RDONLY | O_CLOEXEC);
  if (in < 0) return WRITE_BACK_UNTOUCHED;
  // Without blocking, should a FIFO have taken the name meanwhile.
  int out = open(target, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (out < 0) {
    ::close(in);
    return WRITE_BACK_UNTOUCHED;
  }
  // The name is opened again, and another file may have taken it since it
  // was last looked at: only the file that was read, as it was read, is
  // written.
  struct stat st;
  if (fstat(out, &st) != 0 || !same_file_unchanged(state_of(st), start, true)) {
    ::close(out);
    ::close(in);
    return WRITE_BACK_CHANGED;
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
