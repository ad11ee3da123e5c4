// The block converter taking the bytes of a word one by one: the one every
// machine runs, and the reference of the vector ones.

#include <string.h>

#include "convert/block_backends.h"
#include "convert/block_loop.h"
#include "convert/jis_tables.h"
#include "convert/word_masks.h"

namespace {

// The words of block_loop.h, byte by byte.
struct ScalarWords {
  static int count(uint64_t x) { return popcount(x); }
  static WordMasks classify(const unsigned char* p) {
    return classify_scalar(p);
  }
  static void convert(const unsigned char* p, uint64_t leads, uint64_t trails,
                      unsigned char* dst) {
    memcpy(dst, p, 64);
    for (uint64_t l = leads; l; l &= l - 1) {
      unsigned i = static_cast<unsigned>(__builtin_ctzll(l));
      dst[i] = sjis_lead(p[i]);
    }
    for (uint64_t t = trails; t; t &= t - 1) {
      unsigned i = static_cast<unsigned>(__builtin_ctzll(t));
      dst[i] = sjis_trail((p + i)[-1], p[i]);
    }
  }
  static uint64_t equal(const unsigned char* p, unsigned char b) {
    return equal_scalar(p, b);
  }
  static void copy(const unsigned char* p, unsigned char* dst) {
    memcpy(dst, p, 64);
  }
  static void drop(unsigned char* dst, uint64_t drops) { compact(dst, drops); }
};

}  // namespace

__attribute__((flatten)) BlockDone block_scalar(const unsigned char* in,
                                                size_t size, unsigned char* out,
                                                const BlockLimits& limits,
                                                FileFindings* findings) {
  return block_loop<ScalarWords>(in, size, out, limits, findings);
}
