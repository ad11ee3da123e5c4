// Names as the system has them: the directory search of the wildcards,
// the lookup of one name, whether a '/' argument names a file, and the
// configuration file's text as a name.

#ifndef MORVELIN_PLATFORM_NAMES_H_
#define MORVELIN_PLATFORM_NAMES_H_

#include <stddef.h>
#include <stdint.h>

#include "platform/platform_types.h"

/// What look_up_name found.
struct FoundName {
  /// The bare name as the file system keeps it.
  char name[kMaxName];
  /// True where the lookup read the entry's attribute word as it went
  /// (POSIX: its one stat), which `attributes` then holds; false where the
  /// caller asks Files for it (Windows).
  bool has_attributes;
  uint32_t attributes;
};

/// What the next entry of a folder is, as the folder holds it: a link is
/// never followed.
enum FolderEntry {
  FOLDER_END = 0,    // no further entry
  FOLDER_FAILED,     // the folder could not be read on
  FOLDER_SUBFOLDER,  // a folder itself, neither a link nor a junction
  FOLDER_OTHER,      // anything else: a file, a link, a device
};

class Names {
 public:
  virtual ~Names() {}

  /// How the system's names are taken apart (directory part, file-name
  /// part, extension, the directory part of a wildcard, shortening).
  virtual NameSyntax syntax() = 0;

  /// Starts a search for `pattern`, whose last component may hold '*' and
  /// '?'. Puts the first entry's bare name into `name` (kMaxName bytes) and
  /// returns a search to continue, or null when nothing was found. A name
  /// without wildcards is looked up directly, never by a directory scan.
  virtual void* find_first(const char* pattern, char* name) = 0;

  /// Puts the next entry's name into `name`; true when there was one.
  virtual bool find_next(void* search, char* name) = 0;

  /// Ends a search started by find_first.
  virtual void find_close(void* search) = 0;

  /// Opens the folder `path` (the current one when empty) to list its
  /// entries; null when it cannot be read. POSIX: opendir, the kind from
  /// the entry's type or lstat. Windows: FindFirstFileW on its "*", where a
  /// folder with FILE_ATTRIBUTE_REPARSE_POINT (a junction, a link) is no
  /// folder.
  virtual void* open_folder(const char* path) = 0;

  /// Puts the next entry's bare name ("." and ".." left out) into `name`
  /// (kMaxName bytes) and says what it is; FOLDER_END at the end.
  virtual FolderEntry next_in_folder(void* folder, char* name) = 0;

  /// Ends a listing started by open_folder.
  virtual void close_folder(void* folder) = 0;

  /// Looks up the one entry that `name` names and puts what it found into
  /// `found`; true when there is one. Windows: FindFirstFileW, which gives
  /// the long name in its stored case. POSIX: one stat, which also gives
  /// the attribute word, and the name's last component as written: '*'
  /// and '?' are bytes of the name here, never a pattern.
  virtual bool look_up_name(const char* name, FoundName* found) = 0;

  /// True when an argument that begins with '/' is to be taken as a file
  /// name rather than a switch, where the system writes absolute paths with
  /// '/': it names an existing regular file, or it holds a second '/' and
  /// its first component names an existing directory of '/'.
  virtual bool slash_argument_is_file(const char* argument) = 0;

  /// Writes `text`, code page 932 text of the configuration file (a skip
  /// extension), into `buffer` as it is written in a name of this system,
  /// so that the two compare: on Windows in UTF-8, on POSIX the bytes as
  /// they are. Returns its length; `size` or more when it does not fit.
  virtual size_t name_from_text(const char* text, char* buffer,
                                size_t size) = 0;
};

#endif  // MORVELIN_PLATFORM_NAMES_H_
