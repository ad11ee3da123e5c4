// Names on Windows: FindFirstFileA and its kin.

#ifndef MORVELIN_PLATFORM_WIN32_NAMES_H_
#define MORVELIN_PLATFORM_WIN32_NAMES_H_

#include "platform/names.h"

/// Names are code page 932 text; the search matches them as the file
/// system does, without regard to case.
class Win32Names : public Names {
 public:
  NameSyntax syntax() override { return NAMES_WIN32; }
  void* find_first(const char* pattern, char* name) override;
  bool find_next(void* search, char* name) override;
  void find_close(void* search) override;
  bool look_up_name(const char* name, FoundName* found) override;
  bool slash_argument_is_file(const char* argument) override;
};

#endif  // MORVELIN_PLATFORM_WIN32_NAMES_H_
