// What the conversion-pass tests share: a working directory with a small
// line buffer, and a fake platform that can also lie about which names
// exist and open another file than the one asked for.

#ifndef MORVELIN_TESTS_CONVERT_PASS_FIXTURE_H_
#define MORVELIN_TESTS_CONVERT_PASS_FIXTURE_H_

#include <stdlib.h>

#include <set>
#include <string>
#include <vector>

#include "convert/pass.h"
#include "run/settings.h"
#include "support/fake_platform.h"
#include "support/run_fixture.h"

/// FakePlatform that records every probe of a temporary name, can answer
/// the probe as "taken" or "free" against the truth, and can open one real
/// file whatever path is asked for.
class ProbePlatform : public FakePlatform {
 public:
  enum Answer { PROBE_REAL, PROBE_ALL_TAKEN, PROBE_ALL_FREE };
  Answer answer = PROBE_REAL;
  std::set<std::string> taken;     // answered "taken" besides the truth
  std::vector<std::string> probed;  // every name probed, in order
  std::string open_instead;         // opened in place of any path

  int can_open_for_reading(const char* path) override {
    probed.push_back(path);
    if (answer == PROBE_ALL_TAKEN || taken.count(path)) return 1;
    if (answer == PROBE_ALL_FREE) return 0;
    return FakePlatform::can_open_for_reading(path);
  }
  FileHandle open_read(const char* path, FileState* state) override {
    return FakePlatform::open_read(
        open_instead.empty() ? path : open_instead.c_str(), state);
  }
};

/// A test directory, settings at their defaults and a line buffer of
/// kLineBufferSize bytes; run() converts one file with a name column of 12.
class PassTest : public RunFixture {
 public:
  static constexpr uint32_t kLineBufferSize = 10241;

 protected:
  uint32_t buffer_size() const override { return kLineBufferSize; }

  PassResult run(const char* path = "f.txt") {
    report = 12345;
    return run_conversion_pass(path, 12, &report);
  }

  /// Runs the pass expecting a fatal end; returns what went to standard
  /// error, and checks the exit code and that nothing went to output.
  std::string run_fatal(FakePlatform& fake, const char* path = "f.txt") {
    try {
      run(path);
    } catch (const ProcessExit& exit) {
      EXPECT_EQ(1, exit.code);
      EXPECT_EQ("", fake.out);
      return fake.err;
    }
    ADD_FAILURE() << "the pass returned instead of ending the program";
    return "";
  }

  /// Fails every allocation after the first `skip`, runs the pass on the
  /// file `path` and checks the fatal end and that only `path` is there,
  /// as it was.
  void expect_out_of_memory(const char* path, int skip) {
    const std::string before = read_file(path);
    FakePlatform fake;
    fake.fail(FAKE_ALLOCATE, skip);
    EXPECT_EQ("\n\a処理停止:メモリー不足\n", run_fatal(fake, path));
    EXPECT_EQ(before, read_file(path));
    EXPECT_EQ(path, list_dir());
  }

  uint64_t report = 0;
};

#endif  // MORVELIN_TESTS_CONVERT_PASS_FIXTURE_H_
