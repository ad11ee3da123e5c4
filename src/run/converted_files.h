// The files a run has converted, by identity, so that a file it reaches
// again (by the same name, another link to it, a symbolic link or a
// pattern) is not converted a second time.

#ifndef MORVELIN_RUN_CONVERTED_FILES_H_
#define MORVELIN_RUN_CONVERTED_FILES_H_

#include <stddef.h>

#include "platform/memory.h"
#include "platform/platform_types.h"

/// A set of file identities, kept in a table that doubles as it fills:
/// a look-up and an addition take the same time however many files a run
/// converts.
class ConvertedFiles {
 public:
  ConvertedFiles() {}
  ~ConvertedFiles();
  ConvertedFiles(const ConvertedFiles&) = delete;
  ConvertedFiles& operator=(const ConvertedFiles&) = delete;

  /// True when `id` was added.
  bool contains(const FileId& id) const;

  /// Adds `id` (an inode of 0, which names no file, is passed over); false
  /// when `memory` has no room for the larger table it needs.
  bool add(const FileId& id, Memory& memory);

 private:
  struct Slot {
    FileId id;
    bool used = false;
  };

  // The slot that holds `id`, or the empty one where it would go.
  size_t find(const FileId& id) const;

  Slot* slots_ = nullptr;
  size_t capacity_ = 0;  // a power of two, or 0 before the first addition
  size_t count_ = 0;
};

#endif  // MORVELIN_RUN_CONVERTED_FILES_H_
