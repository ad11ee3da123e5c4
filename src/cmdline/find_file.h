// The directory search of the wildcard expansion: one search open at a
// time, and one result buffer for every search of an expansion.

#ifndef MORVELIN_CMDLINE_FIND_FILE_H_
#define MORVELIN_CMDLINE_FIND_FILE_H_

#include "platform/memory.h"
#include "platform/names.h"

/// What find_file found.
enum FindResult {
  FIND_NO_MEMORY = -1,  // the result buffer could not be allocated
  FIND_NONE = 0,        // no (further) entry; the search is closed
  FIND_FOUND = 1,       // *name is the entry's bare name
};

/// The open search and its result buffer, closed and freed when it goes.
class FileSearch {
 public:
  /// Searches through `names`, its result buffer from `memory`.
  FileSearch(Names& names, Memory& memory) : names_(names), memory_(memory) {}
  ~FileSearch();
  FileSearch(const FileSearch&) = delete;
  FileSearch& operator=(const FileSearch&) = delete;

  /// With a pattern: closes a search still open and starts one for
  /// `pattern`. Without one (null): continues the open search. On
  /// FIND_FOUND `*name` points to the entry's name, without the directory
  /// part, in the result buffer (valid until the next call). The buffer is
  /// allocated at the first search.
  FindResult find(const char* pattern, const char** name);

 private:
  void close();

  Names& names_;
  Memory& memory_;
  void* open_ = nullptr;
  char* found_ = nullptr;
};

#endif  // MORVELIN_CMDLINE_FIND_FILE_H_
