// The choice of the block converter's instruction set.

#include "convert/block_convert.h"

#include <string.h>

#include "convert/block_backends.h"

namespace {

typedef BlockDone (*BlockConverter)(const unsigned char* in, size_t size,
                                    unsigned char* out,
                                    const BlockLimits& limits,
                                    LineCount* count);

struct ConverterChoice {
  const char* kind;
  BlockConverter convert;
};

// The fastest converter this machine runs: AVX2 where the processor has
// it, SSE2 on every other x86 build that has it, bytes one by one else.
ConverterChoice best_converter() {
#if defined(MORVELIN_X86_CONVERTERS)
  if (avx2_runs()) return {"avx2", block_avx2};
  return {"sse2", block_sse2};
#else
  return {"scalar", block_scalar};
#endif
}

ConverterChoice& chosen() {
  static ConverterChoice choice = best_converter();
  return choice;
}

}  // namespace

const char* block_converter_kind() { return chosen().kind; }

int choose_block_converter(const char* kind) {
  if (strcmp(kind, "scalar") == 0) {
    chosen() = {"scalar", block_scalar};
    return 1;
  }
#if defined(MORVELIN_X86_CONVERTERS)
  if (strcmp(kind, "sse2") == 0) {
    chosen() = {"sse2", block_sse2};
    return 1;
  }
  if (strcmp(kind, "avx2") == 0 && avx2_runs()) {
    chosen() = {"avx2", block_avx2};
    return 1;
  }
#endif
  return 0;
}

BlockDone convert_block(const unsigned char* in, size_t size,
                        unsigned char* out, const BlockLimits& limits,
                        LineCount* count) {
  return chosen().convert(in, size, out, limits, count);
}
