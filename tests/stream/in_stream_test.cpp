#include "stream/in_stream.h"

#include <string>

#include "gtest/gtest.h"
#include "support/fake_system.h"
#include "support/stream_blocks.h"
#include "support/temp_dir.h"

namespace {

class InStreamTest : public TempDirTest {
 protected:
  FakeSystem fake;
  InBlock block;
};

const size_t kBlock = kFileBlock;  // the stream's block size

TEST_F(InStreamTest, ReadsEveryByteAcrossBlocks) {
  const std::string bytes = pattern(2 * kBlock + 100);
  write_file("in", bytes);
  InStream in(fake.files, block.storage());
  ASSERT_TRUE(in.open("in"));
  std::string got;
  for (int c; (c = in.get()) >= 0;) got += static_cast<char>(c);
  EXPECT_EQ(bytes, got);
  EXPECT_EQ(-1, in.get());  // the end stays the end
  EXPECT_FALSE(in.error());
}

TEST_F(InStreamTest, PushBack) {
  const std::string bytes = pattern(kBlock + 2);
  write_file("in", bytes);
  InStream in(fake.files, block.storage());
  ASSERT_TRUE(in.open("in"));
  for (size_t i = 0; i < kBlock; ++i) in.get();
  // The byte after a block boundary comes from a new block.
  int first = in.get();
  EXPECT_EQ(static_cast<unsigned char>(bytes[kBlock]), first);
  in.unget(first);
  EXPECT_EQ(first, in.get());
  EXPECT_EQ(static_cast<unsigned char>(bytes[kBlock + 1]), in.get());
  EXPECT_EQ(-1, in.get());
  in.unget(-1);  // the end is not a byte to push back
  EXPECT_EQ(-1, in.get());
}

TEST_F(InStreamTest, OpenFailure) {
  InStream in(fake.files, block.storage());
  EXPECT_FALSE(in.open("missing"));
  EXPECT_EQ(-1, in.get());
  EXPECT_FALSE(in.error());
}

TEST_F(InStreamTest, ReadErrorSetsTheFlag) {
  const std::string bytes = pattern(kBlock + 10);
  write_file("in", bytes);
  FakeSystem fake;
  fake.fail(FAKE_READ, 1);
  InStream in(fake.files, block.storage());
  ASSERT_TRUE(in.open("in"));
  std::string got;
  for (int c; (c = in.get()) >= 0;) got += static_cast<char>(c);
  EXPECT_EQ(bytes.substr(0, kBlock), got);
  EXPECT_TRUE(in.error());
  EXPECT_EQ(-1, in.get());
  EXPECT_EQ(2, fake.calls(FAKE_READ));  // no read after the failed one
}

}  // namespace
