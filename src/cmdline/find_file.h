// The directory search of the wildcard expansion: one search open at a
// time, and one result buffer kept for the rest of the run.

#ifndef MORVELIN_CMDLINE_FIND_FILE_H_
#define MORVELIN_CMDLINE_FIND_FILE_H_

/// What find_file found.
enum FindResult {
  FIND_NO_MEMORY = -1,  // the result buffer could not be allocated
  FIND_NONE = 0,        // no (further) entry; the search is closed
  FIND_FOUND = 1,       // *name is the entry's bare name
};

/// With a pattern: closes a search still open and starts one for
/// `pattern`. Without one (null): continues the open search. On
/// FIND_FOUND `*name` points to the entry's name, without the directory
/// part, in the result buffer (valid until the next call).
FindResult find_file(const char* pattern, const char** name);

/// Closes a search still open and frees the result buffer; the next
/// search allocates it again.
void find_file_release();

#endif  // MORVELIN_CMDLINE_FIND_FILE_H_
