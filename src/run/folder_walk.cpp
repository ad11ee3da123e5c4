#include "run/folder_walk.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "platform/platform_types.h"
#include "run/report.h"
#include "text/case_fold.h"
#include "text/owned_string.h"
#include "text/path_parts.h"

namespace {

// Names are kept in blocks of this size (a longer name gets a block of its
// own), so that storing one never moves another.
const size_t kBlockSize = 256 * 1024;

// Makes room in `*array` for `needed` items, doubling, so that appending
// n items costs O(n) copies in all. False when memory ran out (the array
// stays as it was).
template <typename T>
bool make_room(T** array, size_t* capacity, size_t needed, size_t count,
               Memory& memory) {
  if (needed <= *capacity) return true;
  size_t grown = *capacity ? *capacity * 2 : 1024;
  while (grown < needed) grown *= 2;
  T* bigger = static_cast<T*>(memory.allocate(grown * sizeof(T)));
  if (!bigger) return false;
  if (count && *array) memcpy(bigger, *array, count * sizeof(T));
  free(*array);
  *array = bigger;
  *capacity = grown;
  return true;
}

// True when `path` is a folder (a link to one included: it was named).
bool is_folder(const char* path, Files& files) {
  uint32_t attributes = files.get_file_attributes(path);
  return attributes != kInvalidAttributes && (attributes & kAttributeDirectory);
}

bool sorts_before(const char* a, const char* b) {
  return compare_names(a, b) < 0;
}

// The folders still to be walked, the next one last.
class PendingFolders {
 public:
  explicit PendingFolders(Memory& memory) : memory_(memory) {}
  ~PendingFolders() { free(folders_); }
  PendingFolders(const PendingFolders&) = delete;
  PendingFolders& operator=(const PendingFolders&) = delete;

  bool push(char* folder) {
    if (!make_room(&folders_, &capacity_, count_ + 1, count_, memory_))
      return false;
    folders_[count_++] = folder;
    return true;
  }
  bool empty() const { return count_ == 0; }
  char* pop() { return folders_[--count_]; }
  size_t size() const { return count_; }
  // Orders the folders pushed since `from` so that the first in name order
  // is popped first.
  void order_from(size_t from) {
    std::sort(folders_ + from, folders_ + count_,
              [](const char* a, const char* b) { return sorts_before(b, a); });
  }

 private:
  Memory& memory_;
  char** folders_ = nullptr;
  size_t count_ = 0;
  size_t capacity_ = 0;
};

// The name a folder that cannot be listed is shown by: the folder as the
// walk reached it, without the separator that ends it (unless that is all
// there is), "." for the current one.
char* folder_name(const char* folder, WalkedNames& walked, NameSyntax syntax) {
  size_t length = strlen(folder);
  if (length == 0) return walked.store(".", 1);
  if (length > 1 && folder[length - 1] != ':' &&
      is_path_separator(folder[length - 1], syntax) &&
      !is_path_separator(folder[length - 2], syntax))
    --length;
  return walked.store(folder, length);
}

}  // namespace

struct WalkedNames::Block {
  Block* next;
  size_t used;
  size_t size;
  char* text() { return reinterpret_cast<char*>(this + 1); }
};

WalkedNames::WalkedNames(char* program, Memory& memory)
    : memory_(memory), program_(program) {}

WalkedNames::~WalkedNames() {
  free(names_);
  free(unreadable_);
  while (blocks_) {
    Block* next = blocks_->next;
    free(blocks_);
    blocks_ = next;
  }
}

bool WalkedNames::add(char* name, bool unreadable) {
  // The names keep a null pointer after the last; slot 0, the program's,
  // comes with the first.
  const bool first = count_ == 1 && !names_;
  if (!make_room(&names_, &names_capacity_, count_ + 2, count_ + 1, memory_) ||
      !make_room(&unreadable_, &flags_capacity_, count_ + 1, count_, memory_))
    return false;
  if (first) {
    names_[0] = program_;
    unreadable_[0] = false;
  }
  names_[count_] = name;
  unreadable_[count_] = unreadable;
  ++count_;
  names_[count_] = nullptr;
  return true;
}

char* WalkedNames::store(const char* a, size_t a_length, const char* b) {
  size_t b_length = strlen(b);
  size_t size = a_length + b_length + 1;
  if (!blocks_ || blocks_->size - blocks_->used < size) {
    size_t room = size > kBlockSize ? size : kBlockSize;
    Block* block = static_cast<Block*>(memory_.allocate(sizeof(Block) + room));
    if (!block) return nullptr;
    block->next = blocks_;
    block->used = 0;
    block->size = room;
    blocks_ = block;
  }
  char* text = blocks_->text() + blocks_->used;
  memcpy(text, a, a_length);
  memcpy(text + a_length, b, b_length + 1);
  blocks_->used += size;
  return text;
}

WalkResult walk_argument(const char* typed, WalkedNames& walked, Names& names,
                         Files& files, Memory& memory) {
  const NameSyntax syntax = names.syntax();
  // A folder named stands for every entry in it and below it; otherwise
  // the name part is matched in the folder part and below it.
  const char* pattern;
  char* root;
  if (*typed && is_folder(typed, files)) {
    pattern = "*";
    root = walked.store(typed, strlen(typed));
  } else {
    pattern = file_name_part(typed, syntax);
    if (*pattern == '\0') return WALK_NOTHING;
    root = walked.store(typed, static_cast<size_t>(pattern - typed));
    if (root && *root && !is_folder(root, files)) return WALK_NOTHING;
  }
  if (!root) return WALK_NO_MEMORY;

  PendingFolders pending(memory);
  if (!pending.push(root)) return WALK_NO_MEMORY;
  const int first = walked.count();
  char found[kMaxName];
  std::string prefix, search_path;
  while (!pending.empty()) {
    // Folders wait without the separator that a name in them follows, so
    // that they sort by their names alone.
    char* folder = pending.pop();
    prefix.assign(folder).append(separator_after(folder, syntax));
    const size_t folder_length = prefix.size();

    // The folder's matches, found as the flat run finds a pattern's, each
    // behind the folder as the walk reached it, sorted.
    const int matches = walked.count();
    search_path.assign(prefix).append(pattern);
    void* search = names.find_first(search_path.c_str(), found);
    for (bool more = search != nullptr; more;
         more = names.find_next(search, found)) {
      if (is_dot_entry(found)) continue;
      char* name = walked.store(prefix.c_str(), folder_length, found);
      if (!name || !walked.add(name)) {
        names.find_close(search);
        return WALK_NO_MEMORY;
      }
    }
    names.find_close(search);
    if (walked.count() - matches > 1) {
      char** vector = walked.vector();
      std::sort(vector + matches, vector + walked.count(), sorts_before);
    }

    // Its subfolders, entered next in name order. A folder that cannot be
    // listed (or not to its end) is a name of its own.
    void* listing = names.open_folder(folder);
    bool listed = listing != nullptr;
    const size_t subfolders = pending.size();
    FolderEntry entry = FOLDER_END;
    while (listing &&
           (entry = names.next_in_folder(listing, found)) != FOLDER_END) {
      if (entry == FOLDER_FAILED) {
        listed = false;
        break;
      }
      if (entry != FOLDER_SUBFOLDER) continue;
      char* subfolder = walked.store(prefix.c_str(), folder_length, found);
      if (!subfolder || !pending.push(subfolder)) {
        names.close_folder(listing);
        return WALK_NO_MEMORY;
      }
    }
    if (listing) names.close_folder(listing);
    pending.order_from(subfolders);
    if (!listed) {
      char* name = folder_name(folder, walked, syntax);
      if (!name || !walked.add(name, true)) return WALK_NO_MEMORY;
    }
  }
  return walked.count() > first ? WALK_NAMES : WALK_NOTHING;
}

bool walk_file_arguments(int argc, char** argv, const char* const* typed,
                         const ArgumentScan& scan, WalkedNames& walked,
                         Platform& system) {
  for (int i = 1; i < argc; ++i) {
    if (scan.kinds[i] != ARGUMENT_FILE) continue;
    const char* as_typed = typed ? typed[i] : argv[i];
    // The names one pattern matched share the pattern: it is walked once.
    if (typed && i > 1 && scan.kinds[i - 1] == ARGUMENT_FILE &&
        typed[i - 1] == as_typed)
      continue;
    WalkResult result = walk_argument(as_typed, walked, system.names,
                                      system.files, system.memory);
    if (result == WALK_NO_MEMORY) return false;
    // What reached nothing stays as typed, and is not found.
    if (result == WALK_NOTHING && !walked.add(const_cast<char*>(as_typed)))
      return false;
  }
  return true;
}

FileOutcome report_unreadable_folder(const char* folder, FileRun& run,
                                     FileStop* stop) {
  Platform& system = run.system;
  OwnedString shown(
      static_cast<char*>(system.memory.allocate(strlen(folder) + 1)));
  if (!shown.text) {
    stop->no_memory = true;
    return OUTCOME_STOPPED;
  }
  display_name(shown.text, folder, run.state.name_column_width, system.console,
               system.names.syntax());
  PagerKey key = report_outcome(system.console, run.settings, run.state,
                                REPORT_FOLDER_UNREADABLE, shown.text);
  return key == PAGER_QUIT ? OUTCOME_PAGER_QUIT : OUTCOME_FAILED;
}
