// The process on Windows: its command line, environment, module and end.

#ifndef MORVELIN_PLATFORM_WIN32_PROCESS_H_
#define MORVELIN_PLATFORM_WIN32_PROCESS_H_

#include <map>
#include <string>

#include "platform/memory.h"
#include "platform/process.h"

/// The command splits GetCommandLineW itself, taken as UTF-8; the
/// executable's path comes from GetModuleFileNameW, in a copy from
/// `memory`; the environment from GetEnvironmentVariableW, in code page
/// 932.
class Win32Process : public Process {
 public:
  explicit Win32Process(Memory& memory) : memory_(memory) {}

  const char* get_environment(const char* name) override;
  const char* command_line() override;
  bool long_options() override { return false; }
  unsigned long module_file_name(char* buffer, unsigned long size) override;
  char* executable_path() override;
  unsigned long search_path(const char* name, char* buffer,
                            unsigned long size) override;
  [[noreturn]] void exit_process(int code) override;

 private:
  // The executable's full path in UTF-8; empty when the system cannot
  // give it.
  std::string module_path();

  Memory& memory_;
  // The command line in UTF-8, made at the first call.
  std::string line_;
  bool line_made_ = false;
  // The values get_environment gave, by name: each stays valid as long as
  // the process, since the program never changes its environment.
  std::map<std::string, std::string> values_;
};

#endif  // MORVELIN_PLATFORM_WIN32_PROCESS_H_
