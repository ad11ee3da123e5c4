// The process on POSIX: its environment, its executable, and its end.

#ifndef MORVELIN_PLATFORM_POSIX_PROCESS_H_
#define MORVELIN_PLATFORM_POSIX_PROCESS_H_

#include "platform/posix_console.h"
#include "platform/posix_files.h"
#include "platform/process.h"

/// The shell has split the command line; the program search starts in the
/// executable's directory, as on Windows. The end of the process waits for
/// the closes `files` left to the background and gives the terminal that
/// `console` quieted its settings back.
class PosixProcess : public Process {
 public:
  PosixProcess(PosixFiles& files, PosixConsole& console)
      : files_(files), console_(console) {}

  const char* get_environment(const char* name) override;
  const char* command_line() override;
  bool long_options() override { return true; }
  unsigned long module_file_name(char* buffer, unsigned long size) override;
  char* executable_path() override;
  unsigned long search_path(const char* name, char* buffer,
                            unsigned long size) override;
  [[noreturn]] void exit_process(int code) override;

 private:
  PosixFiles& files_;
  PosixConsole& console_;
};

#endif  // MORVELIN_PLATFORM_POSIX_PROCESS_H_
