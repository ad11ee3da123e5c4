/*
 * Forwards name lookups and folder searches to the real Names, with rules that can fail the start
 * of a search or spoil a looked-up attribute word. Search and folder pointers are the real
 * object's own, so they go back to it unchanged. The syntax is copied from it once, at
 * construction; changing name_syntax later does not alter the real lookups.
 */
#include "support/fake_names.h"

FakeNames::FakeNames(FakeRules& rules, Names& real)
    : name_syntax(real.syntax()), rules_(rules), real_(real) {}

void* FakeNames::find_first(const char* pattern, char* name) {
  if (rules_.should_fail(FAKE_FIND_FIRST, pattern)) return nullptr;
  return real_.find_first(pattern, name);
}

bool FakeNames::find_next(void* search, char* name) {
  return real_.find_next(search, name);
}

void FakeNames::find_close(void* search) { real_.find_close(search); }

void* FakeNames::open_folder(const char* path) {
  if (rules_.should_fail(FAKE_OPEN_FOLDER, path)) return nullptr;
  return real_.open_folder(path);
}

FolderEntry FakeNames::next_in_folder(void* folder, char* name) {
  return real_.next_in_folder(folder, name);
}

void FakeNames::close_folder(void* folder) { real_.close_folder(folder); }

bool FakeNames::look_up_name(const char* name, FoundName* found) {
  // The real lookup runs first because only its result tells whether attributes were read. A rule
  // then spoils just that word: the name still counts as found.
  if (!real_.look_up_name(name, found)) return false;
  // A word the lookup read is a read of the attributes like any other.
  if (found->has_attributes && rules_.should_fail(FAKE_GET_ATTRIBUTES, name))
    found->attributes = kInvalidAttributes;
  return true;
}

bool FakeNames::slash_argument_is_file(const char* argument) {
  return real_.slash_argument_is_file(argument);
}

size_t FakeNames::name_from_text(const char* text, char* buffer, size_t size) {
  return real_.name_from_text(text, buffer, size);
}
