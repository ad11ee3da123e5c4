/*
 * Runs one directory search at a time: open_ is non-null while it lasts, and each result
 * overwrites the last in found_.
 */
#include "cmdline/find_file.h"

#include <stdlib.h>

#include "platform/platform_types.h"

FileSearch::~FileSearch() {
  close();
  free(found_);
}

void FileSearch::close() {
  if (open_) names_.find_close(open_);
  // Cleared so that the destructor's close() cannot end the same search twice.
  open_ = nullptr;
}

FindResult FileSearch::find(const char* pattern, const char** name) {
  if (pattern) {
    if (!found_) {
      found_ = static_cast<char*>(memory_.allocate(kMaxName));
      if (!found_) return FIND_NO_MEMORY;
    }
    close();
    open_ = names_.find_first(pattern, found_);
    if (!open_) return FIND_NONE;
  } else {
    // Also reached when asked again after the last entry, as close() cleared open_.
    if (!open_) return FIND_NONE;
    if (!names_.find_next(open_, found_)) {
      close();
      return FIND_NONE;
    }
  }
  *name = found_;
  return FIND_FOUND;
}
