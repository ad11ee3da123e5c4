// Names for tests: the system's own lookups, in a name syntax the test
// chooses, with a directory search that can be made to fail.

#ifndef MORVELIN_TESTS_SUPPORT_FAKE_NAMES_H_
#define MORVELIN_TESTS_SUPPORT_FAKE_NAMES_H_

#include "platform/names.h"
#include "support/fake_rules.h"

class FakeNames : public Names {
 public:
  /// Does what `real` does, failing as `rules` say: FAKE_FIND_FIRST, and
  /// FAKE_GET_ATTRIBUTES for the attribute word a lookup reports.
  FakeNames(FakeRules& rules, Names& real);

  NameSyntax syntax() override { return name_syntax; }
  void* find_first(const char* pattern, char* name) override;
  bool find_next(void* search, char* name) override;
  void find_close(void* search) override;
  void* open_folder(const char* path) override;
  FolderEntry next_in_folder(void* folder, char* name) override;
  void close_folder(void* folder) override;
  bool look_up_name(const char* name, FoundName* found) override;
  bool slash_argument_is_file(const char* argument) override;
  size_t name_from_text(const char* text, char* buffer, size_t size) override;

  // How names are taken apart: the system's unless a test chooses the
  // other, so that both rules can be shown on either system.
  NameSyntax name_syntax;

 private:
  FakeRules& rules_;
  Names& real_;
};

#endif  // MORVELIN_TESTS_SUPPORT_FAKE_NAMES_H_
