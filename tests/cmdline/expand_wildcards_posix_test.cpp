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
  touch({"b.txt", "a.txt", "c.csv"});
  std::string here = std::filesystem::current_path().string();
  // A path that begins with '/' and is a file name by the absolute-path
  // rule is a pattern as a relative one is: every match, sorted; without
  // one it stays as written. Switches stay as they are.
  EXPECT_EQ(expand({"prog", here + "/*.txt", here + "/?.csv", here + "/*.zz",
                    "/v*", "/?"}),
            (Words{"prog", here + "/a.txt", here + "/b.txt", here + "/c.csv",
                   here + "/*.zz", "/v*", "/?"}));
  EXPECT_EQ(
      expand({"prog", "./*.txt",
              "../" + std::filesystem::current_path().filename().string() +
                  "/a*"}),
      (Words{"prog", "./a.txt", "./b.txt",
             "../" + std::filesystem::current_path().filename().string() +
                 "/a.txt"}));
}

}  // namespace
