// Names on Windows: FindFirstFileW and its kin.

#ifndef MORVELIN_PLATFORM_WIN32_NAMES_H_
#define MORVELIN_PLATFORM_WIN32_NAMES_H_

#include "platform/names.h"

/// Names are UTF-8 inside the program and UTF-16 at the system; the search
/// matches them as the file system does, without regard to case.
class Win32Names : public Names {
 public:
  NameSyntax syntax() override { return NAMES_WIN32; }
  void* find_first(const char* pattern, char* name) override;
  bool find_next(void* search, char* name) override;
  void find_close(void* search) override;
  void* open_folder(const char* path) override;
  FolderEntry next_in_folder(void* folder, char* name) override;
  void close_folder(void* folder) override;
  bool look_up_name(const char* name, FoundName* found) override;
  bool slash_argument_is_file(const char* argument) override;
  size_t name_from_text(const char* text, char* buffer, size_t size) override;
};

#endif  // MORVELIN_PLATFORM_WIN32_NAMES_H_
