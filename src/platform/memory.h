// The heap, as the program asks it for memory.

#ifndef MORVELIN_PLATFORM_MEMORY_H_
#define MORVELIN_PLATFORM_MEMORY_H_

#include <stddef.h>

class Memory {
 public:
  virtual ~Memory() {}

  /// A block of `size` bytes from the heap, released with free(); null when
  /// memory is exhausted. Every allocation of the program goes through here
  /// so that tests can exhaust memory at a chosen point.
  virtual void* allocate(size_t size) = 0;
};

/// The C library's heap: malloc.
class HeapMemory : public Memory {
 public:
  void* allocate(size_t size) override;
};

#endif  // MORVELIN_PLATFORM_MEMORY_H_
