/*
 * Each test runs inside its own randomly named directory, so relative names given to the helpers
 * resolve there. Set-up saves the old working directory before moving. Tear-down needs that saved
 * path to move back before it deletes.
 */
#include "support/temp_dir.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

void TempDirTest::SetUp() {
  previous_ = fs::current_path();
  std::random_device random;
  // create_directory gives false when the directory already exists, so a collision draws another
  // number; other errors throw.
  for (;;) {
    dir_ = fs::temp_directory_path() /
           ("morvelin-test-" + std::to_string(random()));
    if (fs::create_directory(dir_)) break;
  }
  fs::current_path(dir_);
}

void TempDirTest::TearDown() {
  // Windows does not remove a directory that is still a process's current one.
  fs::current_path(previous_);
  std::error_code ignored;
  // Files made read-only by a test must not stop the removal.
  for (auto& entry : fs::recursive_directory_iterator(dir_, ignored))
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add,
                    ignored);
  fs::remove_all(dir_, ignored);
}

void TempDirTest::write_file(const std::string& name,
                             const std::string& bytes) {
  std::ofstream out(fs::u8path(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDirTest::read_file(const std::string& name) {
  std::ifstream in(fs::u8path(name), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool TempDirTest::exists(const std::string& name) {
  std::error_code ignored;
  // symlink_status does not follow links, so a link whose target is gone still counts as existing.
  return fs::exists(fs::symlink_status(fs::u8path(name), ignored));
}

void TempDirTest::make_read_only(const std::string& name) {
  fs::permissions(
      fs::u8path(name),
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
      fs::perm_options::remove);
}

std::string TempDirTest::list_dir(const std::string& dir) {
  std::vector<std::string> names;
  for (auto& entry : fs::directory_iterator(fs::u8path(dir)))
    names.push_back(entry.path().filename().u8string());
  // Directory iteration has no set order; sorted, entries b and a give "a b".
  std::sort(names.begin(), names.end());
  std::string joined;
  for (auto& name : names) joined += (joined.empty() ? "" : " ") + name;
  return joined;
}
