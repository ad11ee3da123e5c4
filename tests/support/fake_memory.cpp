/*
 * Allocates with malloc(), or returns null where the rules say so.
 */
#include "support/fake_memory.h"

#include <stdlib.h>

void* FakeMemory::allocate(size_t size) {
  if (rules_.should_fail(FAKE_ALLOCATE, nullptr)) return nullptr;
  return malloc(size);
}
