// One fake of each interface, over the system's own implementations, with
// the failure rules they share, for a test that needs several. A test that
// replaces some calls names its own kind of FakeFiles, FakeNames or
// FakeProcess.

#ifndef MORVELIN_TESTS_SUPPORT_FAKE_SYSTEM_H_
#define MORVELIN_TESTS_SUPPORT_FAKE_SYSTEM_H_

#include "platform/platform.h"
#include "support/fake_console.h"
#include "support/fake_files.h"
#include "support/fake_memory.h"
#include "support/fake_names.h"
#include "support/fake_process.h"
#include "support/fake_rules.h"

template <class FilesFake = FakeFiles, class NamesFake = FakeNames,
          class ProcessFake = FakeProcess>
class FakeSystemWith {
 public:
  FakeSystemWith() {}
  FakeSystemWith(const FakeSystemWith&) = delete;
  FakeSystemWith& operator=(const FakeSystemWith&) = delete;

  /// Makes `op` fail, as FakeRules::fail says.
  void fail(FakeOp op, int skip = 0, int times = -1,
            const char* path_part = nullptr) {
    rules.fail(op, skip, times, path_part);
  }

  /// How often `op` was called.
  int calls(FakeOp op) const { return rules.calls(op); }

  SystemPlatform real;
  FakeRules rules;
  FakeMemory memory{rules};
  FilesFake files{rules, real.platform().files};
  NamesFake names{rules, real.platform().names};
  FakeConsole console{real.platform().console};
  ProcessFake process{rules, real.platform().process};
  /// The record to hand to what is tested.
  Platform platform{memory, files, names, console, process};
};

typedef FakeSystemWith<> FakeSystem;

#endif  // MORVELIN_TESTS_SUPPORT_FAKE_SYSTEM_H_
