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

// Names in UTF-8, of characters code page 932 lacks too: matched and
// sorted as characters; nothing in them is taken for a wildcard or a
// separator.
TEST_F(ExpandTest, NamesOfAnyCharacter) {
  const std::string mori_ogai = "\xE6\xA3\xAE\xE9\xB7\x97\xE5\xA4\x96.txt";
  const std::string mori_ogai_plain =
      "\xE6\xA3\xAE\xE9\xB4\x8E\xE5\xA4\x96.txt";  // 森鴎外
  const std::string han = "\xED\x95\x9C.txt";      // 한
  const std::string yen = "a\xC2\xA5*.txt";        // a¥*.txt
  std::filesystem::create_directory("a");
  touch({mori_ogai, mori_ogai_plain, han, "b.txt",
         "a\xC2\xA5"
         "b.txt",
         "a\\b.txt"});
  // 鴎 (U+9D0E) before 鷗 (U+9DD7).
  EXPECT_EQ(expand({"prog", "\xE6\xA3\xAE*.txt", "?.txt", yen}),
            (Words{"prog", mori_ogai_plain, mori_ogai, "b.txt", han,
                   "a\xC2\xA5"
                   "b.txt"}));
}

// "\\?\" and "\\.\" belong to the path: their '?' is no wildcard, and
// the directory part that each name keeps runs past them.
TEST_F(ExpandTest, LongPathAndDevicePrefixesAreNoPatterns) {
  touch({"a.txt", "b.txt"});
  const std::string here = std::filesystem::current_path().string();
  for (const std::string prefix : {"\\\\?\\", "\\\\.\\"}) {
    const std::string dir = prefix + here + "\\";
    SCOPED_TRACE(dir);
    EXPECT_EQ(expand({"prog", dir + "a.txt"}), (Words{"prog", dir + "a.txt"}));
    EXPECT_EQ(expand({"prog", dir + "*.txt"}),
              (Words{"prog", dir + "a.txt", dir + "b.txt"}));
  }
}

}  // namespace
