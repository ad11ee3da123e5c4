#include "run/converted_files.h"

#include "gtest/gtest.h"
#include "support/fake_memory.h"
#include "support/fake_rules.h"

namespace {

FileId id(uint64_t device, uint64_t inode) {
  FileId file;
  file.device = device;
  file.inode = inode;
  return file;
}

// Inodes handed out one after the other on two devices, through several
// doublings of the table: each is found, and nothing else is.
TEST(ConvertedFiles, FindsWhatWasAddedAndNothingElse) {
  FakeRules rules;
  FakeMemory memory(rules);
  ConvertedFiles files;
  EXPECT_FALSE(files.contains(id(1, 1)));
  const uint64_t kCount = 5000;
  for (uint64_t inode = 1; inode <= kCount; ++inode) {
    ASSERT_TRUE(files.add(id(1, inode), memory));
    ASSERT_TRUE(files.add(id(2, inode * 7), memory));
  }
  EXPECT_TRUE(files.add(id(1, 1), memory));  // a second time changes nothing
  for (uint64_t inode = 1; inode <= kCount; ++inode) {
    ASSERT_TRUE(files.contains(id(1, inode))) << inode;
    ASSERT_TRUE(files.contains(id(2, inode * 7))) << inode;
    ASSERT_FALSE(files.contains(id(3, inode))) << inode;
  }
  EXPECT_FALSE(files.contains(id(1, kCount + 1)));
  EXPECT_FALSE(files.contains(id(2, 8)));
}

TEST(ConvertedFiles, InodeZeroNamesNoFile) {
  FakeRules rules;
  FakeMemory memory(rules);
  rules.fail(FAKE_ALLOCATE);
  ConvertedFiles files;
  EXPECT_TRUE(files.add(id(1, 0), memory));
  EXPECT_FALSE(files.contains(id(1, 0)));
  EXPECT_EQ(0, rules.calls(FAKE_ALLOCATE));
}

// Without memory for a larger table the addition fails and what was there
// stays found.
TEST(ConvertedFiles, NoMemoryForALargerTable) {
  FakeRules rules;
  FakeMemory memory(rules);
  rules.fail(FAKE_ALLOCATE, 1);  // the first table only
  ConvertedFiles files;
  uint64_t inode = 1;
  while (files.add(id(1, inode), memory)) ++inode;
  EXPECT_LT(1u, inode);
  for (uint64_t i = 1; i < inode; ++i) EXPECT_TRUE(files.contains(id(1, i)));
  EXPECT_FALSE(files.contains(id(1, inode)));
}

}  // namespace
