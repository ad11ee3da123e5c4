// The C library's heap, the same on every system.

#include "platform/memory.h"

#include <stdlib.h>

void* HeapMemory::allocate(size_t size) { return malloc(size); }
