// Files for tests: the system's own, except that a chosen operation fails;
// a converted file can be made to take the write-back path.

#ifndef MORVELIN_TESTS_SUPPORT_FAKE_FILES_H_
#define MORVELIN_TESTS_SUPPORT_FAKE_FILES_H_

#include <mutex>
#include <string>

#include "platform/files.h"
#include "support/fake_rules.h"

class FakeFiles : public Files {
 public:
  /// Does what `real` does, failing as `rules` say.
  FakeFiles(FakeRules& rules, Files& real);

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

  // While set, a converted file is written back into its source rather
  // than renamed over it, as a file with two links would be.
  bool write_back_instead = false;
  // How a write_back made to fail fails: before the target changed, as
  // another file than the one read (WRITE_BACK_CHANGED), or
  // (WRITE_BACK_INTERRUPTED) after the first half of the temporary file's
  // bytes were written over its start.
  WriteBack write_back_failure = WRITE_BACK_UNTOUCHED;
  // How a replace_file made to fail fails; with REPLACEMENT_NOT_UNDONE or
  // REPLACEMENT_OLD_LEFT the target and the temporary file swap names.
  Replacement replace_failure = REPLACEMENT_FAILED;
  // While set, a replace_file made to fail has removed the target first,
  // as ReplaceFileW does when it cannot move the new file in.
  bool failed_replace_removes_target = false;

 protected:
  FakeRules& rules_;
  Files& real_;

 private:
  std::string path_of(FileHandle file) const;
  void remember(FileHandle file, const char* path);
  void forget(FileHandle file);

  // The pass writes from a second thread: the handles are taken under
  // this lock.
  mutable std::mutex mutex_;
  static const int kHandles = 16;
  FileHandle handles_[kHandles];
  std::string handle_paths_[kHandles];
};

#endif  // MORVELIN_TESTS_SUPPORT_FAKE_FILES_H_
