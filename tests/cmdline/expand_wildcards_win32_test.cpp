// Expansion on Windows: names compare without case, and '\' and "C:" are
// directory parts.

#include <filesystem>

#include "cmdline/expand_fixture.h"
#include "gtest/gtest.h"

namespace {

TEST_F(ExpandTest, CaseInsensitiveNamesAndDirectoryParts) {
  touch({"b.TXT", "A.txt", "c.txt", "_x.txt"});
  std::filesystem::create_directory("sub");
  touch({"sub\\n.txt", "sub\\M.txt"});
  EXPECT_EQ(expand({"prog", "*.txt"}),
            (Words{"prog", "_x.txt", "A.txt", "b.TXT", "c.txt"}));
  EXPECT_EQ(expand({"prog", "sub\\*.TXT", "sub/n*"}),
            (Words{"prog", "sub\\M.txt", "sub\\n.txt", "sub/n.txt"}));
  // The drive of the current directory, without a backslash: names in the
  // current directory of that drive.
  std::string drive = std::filesystem::current_path().string().substr(0, 2);
  ASSERT_EQ(drive[1], ':');
  EXPECT_EQ(expand({"prog", drive + "_*"}), (Words{"prog", drive + "_x.txt"}));
  EXPECT_EQ(expand({"prog", drive + "sub\\M*"}),
            (Words{"prog", drive + "sub\\M.txt"}));
}

}  // namespace
