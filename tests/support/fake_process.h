// A process for tests: an environment the test may set, long options the
// test may choose, and an end of the process the test can catch.

#ifndef MORVELIN_TESTS_SUPPORT_FAKE_PROCESS_H_
#define MORVELIN_TESTS_SUPPORT_FAKE_PROCESS_H_

#include <map>
#include <string>

#include "platform/process.h"
#include "support/fake_rules.h"

/// Thrown by FakeProcess::exit_process in place of ending the process.
struct ProcessExit {
  int code;
};

class FakeProcess : public Process {
 public:
  /// Does what `real` does, failing as `rules` say (FAKE_EXECUTABLE_PATH).
  FakeProcess(FakeRules& rules, Process& real);

  const char* get_environment(const char* name) override;
  const char* command_line() override { return real_.command_line(); }
  bool long_options() override { return long_options_taken; }
  unsigned long module_file_name(char* buffer, unsigned long size) override;
  char* executable_path() override;
  unsigned long search_path(const char* name, char* buffer,
                            unsigned long size) override;
  [[noreturn]] void exit_process(int code) override;

  // With own_environment set, the environment is `variables` alone, names
  // compared exactly; otherwise the process's own.
  int own_environment = 0;
  std::map<std::string, std::string> variables;
  // Whether "--help", "--version" and "--" are taken: the system's unless
  // a test chooses otherwise.
  bool long_options_taken;

 private:
  FakeRules& rules_;
  Process& real_;
};

#endif  // MORVELIN_TESTS_SUPPORT_FAKE_PROCESS_H_
