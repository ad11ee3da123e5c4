// Files on Windows: each call is the Win32 call of the same name, in its
// wide ("W") form, on the UTF-8 names of the program.

#ifndef MORVELIN_PLATFORM_WIN32_FILES_H_
#define MORVELIN_PLATFORM_WIN32_FILES_H_

#include "platform/files.h"

/// ReplaceFileW keeps the attributes, creation time, ACL and streams of the
/// file replaced. An open source shares no writing and no deletion, so no
/// other process changes it during the pass; file_changed compares it by a
/// handle of its own, which it keeps (sharing no writing) until
/// replace_file takes the name, or the next close.
class Win32Files : public Files {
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

 private:
  // Closes the handle file_changed keeps, if any.
  void release_held();

  // The source as file_changed found it unchanged, open until the
  // replacement; kNoFile when none is held.
  FileHandle held_ = kNoFile;
  // The block of copy_start and write_back, which a pass makes one after
  // the other, never at the same time.
  char block_[kFileBlock];
};

#endif  // MORVELIN_PLATFORM_WIN32_FILES_H_
