// Memory for tests: the heap, except that a chosen allocation fails.

#ifndef MORVELIN_TESTS_SUPPORT_FAKE_MEMORY_H_
#define MORVELIN_TESTS_SUPPORT_FAKE_MEMORY_H_

#include "platform/memory.h"
#include "support/fake_rules.h"

class FakeMemory : public Memory {
 public:
  /// Fails as `rules` say for FAKE_ALLOCATE.
  explicit FakeMemory(FakeRules& rules) : rules_(rules) {}

  void* allocate(size_t size) override;

 private:
  FakeRules& rules_;
};

#endif  // MORVELIN_TESTS_SUPPORT_FAKE_MEMORY_H_
