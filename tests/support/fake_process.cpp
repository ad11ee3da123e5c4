/*
 * Calls go to the wrapped process unless the test's own environment or a failure rule answers
 * first, and exiting becomes an exception that unwinds to the test.
 */
#include "support/fake_process.h"

FakeProcess::FakeProcess(FakeRules& rules, Process& real)
    : long_options_taken(real.long_options()), rules_(rules), real_(real) {}

const char* FakeProcess::get_environment(const char* name) {
  if (!own_environment) return real_.get_environment(name);
  auto found = variables.find(name);
  // The pointer reaches into the map's string, so it holds only until that variable is changed or
  // erased.
  return found == variables.end() ? nullptr : found->second.c_str();
}

unsigned long FakeProcess::module_file_name(char* buffer, unsigned long size) {
  return real_.module_file_name(buffer, size);
}

char* FakeProcess::executable_path() {
  if (rules_.should_fail(FAKE_EXECUTABLE_PATH, nullptr)) return nullptr;
  return real_.executable_path();
}

unsigned long FakeProcess::search_path(const char* name, char* buffer,
                                       unsigned long size) {
  return real_.search_path(name, buffer, size);
}

void FakeProcess::exit_process(int code) { throw ProcessExit{code}; }
