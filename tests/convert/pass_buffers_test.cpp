// The pass's buffers: aligned as the streams need them, and none kept when
// one of them cannot be had.

#include "convert/pass_buffers.h"

#include <stdint.h>

#include "gtest/gtest.h"
#include "platform/memory.h"
#include "support/fake_memory.h"
#include "support/fake_rules.h"

namespace {

TEST(PassBuffers, AlignedForTheConverterAndThePages) {
  HeapMemory memory;
  PassBuffers buffers;
  ASSERT_TRUE(buffers.allocate(100, memory));
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(buffers.input) % 64);
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(buffers.output) % kPageSize);
  EXPECT_EQ(100u, buffers.line.size);
  ASSERT_NE(nullptr, buffers.line.data);
  // Made again, of another line size, they hold the new one.
  ASSERT_TRUE(buffers.allocate(7, memory));
  EXPECT_EQ(7u, buffers.line.size);
}

// Each of the three allocations failing in turn leaves no buffer; what was
// had before the failure is given back (the sanitizer build sees a leak).
TEST(PassBuffers, NoneKeptWhenMemoryIsExhausted) {
  for (int skip = 0; skip < 3; ++skip) {
    SCOPED_TRACE(skip);
    HeapMemory heap;
    PassBuffers buffers;
    ASSERT_TRUE(buffers.allocate(100, heap));
    FakeRules rules;
    FakeMemory memory(rules);
    rules.fail(FAKE_ALLOCATE, skip, 1);
    EXPECT_FALSE(buffers.allocate(100, memory));
    EXPECT_EQ(nullptr, buffers.input);
    EXPECT_EQ(nullptr, buffers.output);
    EXPECT_EQ(nullptr, buffers.line.data);
    EXPECT_EQ(0u, buffers.line.size);
    EXPECT_EQ(skip + 1, rules.calls(FAKE_ALLOCATE));
  }
}

}  // namespace
