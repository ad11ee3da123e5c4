// A fresh, empty working directory for one test, removed afterwards.

#ifndef MORVELIN_TESTS_SUPPORT_TEMP_DIR_H_
#define MORVELIN_TESTS_SUPPORT_TEMP_DIR_H_

#include <filesystem>
#include <string>

#include "gtest/gtest.h"

/// Makes a new directory under the system's temporary directory and makes
/// it the current one; on tear-down goes back and removes it.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Names are UTF-8, as the program's own names are on either system.

  /// Writes `bytes` to `name` (relative to the test directory).
  static void write_file(const std::string& name, const std::string& bytes);
  /// The bytes of `name`; empty when it does not exist.
  static std::string read_file(const std::string& name);
  static bool exists(const std::string& name);
  /// Takes every write permission away, as a read-only attribute does.
  static void make_read_only(const std::string& name);
  /// Names of the directory's entries, sorted.
  static std::string list_dir(const std::string& dir = ".");

  std::filesystem::path dir_;
  std::filesystem::path previous_;
};

#endif  // MORVELIN_TESTS_SUPPORT_TEMP_DIR_H_
