// A test directory with the settings at their defaults, the pass's buffers
// allocated and the fastest block converter, as the entry makes them before
// the first file.

#ifndef MORVELIN_TESTS_SUPPORT_RUN_FIXTURE_H_
#define MORVELIN_TESTS_SUPPORT_RUN_FIXTURE_H_

#include <stdint.h>
#include <stdlib.h>

#include "convert/block_convert.h"
#include "convert/pass_buffers.h"
#include "convert/pass_options.h"
#include "gtest/gtest.h"
#include "options/settings.h"
#include "platform/platform.h"
#include "run/file_run.h"
#include "run/pass_setup.h"
#include "run/process_file.h"
#include "run/run_error.h"
#include "run/run_state.h"
#include "support/temp_dir.h"

class RunFixture : public TempDirTest {
 protected:
  /// The line buffer's size for the test: the default one unless a fixture
  /// wants a smaller buffer, or 0 for none (the entry allocates its own).
  virtual uint32_t buffer_size() const {
    return RunSettings().line_buffer_size;
  }

  void SetUp() override {
    TempDirTest::SetUp();
    if (buffer_size() == 0) return;
    settings.line_buffer_size = buffer_size();
    ASSERT_TRUE(buffers.allocate(settings.line_buffer_size, system.memory));
  }

  /// What the pass is told under the fixture's settings, with `converter`.
  PassOptions pass() const { return pass_options_of(settings, converter); }

  /// Runs process_file on `argument` with the fixture's settings, their
  /// pass options and the buffers, through `system`, in the run `state`.
  FileOutcome process_in(RunState& state, Platform& system,
                         const char* argument, FileStop* stop) {
    const PassOptions options = pass();
    FileRun run{settings, options, buffers, system, state};
    return process_file(argument, run, stop);
  }

  /// Checks, converts and reports `argument` under the fixture's settings,
  /// through `system`, in a run whose name column is `width` wide; what
  /// stops the run is printed as the entry prints it.
  FileOutcome process(Platform& system, const char* argument, int width) {
    RunState run;
    run.name_column_width = width;
    FileStop stop;
    FileOutcome outcome = process_in(run, system, argument, &stop);
    if (outcome == OUTCOME_STOPPED)
      print_file_stop(stop, width, system.console);
    return outcome;
  }

  /// The system's own implementations, for a test that brings no fake.
  SystemPlatform system_platform;
  Platform& system = system_platform.platform();

  /// The settings the test runs with, the buffers of their size and the
  /// block converter.
  RunSettings settings;
  PassBuffers buffers;
  BlockConverter converter = best_block_converter();
};

#endif  // MORVELIN_TESTS_SUPPORT_RUN_FIXTURE_H_
