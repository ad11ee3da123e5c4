// The block converters of the instruction sets, found by name or by what
// the processor runs.

#include "convert/block_convert.h"

#include <string.h>

#include "convert/block_backends.h"

BlockConverter best_block_converter() {
#if defined(MORVELIN_X86_CONVERTERS)
  if (avx2_runs()) return {"avx2", block_avx2};
  return {"sse2", block_sse2};
#else
  return {"scalar", block_scalar};
#endif
}

bool find_block_converter(const char* kind, BlockConverter* converter) {
  if (strcmp(kind, "scalar") == 0) {
    *converter = {"scalar", block_scalar};
    return true;
  }
#if defined(MORVELIN_X86_CONVERTERS)
  if (strcmp(kind, "sse2") == 0) {
    *converter = {"sse2", block_sse2};
    return true;
  }
  if (strcmp(kind, "avx2") == 0 && avx2_runs()) {
    *converter = {"avx2", block_avx2};
    return true;
  }
#endif
  return false;
}
