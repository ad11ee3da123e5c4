#include "cmdline/expand_wildcards.h"

#include <stdlib.h>
#include <string.h>

#include "cmdline/find_file.h"
#include "text/path_parts.h"

namespace {

// The first '*' or '?' of `text` that is a character of its own, or null;
// the second byte of a two-byte character is no wildcard.
const char* first_wildcard(const char* text, NameSyntax syntax) {
  for (const char* p = text; *p; p += name_char_size(p, syntax))
    if (*p == '*' || *p == '?') return p;
  return nullptr;
}

// The last separator before `wildcard`, walking whole characters from the
// start: '\', '/' or ':' in a Windows name, '/' in a POSIX name; null when
// there is none.
const char* last_separator_before(const char* text, const char* wildcard,
                                  NameSyntax syntax) {
  const char* separator = nullptr;
  for (const char* p = text; p < wildcard; p += name_char_size(p, syntax))
    if (is_path_separator(*p, syntax)) separator = p;
  return separator;
}

// A new text from `memory`: the first `directory` bytes of `text`, then
// `name`.
char* join_match(const char* text, size_t directory, const char* name,
                 Memory& memory) {
  size_t length = strlen(name);
  char* match = static_cast<char*>(memory.allocate(directory + length + 1));
  if (!match) return nullptr;
  memcpy(match, text, directory);
  memcpy(match + directory, name, length + 1);
  return match;
}

// The bytes of a "\\?\" or "\\.\" prefix that begins a Windows name, or
// 0. The system takes what follows it as it stands ("\\?\") or as a device
// path ("\\.\"): the prefix is part of the path, its '?' no wildcard.
size_t path_prefix_length(const char* text, NameSyntax syntax) {
  if (syntax == NAMES_POSIX) return 0;
  return text[0] == '\\' && text[1] == '\\' &&
                 (text[2] == '?' || text[2] == '.') && text[3] == '\\'
             ? 4
             : 0;
}

// True when `node` is the first of the names one pattern matched, where
// `*group` is the source of the match before it (-1 for none); updates it.
bool starts_group(const ArgNode* node, int* group) {
  const bool first = node->owned && node->source != *group;
  *group = node->owned ? node->source : -1;
  return first;
}

}  // namespace

bool expand_pattern(ArgList* list, char* text, const char* wildcard,
                    FileSearch& search, Memory& memory, NameSyntax syntax) {
  // A POSIX search reports entries of the directory before the last '/',
  // also where the text names an existing entry whose directory part holds
  // a wildcard, so the directory part runs to that '/'. Windows searches
  // match in the last component only, where the first wildcard lies; a
  // prefix such as "\\?\" stays in front of every name, and the directory
  // part is looked for behind it.
  const char* path = text + path_prefix_length(text, syntax);
  const char* separator = last_separator_before(
      path, syntax == NAMES_POSIX ? text + strlen(text) : wildcard, syntax);
  // A ':' anywhere but after a drive letter is nothing the search can
  // take: the argument stays as written.
  if (separator && *separator == ':' && separator != path + 1)
    return append_argument(list, text, memory);
  size_t directory =
      static_cast<size_t>((separator ? separator + 1 : path) - text);

  // The group's first node will hang from this link: the list's head, or
  // the next field of the node that is the tail now.
  ArgNode** first = list->tail ? &list->tail->next : &list->head;
  int appended = 0;
  const char* name = nullptr;
  for (FindResult found = search.find(text, &name); found != FIND_NONE;
       found = search.find(nullptr, &name)) {
    if (found == FIND_NO_MEMORY) return false;
    if (is_dot_entry(name)) continue;
    char* match = join_match(text, directory, name, memory);
    if (!match || !append_argument(list, match, memory, true)) {
      free(match);
      return false;
    }
    ++appended;
  }
  if (appended == 0) return append_argument(list, text, memory);
  sort_matches(list, first);
  return true;
}

bool expand_wildcards(int argc, char** argv, int* out_argc, char*** out_argv,
                      Names& names, Memory& memory, const bool** out_matched,
                      const char* const** out_typed) {
  const NameSyntax syntax = names.syntax();
  ArgList list = {nullptr, nullptr};
  FileSearch search(names, memory);
  for (int i = 0; i < argc; ++i) {
    char* text = argv[i];
    // Only '/' protects an argument here: the configuration file, which may
    // name a second switch character, has not been read yet. Where '/' also
    // begins absolute paths, an argument that is a file name by that rule
    // is a pattern like any other.
    const bool protected_text =
        text[0] == '"' ||
        (text[0] == '/' && !names.slash_argument_is_file(text));
    const char* wildcard =
        protected_text
            ? nullptr
            : first_wildcard(text + path_prefix_length(text, syntax), syntax);
    ArgNode* before = list.tail;
    bool added =
        wildcard ? expand_pattern(&list, text, wildcard, search, memory, syntax)
                 : append_argument(&list, text, memory);
    if (!added) {
      free_arguments(&list, true);
      return false;
    }
    for (ArgNode* node = before ? before->next : list.head; node;
         node = node->next)
      node->source = i;
  }

  // The final vector is one block, the pointers followed by each
  // argument as typed, whether each is a match and a copy of every text
  // (and of every pattern that matched), so that it owns all it points to:
  // neither the split vector nor a match text has to outlive it, and one
  // free() releases the whole.
  int count = 0;
  size_t bytes = 0;
  int group = -1;
  for (ArgNode* node = list.head; node; node = node->next) {
    ++count;
    bytes += strlen(node->text) + 1;
    if (starts_group(node, &group)) bytes += strlen(argv[node->source]) + 1;
  }
  size_t pointers = (static_cast<size_t>(count) + 1) * sizeof(char*);
  size_t typed_pointers = static_cast<size_t>(count) * sizeof(char*);
  size_t flags = static_cast<size_t>(count) * sizeof(bool);
  char* block = static_cast<char*>(
      memory.allocate(pointers + typed_pointers + flags + bytes));
  if (!block) {
    free_arguments(&list, true);
    return false;
  }
  char** vector = reinterpret_cast<char**>(block);
  const char** typed = reinterpret_cast<const char**>(block + pointers);
  bool* matched = reinterpret_cast<bool*>(block + pointers + typed_pointers);
  char* copy = block + pointers + typed_pointers + flags;
  int i = 0;
  const char* pattern = nullptr;
  group = -1;
  for (ArgNode* node = list.head; node; node = node->next) {
    if (starts_group(node, &group)) {
      size_t size = strlen(argv[node->source]) + 1;
      memcpy(copy, argv[node->source], size);
      pattern = copy;
      copy += size;
    }
    size_t size = strlen(node->text) + 1;
    memcpy(copy, node->text, size);
    matched[i] = node->owned;
    typed[i] = node->owned ? pattern : copy;
    vector[i++] = copy;
    copy += size;
  }
  vector[count] = nullptr;
  free_arguments(&list, true);
  *out_argc = count;
  *out_argv = vector;
  if (out_matched) *out_matched = matched;
  if (out_typed) *out_typed = typed;
  return true;
}
