// Names on POSIX: the directory search, the lookup of one name, and the
// '/' arguments that name files.

#ifndef MORVELIN_PLATFORM_POSIX_NAMES_H_
#define MORVELIN_PLATFORM_POSIX_NAMES_H_

#include "platform/names.h"
#include "platform/posix_locale.h"

/// Names are bytes and compare exactly; wildcards are matched in the
/// character set of `locale`.
class PosixNames : public Names {
 public:
  explicit PosixNames(PosixLocale& locale) : locale_(locale) {}

  NameSyntax syntax() override { return NAMES_POSIX; }
  void* find_first(const char* pattern, char* name) override;
  bool find_next(void* search, char* name) override;
  void find_close(void* search) override;
  void* open_folder(const char* path) override;
  FolderEntry next_in_folder(void* folder, char* name) override;
  void close_folder(void* folder) override;
  bool look_up_name(const char* name, FoundName* found) override;
  bool slash_argument_is_file(const char* argument) override;
  size_t name_from_text(const char* text, char* buffer, size_t size) override;

 private:
  PosixLocale& locale_;
};

#endif  // MORVELIN_PLATFORM_POSIX_NAMES_H_
