// The pass's options carry each setting the pass reads, and the converter
// the run chose.

#include "run/pass_setup.h"

#include "gtest/gtest.h"

namespace {

TEST(PassSetup, CarriesEachSetting) {
  // Setters, so that the rows hold whatever type the settings' flags have.
  struct Row {
    const char* what;
    void (*set)(RunSettings& settings, bool value);
    bool PassOptions::*option;
  };
  const Row rows[] = {
      {"force_convert", [](RunSettings& s, bool v) { s.force_convert = v; },
       &PassOptions::force_convert},
      {"binary_check", [](RunSettings& s, bool v) { s.binary_check = v; },
       &PassOptions::binary_check},
      {"newline_check", [](RunSettings& s, bool v) { s.newline_check = v; },
       &PassOptions::newline_check},
      {"keep_file_time", [](RunSettings& s, bool v) { s.keep_file_time = v; },
       &PassOptions::keep_file_time},
      {"report_only", [](RunSettings& s, bool v) { s.report_only = v; },
       &PassOptions::report_only},
  };
  BlockConverter scalar;
  ASSERT_TRUE(find_block_converter("scalar", &scalar));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (int value = 0; value < 2; ++value) {
      RunSettings settings;
      row.set(settings, value != 0);
      const PassOptions options = pass_options_of(settings, scalar);
      EXPECT_EQ(value != 0, options.*row.option);
      EXPECT_EQ(scalar.convert, options.converter.convert);
    }
  }
  // The defaults of both records agree.
  const PassOptions defaults = pass_options_of(RunSettings(), scalar);
  const PassOptions plain;
  for (const Row& row : rows)
    EXPECT_EQ(plain.*row.option, defaults.*row.option) << row.what;
}

}  // namespace
