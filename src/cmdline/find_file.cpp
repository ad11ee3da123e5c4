#include "cmdline/find_file.h"

#include <stdlib.h>

#include "platform/platform.h"

FileSearch::~FileSearch() {
  close();
  free(found_);
}

void FileSearch::close() {
  if (open_) platform().names.find_close(open_);
  open_ = nullptr;
}

FindResult FileSearch::find(const char* pattern, const char** name) {
  if (pattern) {
    if (!found_) {
      found_ = static_cast<char*>(platform().memory.allocate(kMaxName));
      if (!found_) return FIND_NO_MEMORY;
    }
    close();
    open_ = platform().names.find_first(pattern, found_);
    if (!open_) return FIND_NONE;
  } else {
    if (!open_) return FIND_NONE;
    if (!platform().names.find_next(open_, found_)) {
      close();
      return FIND_NONE;
    }
  }
  *name = found_;
  return FIND_FOUND;
}
