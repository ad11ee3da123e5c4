// Files on POSIX, and what the names and the files share: the attribute
// word made from a stat.

#ifndef MORVELIN_PLATFORM_POSIX_FILES_H_
#define MORVELIN_PLATFORM_POSIX_FILES_H_

#include <sys/stat.h>

#include "platform/files.h"
#include "platform/posix_closer.h"

/// The last component of `path`: what follows its last '/'.
const char* last_component(const char* path);

/// The Win32 attribute word of the file `st` describes, found at `path`:
/// directory from the type, read-only from the owner's write bit, hidden
/// for a name that begins with '.' (not "." or ".."), else normal.
uint32_t attribute_word(const struct stat& st, const char* path);

/// The state of the file `st` describes.
FileState state_of(const struct stat& st);

/// True when `now` shows the file `start` showed, unchanged since: the same
/// device and inode, size and modification time, and with `change_time`
/// the same change time.
bool same_file_unchanged(const FileState& now, const FileState& start,
                         bool change_time);

/// The attribute word is emulated from the mode bits (read-only is the
/// owner's write bit), and "in use" is a lock held by another process.
class PosixFiles : public Files {
 public:
  FileHandle open_read(const char* path, FileState* state) override;
  FileHandle create_new(const char* path, bool* exists) override;
  long read(FileHandle file, void* buffer, unsigned long size) override;
  bool write(FileHandle file, const void* data, unsigned long size) override;
  CopyResult copy_start(FileHandle from, FileHandle to, uint64_t size) override;
  bool start_flush(FileHandle file, uint64_t offset, uint64_t size) override;
  bool drop_cached(FileHandle file, uint64_t offset, uint64_t size) override;
  bool close(FileHandle file) override;
  bool remove_file(const char* path) override;
  size_t replacement_path(const char* path, char* buffer, size_t size) override;
  ReplaceMethod prepare_replacement(const char* temp, const char* source,
                                    const FileState& start) override;
  bool set_file_times(const char* path, const FileState& state) override;
  bool file_state(const char* path, FileState* state) override;
  bool file_changed(const char* path, const FileState& start) override;
  Replacement replace_file(const char* target, const char* temp,
                           FileHandle source, const FileState& start) override;
  WriteBack write_back(const char* target, const char* temp,
                       const FileState& start) override;
  uint32_t get_file_attributes(const char* path) override;
  bool set_file_attributes(const char* path, uint32_t attributes) override;
  ExclusiveOpen open_exclusive(const char* path, FileHandle* kept,
                               FileState* state) override;

  /// Waits for the closes that replace_file left to the background.
  void finish_closes() { closer_.finish(); }

 private:
  // Writes the whole of `in` into `out` from its start and cuts `out` to
  // that length (posix_replace.cpp).
  WriteBack copy_over(int in, int out);

  BackgroundCloser closer_;
  // Whether the file system of the device last replaced on is written out
  // to a disk (not tmpfs or ramfs), asked once a device.
  uint64_t flush_device_ = UINT64_MAX;
  bool flush_needed_ = true;
  // The block of the copies that pass through the process: copy_start
  // where the kernel cannot copy, and write_back; a pass makes them one
  // after the other, never at the same time.
  char block_[kFileBlock];
};

#endif  // MORVELIN_PLATFORM_POSIX_FILES_H_
