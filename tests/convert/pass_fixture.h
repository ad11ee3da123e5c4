// What the conversion-pass tests share: a working directory with a small
// line buffer, and a fake platform that can also lie about which names
// exist and open another file than the one asked for.

#ifndef MORVELIN_TESTS_CONVERT_PASS_FIXTURE_H_
#define MORVELIN_TESTS_CONVERT_PASS_FIXTURE_H_

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "convert/pass.h"
#include "options/settings.h"
#include "run/run_error.h"
#include "support/fake_system.h"
#include "support/pass_results.h"
#include "support/run_fixture.h"

/// FakeSystem that records every name created exclusively, can answer
/// each such create as a name that exists, and can open one real file
/// whatever path is asked for.
class NamesFiles : public FakeFiles {
 public:
  using FakeFiles::FakeFiles;
  std::string open_instead;          // opened in place of any path
  int every_name_exists = 0;         // create_new finds each name taken
  std::vector<std::string> created;  // every name create_new was given

  FileHandle create_new(const char* path, bool* exists) override {
    created.push_back(path);
    if (!every_name_exists) return FakeFiles::create_new(path, exists);
    *exists = true;
    return kNoFile;
  }

  FileHandle open_read(const char* path, FileState* state) override {
    return FakeFiles::open_read(
        open_instead.empty() ? path : open_instead.c_str(), state);
  }
};

/// A test directory, settings at their defaults and buffers with a line buffer
/// of kLineBufferSize bytes; run() converts one file, and run_fatal shows the
/// message of a failure with a name column of 12.
class PassTest : public RunFixture {
 public:
  static constexpr uint32_t kLineBufferSize = 10241;

 protected:
  uint32_t buffer_size() const override { return kLineBufferSize; }

  /// Converts `path` through `platform`; through the system's own when no
  /// fake is given.
  PassResult run(Platform& platform, const char* path = "f.txt") {
    return run_conversion_pass(path, pass(), buffers, platform.files,
                               platform.names.syntax());
  }
  PassResult run(const char* path = "f.txt") { return run(system, path); }

  /// Runs the pass expecting a failure that ends the run; returns the
  /// message the entry prints for it, and checks that nothing went to
  /// output.
  template <class Fake>
  std::string run_fatal(Fake& fake, const char* path = "f.txt") {
    FileStop stop;
    PassResult result = run_conversion_pass(path, pass(), buffers, fake.files,
                                            fake.names.syntax());
    stop.pass = result.status;
    strcpy(stop.temp, result.temp_left);
    EXPECT_TRUE(pass_ends_run(stop.pass)) << "the run would go on";
    EXPECT_EQ("", fake.console.out);
    stop.path.text = strdup(path);
    print_file_stop(stop, 12, fake.console);
    return fake.console.err;
  }
};

#endif  // MORVELIN_TESTS_CONVERT_PASS_FIXTURE_H_
