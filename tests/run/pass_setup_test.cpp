// The pass's options carry each setting the pass reads, and the converter
// the run chose.

#include "run/pass_setup.h"

#include "gtest/gtest.h"

namespace {

TEST(PassSetup, CarriesEachSetting) {
  struct Row {
    const char* what;
    int RunSettings::*setting;
    bool PassOptions::*option;
  };
  const Row rows[] = {
      {"force_convert", &RunSettings::force_convert, &PassOptions::force_convert},
      {"binary_check", &RunSettings::binary_check, &PassOptions::binary_check},
      {"newline_check", &RunSettings::newline_check, &PassOptions::newline_check},
      {"keep_file_time", &RunSettings::keep_file_time,
       &PassOptions::keep_file_time},
      {"report_only", &RunSettings::report_only, &PassOptions::report_only},
  };
  BlockConverter scalar;
  ASSERT_TRUE(find_block_converter("scalar", &scalar));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (int value = 0; value < 2; ++value) {
      RunSettings settings;
      settings.*row.setting = value;
      const PassOptions options = pass_options_of(settings, scalar);
      EXPECT_EQ(value != 0, options.*row.option);
      EXPECT_EQ(scalar.convert, options.converter.convert);
    }
  }
  // The defaults of both records agree.
  const PassOptions defaults = pass_options_of(RunSettings(), scalar);
  const PassOptions plain;
  for (const Row& row : rows) EXPECT_EQ(plain.*row.option, defaults.*row.option) << row.what;
}

}  // namespace
