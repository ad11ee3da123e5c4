// The walk of folders: the order it reaches names in, what an argument
// stands for, a folder that cannot be listed, and exhausted memory.

#include "run/folder_walk.h"

#include <filesystem>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "support/fake_system.h"
#include "support/temp_dir.h"

namespace {

class FolderWalkTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    std::filesystem::create_directories("sub/Deep");
    std::filesystem::create_directories("Sub2");
    for (const char* name : {"b.txt", "A.txt", "c.dat", "sub/x.txt",
                             "sub/Deep/y.txt", "Sub2/z.txt", "sub/Deep/a.txt"})
      write_file(name, "text\n");
  }

  // What the walk of `typed` reached, a folder that cannot be listed
  // marked with a '!' in front, written with '/'; or "NONE" / "NO MEMORY".
  std::vector<std::string> walk(const char* typed) { return walk(typed, fake); }
  std::vector<std::string> walk(const char* typed, FakeSystemWith<>& with) {
    char program[] = "morvelin";
    Platform& system = with.platform;
    WalkedNames walked(program, system.memory);
    WalkResult result =
        walk_argument(typed, walked, system.names, system.files, system.memory);
    if (result == WALK_NOTHING) return {"NONE"};
    if (result == WALK_NO_MEMORY) return {"NO MEMORY"};
    std::vector<std::string> names;
    for (int i = 1; i < walked.count(); ++i) {
      std::string name = walked.vector()[i];
      for (char& c : name)
        if (c == '\\') c = '/';
      names.push_back((walked.unreadable(i) ? "!" : "") + name);
    }
    EXPECT_EQ(walked.vector()[walked.count()], nullptr);
    return names;
  }

  FakeSystemWith<> fake;
};

TEST_F(FolderWalkTest, MatchesSortedThenSubfoldersDepthFirst) {
  struct Case {
    const char* typed;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"*.txt",
       {"A.txt", "b.txt", "sub/x.txt", "sub/Deep/a.txt", "sub/Deep/y.txt",
        "Sub2/z.txt"}},
      // A plain name is looked for in every folder.
      {"a.txt", {"A.txt" /* Windows only */, "sub/Deep/a.txt"}},
      // A folder stands for everything in it and below it; a folder among
      // the matches is passed over later, as in the flat run.
      {"sub", {"sub/Deep", "sub/x.txt", "sub/Deep/a.txt", "sub/Deep/y.txt"}},
      {"sub/*.dat", {"NONE"}},
      {"missing/*.txt", {"NONE"}},
      {"sub/", {"sub/Deep", "sub/x.txt", "sub/Deep/a.txt", "sub/Deep/y.txt"}},
  };
  const bool windows = fake.platform.names.syntax() == NAMES_WIN32;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::vector<std::string> expected = c.names;
    // Windows names match whatever their case; POSIX names exactly.
    if (!windows && std::string(c.typed) == "a.txt")
      expected.erase(expected.begin());
    EXPECT_EQ(walk(c.typed), expected);
  }
}

TEST_F(FolderWalkTest, FolderThatCannotBeListedIsANameOfItsOwn) {
  fake.fail(FAKE_OPEN_FOLDER, 0, -1, "Deep");
  EXPECT_EQ(walk("*.txt"), (std::vector<std::string>{
                               "A.txt", "b.txt", "sub/x.txt", "sub/Deep/a.txt",
                               "sub/Deep/y.txt", "!sub/Deep", "Sub2/z.txt"}));
  // The current folder, named by nothing, is ".".
  fake.fail(FAKE_OPEN_FOLDER, 0, -1);
  EXPECT_EQ(walk("*.dat"), (std::vector<std::string>{"c.dat", "!."}));
}

TEST_F(FolderWalkTest, ExhaustedMemoryAtEachAllocationIsSaid) {
  // Whichever allocation fails, the walk says so and leaks nothing (the
  // sanitizer build checks the latter).
  FakeSystemWith<> counting;
  walk("*.txt", counting);
  const int allocations = counting.calls(FAKE_ALLOCATE);
  EXPECT_GE(allocations, 4);
  for (int skip = 0; skip < allocations; ++skip) {
    SCOPED_TRACE(skip);
    FakeSystemWith<> failing;
    failing.fail(FAKE_ALLOCATE, skip, 1);
    EXPECT_EQ(walk("*.txt", failing), std::vector<std::string>{"NO MEMORY"});
  }
}

}  // namespace
