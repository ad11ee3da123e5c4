#include "cmdline/expand_wildcards.h"

#include <filesystem>
#include <string>
#include <vector>

#include "cmdline/expand_fixture.h"
#include "gtest/gtest.h"
#include "support/fake_system.h"

namespace {

// 表 in UTF-8, the program's names on either system: none of its bytes is
// a separator or a wildcard.
const std::string kHyo = "\xE8\xA1\xA8";

struct Case {
  Words arguments;  // after the program name
  Words expanded;
};

TEST_F(ExpandTest, Patterns) {
  touch({"a.txt", "a.txt.bak", "b1", "a1", "a2", ".hidden", kHyo + "1.txt",
         kHyo + "2.txt"});
  std::filesystem::create_directory("order");
  touch({"order/b.TXT", "order/A.txt", "order/c.txt", "order/_x.txt"});
  std::filesystem::create_directory("sub");
  touch({"sub/n.txt", "sub/m.txt", "sub/" + kHyo + "3.txt", "sub/" + kHyo});
  std::filesystem::create_directory("empty");
  const Case cases[] = {
      // Capitals sort as small letters: '_' (0x5F) before the letters.
      {{"order/*"},
       {"order/_x.txt", "order/A.txt", "order/b.TXT", "order/c.txt"}},
      // A name that begins a longer one comes first.
      {{"a.*"}, {"a.txt", "a.txt.bak"}},
      {{"a*.ba?"}, {"a.txt.bak"}},
      // Groups keep the order of their arguments, each sorted by itself.
      {{"b*", "a?"}, {"b1", "a1", "a2"}},
      {{"x", "a?", "y"}, {"x", "a1", "a2", "y"}},
      // The directory part stays in front of each name.
      {{"sub/*.txt"}, {"sub/m.txt", "sub/n.txt", "sub/" + kHyo + "3.txt"}},
      {{"sub/" + kHyo + "*"}, {"sub/" + kHyo, "sub/" + kHyo + "3.txt"}},
      // 表 is no separator: no directory part.
      {{kHyo + "*.txt"}, {kHyo + "1.txt", kHyo + "2.txt"}},
      // Hidden files and directories match; "." and ".." never appear.
      {{".*"}, {".hidden"}},
      {{"empty/.*"}, {"empty/.*"}},
      {{"su?"}, {"sub"}},
      {{"*.txt"}, {"a.txt", kHyo + "1.txt", kHyo + "2.txt"}},
      // Nothing matches: the pattern stays as written.
      {{"*.zzz"}, {"*.zzz"}},
      {{"nodir/*.txt"}, {"nodir/*.txt"}},
      {{"s*/n.txt"}, {"s*/n.txt"}},
      // Not expanded at all.
      {{"/*"}, {"/*"}},
      {{"/?"}, {"/?"}},
      {{"\"*.txt"}, {"\"*.txt"}},
      {{"ab:*.txt"}, {"ab:*.txt"}},
      {{"-?"}, {"-?"}},
  };
  for (const Case& c : cases) {
    Words in = {"prog"};
    in.insert(in.end(), c.arguments.begin(), c.arguments.end());
    Words out = {"prog"};
    out.insert(out.end(), c.expanded.begin(), c.expanded.end());
    SCOPED_TRACE(c.arguments[0]);
    EXPECT_EQ(expand(in), out);
  }
}

// The final vector says of each argument whether a pattern matched it;
// an argument as typed, a pattern that matched nothing among them, is none.
// Each argument as typed is kept beside it: the names one pattern matched
// share one copy of the pattern.
TEST_F(ExpandTest, NamesAPatternMatchedAreMarked) {
  touch({"--version", "a.txt"});
  Words words = {"x", "*", "--help", "*.zzz", "a.txt", "*"};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  FakeSystem fake;
  int count = 0;
  char** vector = nullptr;
  const bool* matched = nullptr;
  const char* const* typed = nullptr;
  ASSERT_TRUE(expand_wildcards(static_cast<int>(argv.size()), argv.data(),
                               &count, &vector, fake.names, fake.memory,
                               &matched, &typed));
  std::string marked, as_typed;
  for (int i = 0; i < count; ++i) {
    marked += std::string(vector[i]) + (matched[i] ? "+ " : " ");
    as_typed += std::string(typed[i]) + " ";
    EXPECT_EQ(matched[i], typed[i] != vector[i]);
  }
  EXPECT_EQ("x --version+ a.txt+ --help *.zzz a.txt --version+ a.txt+ ",
            marked);
  EXPECT_EQ("x * * --help *.zzz a.txt * * ", as_typed);
  // One copy for the names of one pattern, another for the next pattern.
  EXPECT_EQ(typed[1], typed[2]);
  EXPECT_NE(typed[2], typed[6]);
  free(vector);
}

TEST_F(ExpandTest, ProgramNameIsExpandedToo) {
  touch({"prog1", "prog2"});
  EXPECT_EQ(expand({"prog?", "x"}), (Words{"prog1", "prog2", "x"}));
}

TEST_F(ExpandTest, ColonNotAfterADriveLetterIsNotSearched) {
  FakeSystem fake;
  fake.names.name_syntax = NAMES_WIN32;
  EXPECT_EQ(expand(fake, {"prog", "ab:*.txt", "a\\b:c*"}),
            (Words{"prog", "ab:*.txt", "a\\b:c*"}));
  EXPECT_EQ(fake.calls(FAKE_FIND_FIRST), 0);
}

TEST_F(ExpandTest, FailedSearchKeepsThePattern) {
  touch({"a.txt"});
  FakeSystem fake;
  fake.fail(FAKE_FIND_FIRST);
  EXPECT_EQ(expand(fake, {"prog", "*.txt"}), (Words{"prog", "*.txt"}));
}

TEST_F(ExpandTest, ExhaustedMemoryAtEveryAllocation) {
  touch({"a1", "a2", "b1"});
  const Words in = {"prog", "a*", "x", "b*"};
  const Words whole = {"prog", "a1", "a2", "x", "b1"};
  int failures = 0;
  for (int skip = 0;; ++skip) {
    SCOPED_TRACE(skip);
    FakeSystem fake;
    fake.fail(FAKE_ALLOCATE, skip, 1);
    Words out = expand(fake, in);
    if (out == whole) break;
    EXPECT_EQ(out, Words{"-1"});
    ++failures;
    ASSERT_LT(skip, 100);
  }
  // Nodes for five texts, three match texts and the final vector.
  EXPECT_GE(failures, 9);
}

}  // namespace
