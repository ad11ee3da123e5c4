// What the program does with files: open, read, write and close them,
// copy and replace them, and read and set what they carry besides text.

#ifndef MORVELIN_PLATFORM_FILES_H_
#define MORVELIN_PLATFORM_FILES_H_

#include <stdint.h>

#include "platform/platform_types.h"

class Files {
 public:
  virtual ~Files() {}

  /// Opens an existing regular file for binary reading; kNoFile when it
  /// cannot be opened. FIFOs, sockets and devices are never opened. On
  /// Windows no other process may write to the file while it is open; its
  /// name may still be taken (file_changed tells).
  /// With `state`, also takes the state of the file as it opened, before
  /// anything could move its access time (kNoFile when that fails).
  virtual FileHandle open_read(const char* path, FileState* state) = 0;

  /// Creates `path` for binary writing, exclusively: an existing name (or a
  /// symbolic link of that name) is never opened. kNoFile on failure, with
  /// *exists set to true when the failure was that the name exists.
  virtual FileHandle create_new(const char* path, bool* exists) = 0;

  /// Reads up to `size` bytes; the count read, 0 at the end, -1 on error.
  virtual long read(FileHandle file, void* buffer, unsigned long size) = 0;

  /// Writes all `size` bytes; true on success.
  virtual bool write(FileHandle file, const void* data, unsigned long size) = 0;

  /// Appends the first `size` bytes of the open file `from` to the open
  /// file `to`, at its current position, without moving the position of
  /// `from`; in the kernel where the system can (Linux copy_file_range),
  /// else by reads and writes.
  virtual CopyResult copy_start(FileHandle from, FileHandle to,
                                uint64_t size) = 0;

  /// Starts writing the `size` bytes of `file` from `offset` out to the
  /// disk and returns at once: it waits for nothing and promises nothing
  /// (POSIX sync_file_range with SYNC_FILE_RANGE_WRITE; Windows does
  /// nothing). True when the write-out was started. Its failure may be
  /// ignored: a real write error still shows in the writes and the close.
  virtual bool start_flush(FileHandle file, uint64_t offset, uint64_t size) = 0;

  /// Lets the system drop the cached pages of the `size` bytes of `file`
  /// from `offset`, which were read and will not be read again (POSIX
  /// posix_fadvise with POSIX_FADV_DONTNEED; Windows does nothing). Only
  /// the cache changes; true when the system took the advice.
  virtual bool drop_cached(FileHandle file, uint64_t offset, uint64_t size) = 0;

  /// Closes the file; true on success, false when the close reports an
  /// error.
  virtual bool close(FileHandle file) = 0;

  /// Deletes a file; true on success.
  virtual bool remove_file(const char* path) = 0;

  /// The path of the file that `path` names, symbolic links followed (a
  /// link stays a link; its target is the file to replace). Writes it into
  /// `buffer` when it fits and returns its length; returns `size` or more
  /// when it does not fit, 0 when a link cannot be followed.
  virtual size_t replacement_path(const char* path, char* buffer,
                                  size_t size) = 0;

  /// Gives the complete temporary file `temp` what the file `source`
  /// carries besides its text and times (POSIX: mode with the set-id and
  /// sticky bits, owner, group, extended attributes and ACLs), so that it
  /// can take the source's place; `start` is the source's state as it
  /// opened (whatever changed since shows in file_changed afterwards).
  /// REPLACE_BY_WRITE_BACK when that place cannot be taken without
  /// changing the file's identity (more than one hard link; an owner or
  /// group the process cannot give); REPLACE_FAILED when the temporary
  /// file could not be given what it needs.
  virtual ReplaceMethod prepare_replacement(const char* temp,
                                            const char* source,
                                            const FileState& start) = 0;

  /// Sets the access and write times (and the creation time, where the
  /// system keeps one) of `path` to those of `state`; true on success.
  virtual bool set_file_times(const char* path, const FileState& state) = 0;

  /// The state of the file at `path`, symbolic links followed, as
  /// open_read gives it, without opening it for reading (POSIX stat;
  /// Windows the information of a handle opened for its attributes only);
  /// true on success.
  virtual bool file_state(const char* path, FileState* state) = 0;

  /// True when the file at `path` is no longer what `start` showed: it is
  /// gone, another file took its name, or it was written to since (POSIX:
  /// device, inode, size, modification and change time; Windows, by a
  /// handle on the name: volume serial, file index, size and last write
  /// time).
  virtual bool file_changed(const char* path, const FileState& start) = 0;

  /// Puts `temp` in the place of `target` in one step, so that the name
  /// always holds the old or the new text, and only while the name holds
  /// the file that was read, as `start` showed it; the result keeps the
  /// target's attributes where the system has them. Linux exchanges the
  /// two names (renameat2 with RENAME_EXCHANGE), compares what came out
  /// of the name with `start` (device, inode, size and modification time:
  /// the exchange moves the change time, which file_changed looked at
  /// before) and exchanges them back when it differs; where the file
  /// system has no exchange, it renames. Windows keeps writers out of the
  /// name from file_changed's look to the replacement. See Replacement for
  /// what each result leaves. `source`, the target opened for reading (or
  /// kNoFile), is closed as the system needs: on Windows once the
  /// replacement has taken the name (before it, where the open file would
  /// block it), so that nobody writes to the file meanwhile; on POSIX
  /// after it, by a background thread, so that freeing the old text's
  /// blocks (which the last close of the replaced file does) overlaps the
  /// next file.
  virtual Replacement replace_file(const char* target, const char* temp,
                                   FileHandle source,
                                   const FileState& start) = 0;

  /// Writes the bytes of `temp` into `target` itself, from its start, and
  /// cuts it to their length: the file keeps its identity, links and
  /// owner. Only the file that was read is written, as `start` showed it:
  /// what the name opens is compared with it (POSIX: device, inode, size,
  /// modification and change time; Windows: volume serial, file index,
  /// size and write time) before the first byte, and WRITE_BACK_CHANGED
  /// writes nothing. On failure `temp` is left complete, and the result
  /// tells whether `target` was changed at all.
  virtual WriteBack write_back(const char* target, const char* temp,
                               const FileState& start) = 0;

  /// The attribute word of `path` (kAttributeReadOnly, kAttributeHidden,
  /// kAttributeDirectory, kAttributeNormal), kInvalidAttributes when it
  /// cannot be read.
  virtual uint32_t get_file_attributes(const char* path) = 0;

  /// Sets the attribute word; true on success. On POSIX a file made
  /// writable here gets its mode back should a signal end the process
  /// before its word is set again.
  virtual bool set_file_attributes(const char* path, uint32_t attributes) = 0;

  /// Tries to open the file for reading with exclusive sharing. With
  /// `kept`, a file found not in use stays open for reading where the
  /// handle then shares the file as open_read's would: *kept is that
  /// handle and *state the file's state as it opened, so that the pass
  /// needs no open of its own; elsewhere *kept is kNoFile.
  virtual ExclusiveOpen open_exclusive(const char* path, FileHandle* kept,
                                       FileState* state) = 0;
};

#endif  // MORVELIN_PLATFORM_FILES_H_
