// The process on Windows: its command line, environment, module and end.

#ifndef MORVELIN_PLATFORM_WIN32_PROCESS_H_
#define MORVELIN_PLATFORM_WIN32_PROCESS_H_

#include "platform/memory.h"
#include "platform/process.h"

/// The command splits GetCommandLineA itself; the executable's path comes
/// from GetModuleFileNameA, in a copy from `memory`.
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
  Memory& memory_;
};

#endif  // MORVELIN_PLATFORM_WIN32_PROCESS_H_
