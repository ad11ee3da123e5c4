#include "cmdline/find_file.h"

#include <stdlib.h>

#include "platform/platform.h"

namespace {

// The open search, or null; the result buffer (kMaxName bytes), allocated
// at the first search.
void* open_search = nullptr;
char* found_name = nullptr;

void close_search() {
  if (open_search) platform().find_close(open_search);
  open_search = nullptr;
}

}  // namespace

FindResult find_file(const char* pattern, const char** name) {
  if (pattern) {
    if (!found_name) {
      found_name = static_cast<char*>(platform().allocate(kMaxName));
      if (!found_name) return FIND_NO_MEMORY;
    }
    close_search();
    open_search = platform().find_first(pattern, found_name);
    if (!open_search) return FIND_NONE;
  } else {
    if (!open_search) return FIND_NONE;
    if (!platform().find_next(open_search, found_name)) {
      close_search();
      return FIND_NONE;
    }
  }
  *name = found_name;
  return FIND_FOUND;
}

void find_file_release() {
  close_search();
  free(found_name);
  found_name = nullptr;
}
