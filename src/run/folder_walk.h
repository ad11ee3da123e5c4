// The walk of /d: each file argument's name part matched in its folder and
// in every folder below it, and the list of names the walk reached, which
// the run then takes as its file arguments.

#ifndef MORVELIN_RUN_FOLDER_WALK_H_
#define MORVELIN_RUN_FOLDER_WALK_H_

#include <stddef.h>

#include "options/arguments.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/names.h"
#include "platform/platform.h"
#include "run/file_run.h"
#include "run/process_file.h"

/// The names a walk reached, in the order the run takes them, as an
/// argument vector: slot 0 the program, then the names, then a null
/// pointer. The texts lie in blocks of their own, so that a name costs
/// its bytes, its NUL, a pointer and a flag (about 18 bytes beside the
/// name with the vector's room to grow), and no name is ever moved.
class WalkedNames {
 public:
  /// Made with the program's name in slot 0; memory comes from `memory`.
  WalkedNames(char* program, Memory& memory);
  ~WalkedNames();
  WalkedNames(const WalkedNames&) = delete;
  WalkedNames& operator=(const WalkedNames&) = delete;

  /// The slots in use, the program's included.
  int count() const { return static_cast<int>(count_); }
  /// The vector; null until the first name is added.
  char** vector() { return names_; }
  /// True when name `i` (from 1) is a folder whose entries could not be
  /// listed, rather than a file to run.
  bool unreadable(int i) const { return unreadable_[i]; }

  /// Appends `name` (kept as it is, not copied). False when memory ran out.
  bool add(char* name, bool unreadable = false);
  /// A new text in the blocks: `a` (its first `a_length` bytes), then
  /// `b`; null when memory ran out.
  char* store(const char* a, size_t a_length, const char* b = "");

 private:
  Memory& memory_;
  char* program_;
  char** names_ = nullptr;
  bool* unreadable_ = nullptr;
  size_t count_ = 1;
  size_t names_capacity_ = 0;
  size_t flags_capacity_ = 0;
  struct Block;
  Block* blocks_ = nullptr;
};

/// What walk_argument did.
enum WalkResult {
  WALK_NAMES,      // it added at least one name
  WALK_NOTHING,    // nothing matched anywhere, or no folder to walk
  WALK_NO_MEMORY,  // memory ran out
};

/// Walks `typed`, a file argument as typed (a pattern or a plain name; an
/// existing folder stands for every entry in it and below it), and adds
/// to `walked` the names it matches: within a folder, its matches sorted
/// (compare_names), a folder that cannot be listed as a name of its own,
/// then each subfolder in sorted order, depth first. A link or junction to
/// a folder is never entered. Names are found through `names`, the folders
/// told by the attributes `files` reads; memory comes from `memory`. Every
/// folder is listed before the run converts a file, so that none of the
/// run's temporary files is ever among the names.
WalkResult walk_argument(const char* typed, WalkedNames& walked, Names& names,
                         Files& files, Memory& memory);

/// Walks each file argument of `scan` among `argv` (as typed, `typed`[i],
/// or argv[i] itself where `typed` is null; the names one pattern matched
/// are walked once) and adds what it reached to `walked`, or the argument
/// itself where it reached nothing. False when memory ran out.
bool walk_file_arguments(int argc, char** argv, const char* const* typed,
                         const ArgumentScan& scan, WalkedNames& walked,
                         Platform& system);

/// Reports `folder`, a folder the walk could not list, as a failed file
/// of `run` with its own result line; OUTCOME_FAILED, or OUTCOME_PAGER_QUIT
/// after Quit at the pager, or OUTCOME_STOPPED (`stop` says why).
FileOutcome report_unreadable_folder(const char* folder, FileRun& run,
                                     FileStop* stop);

#endif  // MORVELIN_RUN_FOLDER_WALK_H_
