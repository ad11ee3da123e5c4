// A test directory with the settings at their defaults and the line buffer
// allocated, as the entry makes them before the first file.

#ifndef MORVELIN_TESTS_SUPPORT_RUN_FIXTURE_H_
#define MORVELIN_TESTS_SUPPORT_RUN_FIXTURE_H_

#include <stdint.h>
#include <stdlib.h>

#include "convert/line_buffer.h"
#include "options/settings.h"
#include "support/temp_dir.h"

class RunFixture : public TempDirTest {
 protected:
  /// The line buffer's size for the test: the default one unless a fixture
  /// wants a smaller buffer, or 0 for none (the entry allocates its own).
  virtual uint32_t buffer_size() const { return RunSettings().line_buffer_size; }

  void SetUp() override {
    TempDirTest::SetUp();
    if (buffer_size() == 0) return;
    settings.line_buffer_size = buffer_size();
    buffer.data = static_cast<char*>(malloc(settings.line_buffer_size));
    buffer.size = settings.line_buffer_size;
  }

  /// The settings the test runs with, and the buffer of their size.
  RunSettings settings;
  LineBuffer buffer;
};

#endif  // MORVELIN_TESTS_SUPPORT_RUN_FIXTURE_H_
