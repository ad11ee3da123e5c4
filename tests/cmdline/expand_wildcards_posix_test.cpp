// Expansion where names are case-sensitive and '\' and ':' are ordinary
// bytes of a name.

#include <filesystem>

#include "cmdline/expand_fixture.h"
#include "gtest/gtest.h"

namespace {

TEST_F(ExpandTest, CaseSensitiveNames) {
  touch({"b.TXT", "A.txt", "c.txt", "_x.txt", "a.txt", "B.txt"});
  // The case of the pattern counts; the order folds it.
  EXPECT_EQ(expand({"prog", "*.txt"}),
            (Words{"prog", "_x.txt", "A.txt", "a.txt", "B.txt", "c.txt"}));
  EXPECT_EQ(expand({"prog", "*.TXT"}), (Words{"prog", "b.TXT"}));
}

TEST_F(ExpandTest, BackslashAndColonInAPosixName) {
  // '\' and ':' are bytes of a POSIX name, never a directory part.
  touch({"p\\q.txt", "p\\r.txt", "C:k.txt", "ab:c.txt"});
  std::filesystem::create_directory("d");
  touch({"d/e\\f.txt"});
  EXPECT_EQ(expand({"prog", "p\\*.txt", "C:*.txt", "d/e\\*"}),
            (Words{"prog", "p\\q.txt", "p\\r.txt", "C:k.txt", "d/e\\f.txt"}));
  EXPECT_EQ(expand({"prog", "ab:*"}), (Words{"prog", "ab:c.txt"}));
}

TEST_F(ExpandTest, AbsoluteDirectoryPartIsKept) {
  touch({"a.txt"});
  std::string here = std::filesystem::current_path().string();
  // A path that begins with '/' is never expanded, as a switch would not be.
  EXPECT_EQ(expand({"prog", here + "/*.txt"}), (Words{"prog", here + "/*.txt"}));
  EXPECT_EQ(expand({"prog", "./*.txt", "../" +
                    std::filesystem::current_path().filename().string() + "/a*"}),
            (Words{"prog", "./a.txt",
                   "../" + std::filesystem::current_path().filename().string() +
                       "/a.txt"}));
}

}  // namespace
