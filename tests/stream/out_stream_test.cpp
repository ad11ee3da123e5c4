#include "stream/out_stream.h"

#include <stdio.h>
#include <string.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "stream/in_stream.h"
#include "support/fake_system.h"
#include "support/stream_blocks.h"
#include "support/temp_dir.h"

namespace {

class OutStreamTest : public TempDirTest {
 protected:
  FakeSystem fake;
  InBlock in_block;    // for the sources read
  OutBlock out_block;  // for the streams of one buffer
};

const size_t kBlock = kFileBlock;  // the streams' block size

TEST_F(OutStreamTest, WritesSmallAndLargePieces) {
  const std::string large = pattern(kBlock + 5);
  OutStream out(fake.files, out_block.storage());
  bool exists = true;
  ASSERT_TRUE(out.create("out", &exists));
  EXPECT_FALSE(exists);
  out.write("ab", 2);
  out.put('\0');
  out.write(large.data(), large.size());
  for (int i = 0; i < 40000; ++i) out.put('x');
  out.write("", 0);
  out.write("yz", 2);
  EXPECT_TRUE(out.close());
  EXPECT_EQ(std::string("ab\0", 3) + large + std::string(40000, 'x') + "yz",
            read_file("out"));
  EXPECT_TRUE(out.close());  // closing again: nothing open
}

TEST_F(OutStreamTest, CreateNeverOpensAnExistingName) {
  write_file("out", "keep");
  OutStream out(fake.files, out_block.storage());
  bool exists = false;
  EXPECT_FALSE(out.create("out", &exists));
  EXPECT_TRUE(exists);
  EXPECT_TRUE(out.close());
  EXPECT_EQ("keep", read_file("out"));

  EXPECT_FALSE(out.create("no-such-dir/out", &exists));
  EXPECT_FALSE(exists);
}

TEST_F(OutStreamTest, CloseReportsFailures) {
  struct Row {
    const char* what;
    FakeOp op;
    int skip;
  };
  const Row rows[] = {
      {"first block fails", FAKE_WRITE, 0},
      {"a later block fails", FAKE_WRITE, 1},
      {"the close fails", FAKE_CLOSE, 0},
  };
  const std::string bytes = pattern(3 * kBlock);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FakeSystem fake;
    fake.fail(row.op, row.skip);
    OutStream out(fake.files, out_block.storage());
    bool exists = false;
    ASSERT_TRUE(out.create(row.what, &exists));
    for (char c : bytes) out.put(c);
    EXPECT_FALSE(out.close());
    if (row.op == FAKE_WRITE) {
      // Once a block is lost no further block is written.
      EXPECT_EQ(row.skip + 1, fake.calls(FAKE_WRITE));
    }
  }
}

// The pass's way of writing: room reserved and filled, through one buffer
// or through several, the full ones written by a second thread, with
// direct writes and a copy of a file's start in between.
TEST_F(OutStreamTest, WritesThroughSeveralBuffersInOrder) {
  const size_t kSlot = 8 * kPageSize;
  const std::string start = pattern(3000);
  write_file("start", start);
  for (int slots : {1, 2, 3}) {
    SCOPED_TRACE(slots);
    std::vector<char> storage(slots * kSlot);
    OutStream out(fake.files, {storage.data(), kSlot, slots});
    bool exists = false;
    ASSERT_TRUE(out.create(("out" + std::to_string(slots)).c_str(), &exists));
    InStream source(fake.files, in_block.storage());
    ASSERT_TRUE(source.open("start"));
    ASSERT_TRUE(out.copy_start(source.handle(), start.size()));
    std::string expected = start;
    const std::string bytes = pattern(20 * kSlot);
    size_t pos = 0;
    for (size_t piece = 1; pos + piece <= bytes.size();
         piece = piece * 3 % 9001 + 1) {
      if (piece % 5 == 0) {
        out.write(bytes.data() + pos, piece);  // larger than a buffer, too
      } else {
        char* room = out.reserve(piece);
        ASSERT_NE(nullptr, room);
        memcpy(room, bytes.data() + pos, piece);
        out.commit(piece);
      }
      expected.append(bytes, pos, piece);
      pos += piece;
    }
    EXPECT_EQ(nullptr, out.reserve(kSlot + 1));
    EXPECT_TRUE(out.close());
    EXPECT_EQ(expected, read_file("out" + std::to_string(slots)));
  }
}

// Writes slowly on every thread but the one that made it, as a busy disk
// keeps the writer thread waiting.
class SlowBehindFiles : public FakeFiles {
 public:
  using FakeFiles::FakeFiles;
  bool write(FileHandle file, const void* data, unsigned long size) override {
    if (std::this_thread::get_id() != owner_)
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return FakeFiles::write(file, data, size);
  }

 private:
  const std::thread::id owner_ = std::this_thread::get_id();
};

// A piece larger than a buffer goes to the file directly, but only after
// the buffers handed to the writer thread before it, however long that
// thread takes, and before the buffers filled after it.
TEST_F(OutStreamTest, DirectWriteWaitsForTheBuffersBeforeIt) {
  const size_t kSlot = 4 * kPageSize;
  std::vector<char> storage(3 * kSlot);
  FakeSystemWith<SlowBehindFiles> fake;
  OutStream out(fake.files, {storage.data(), kSlot, 3});
  bool exists = false;
  ASSERT_TRUE(out.create("out", &exists));
  std::string expected;
  const std::string large = pattern(kSlot + 1);
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 10; ++i) {
      char* room = out.reserve(kPageSize);
      ASSERT_NE(nullptr, room);
      memset(room, 'a' + i + round, kPageSize);
      out.commit(kPageSize);
      expected.append(kPageSize, static_cast<char>('a' + i + round));
    }
    out.write(large.data(), large.size());
    expected += large;
  }
  EXPECT_TRUE(out.close());
  EXPECT_EQ(expected, read_file("out"));
}

// A write that fails on the second thread is reported by close(), and
// nothing is written after it.
TEST_F(OutStreamTest, FailureOfABufferWrittenBehindIsReported) {
  const size_t kSlot = 4 * kPageSize;
  std::vector<char> storage(3 * kSlot);
  FakeSystem fake;
  fake.fail(FAKE_WRITE, 2);
  OutStream out(fake.files, {storage.data(), kSlot, 3});
  bool exists = false;
  ASSERT_TRUE(out.create("out", &exists));
  for (int i = 0; i < 40; ++i) {
    char* room = out.reserve(kPageSize);
    ASSERT_NE(nullptr, room);
    memset(room, 'a' + i % 26, kPageSize);
    out.commit(kPageSize);
  }
  EXPECT_FALSE(out.close());
  EXPECT_EQ(3, fake.calls(FAKE_WRITE));
  EXPECT_EQ(2 * 4 * kPageSize, read_file("out").size());
}

// Records where the write-behind starts writing out, and fails it where
// a rule says so.
class FlushFiles : public FakeFiles {
 public:
  using FakeFiles::FakeFiles;
  struct Range {
    uint64_t offset, size;
  };
  std::vector<Range> ranges, dropped;
  FileHandle dropped_file = kNoFile;
  bool start_flush(FileHandle file, uint64_t offset, uint64_t size) override {
    ranges.push_back({offset, size});
    return FakeFiles::start_flush(file, offset, size);
  }
  bool drop_cached(FileHandle file, uint64_t offset, uint64_t size) override {
    dropped.push_back({offset, size});
    dropped_file = file;
    return FakeFiles::drop_cached(file, offset, size);
  }
};

// The writer thread has the file written out in steps of at least
// kWriteBehindStep bytes, one after the other from the file's start (the
// copied start included), which the flusher thread may join into fewer;
// whether that fails changes nothing. The source named to drop_behind()
// loses its cache range for range. The caller alone, writing a file
// through one buffer, leaves it to the system.
TEST_F(OutStreamTest, WriteBehindInStepsOfTheWrittenFile) {
  const size_t kSlot = 16 * kPageSize;
  const std::string start = pattern(3000);
  write_file("start", start);
  const std::string bytes = pattern(kWriteBehindStep * 5 / 2);
  struct Row {
    int slots;
    int fail;
    bool written_out;
  };
  const Row rows[] = {{2, 0, true}, {2, 1, true}, {1, 0, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.slots) + " slots, fail " +
                 std::to_string(row.fail));
    FakeSystemWith<FlushFiles> fake;
    if (row.fail) fake.fail(FAKE_START_FLUSH);
    std::vector<char> storage(row.slots * kSlot);
    OutStream out(fake.files, {storage.data(), kSlot, row.slots});
    bool exists = false;
    ASSERT_TRUE(out.create("out", &exists));
    InStream source(fake.files, in_block.storage());
    ASSERT_TRUE(source.open("start"));
    ASSERT_TRUE(out.copy_start(source.handle(), start.size()));
    out.drop_behind(source.handle());
    for (size_t pos = 0; pos < bytes.size(); pos += kPageSize) {
      char* room = out.reserve(kPageSize);
      ASSERT_NE(nullptr, room);
      memcpy(room, bytes.data() + pos, kPageSize);
      out.commit(kPageSize);
    }
    EXPECT_TRUE(out.close());
    EXPECT_EQ(start + bytes, read_file("out"));
    ASSERT_EQ(row.written_out, !fake.files.ranges.empty());
    uint64_t next = 0;
    for (const FlushFiles::Range& range : fake.files.ranges) {
      EXPECT_EQ(next, range.offset);
      EXPECT_GE(range.size, kWriteBehindStep);
      next = range.offset + range.size;
    }
    EXPECT_LE(next, start.size() + bytes.size());
    ASSERT_EQ(fake.files.ranges.size(), fake.files.dropped.size());
    for (size_t i = 0; i < fake.files.ranges.size(); ++i) {
      EXPECT_EQ(fake.files.ranges[i].offset, fake.files.dropped[i].offset);
      EXPECT_EQ(fake.files.ranges[i].size, fake.files.dropped[i].size);
    }
    if (!fake.files.dropped.empty()) {
      EXPECT_EQ(source.handle(), fake.files.dropped_file);
    }
    EXPECT_EQ(0, ::remove("out"));
  }
}

}  // namespace
