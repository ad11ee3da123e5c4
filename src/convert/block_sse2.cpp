// The block converter on the sixteen byte lanes of SSE2, for every x86
// build that has it.

#include "convert/block_backends.h"

#if defined(MORVELIN_X86_CONVERTERS)

#include <emmintrin.h>

#include "convert/block_loop.h"
#include "convert/pairs_sse2.h"
#include "convert/word_masks.h"

namespace {

// The bits of the byte lanes that are 0xFF, as the low 16 bits.
inline uint64_t mask16(__m128i lanes) {
  // Widened to 64 bits because the callers shift the result left by up to 48, which a 32-bit int
  // could not hold.
  return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(lanes)));
}

// The words of block_loop.h, sixteen bytes a step.
struct Sse2Words {
  static int count(uint64_t x) { return popcount(x); }
  static WordMasks classify(const unsigned char* p) {
    WordMasks m = {0, 0, 0, 0, 0};
    for (unsigned k = 0; k < 4; ++k) {
      const __m128i x =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      // Below 0x20 when min(x, 0x1F) == x; signed, 0xA1-0xFE is -0x5F..-0x02.
      const __m128i low =
          _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(0x1F)), x);
      const __m128i lf = _mm_cmpeq_epi8(x, _mm_set1_epi8(0x0A));
      const __m128i cr = _mm_cmpeq_epi8(x, _mm_set1_epi8(0x0D));
      const __m128i tab = _mm_cmpeq_epi8(x, _mm_set1_epi8(0x09));
      // andnot inverts its first operand, so this is low minus the three allowed controls: 0x0B
      // stays a stop, while 0x09 is cleared.
      __m128i stop =
          _mm_andnot_si128(_mm_or_si128(_mm_or_si128(lf, cr), tab), low);
      stop = _mm_or_si128(stop, _mm_cmpeq_epi8(x, _mm_set1_epi8(0x7F)));
      stop = _mm_or_si128(stop, _mm_cmpeq_epi8(x, _mm_set1_epi8(-1)));
      // Both bounds are exclusive: 0xA0 is -0x60 and 0xFF is -0x01, so both fail, while 0xA1 and
      // 0xFE pass.
      const __m128i kanji =
          _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(-0x60)),
                        _mm_cmplt_epi8(x, _mm_set1_epi8(-0x01)));
      // Bit i of each mask stands for p[i]: byte 5 of step k = 2 lands on bit 37.
      const unsigned shift = 16 * k;
      m.lf |= mask16(lf) << shift;
      m.cr |= mask16(cr) << shift;
      m.stop |= mask16(stop) << shift;
      // movemask takes the top bit of each byte, so x needs no compare to give the bytes 0x80 and
      // above.
      m.high |= mask16(x) << shift;
      m.kanji |= mask16(kanji) << shift;
    }
    return m;
  }
  static void convert(const unsigned char* p, uint64_t leads, uint64_t trails,
                      unsigned char* dst) {
    for (unsigned k = 0; k < 4; ++k) {
      __m128i out =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      // The shift binds tighter than the &, so this tests the 16 bits of step k; a step with no
      // marked byte is stored as it was read.
      if ((leads | trails) >> (16 * k) & 0xFFFF) {
        // Each lane holds the byte before its own, so a trail at byte 16 still finds its lead at
        // byte 15. Step 0 reads p[-1], which must be readable when any of its 16 bytes is marked.
        // The bytes come from p, not dst, since the trail depends on the unconverted lead.
        const __m128i before =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k - 1));
        out = convert16(out, before, lanes16(leads >> (16 * k)),
                        lanes16(trails >> (16 * k)));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16 * k), out);
    }
  }
  static uint64_t equal(const unsigned char* p, unsigned char b) {
    uint64_t m = 0;
    for (unsigned k = 0; k < 4; ++k)
      m |= mask16(_mm_cmpeq_epi8(
               _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k)),
               _mm_set1_epi8(static_cast<char>(b))))
           << (16 * k);
    return m;
  }
  static void copy(const unsigned char* p, unsigned char* dst) {
    // All 64 bytes are written, so dst needs room for a full word.
    for (unsigned k = 0; k < 4; ++k)
      _mm_storeu_si128(
          reinterpret_cast<__m128i*>(dst + 16 * k),
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k)));
  }
  // SSE2 has no byte shuffle.
  static void drop(unsigned char* dst, uint64_t drops) { compact(dst, drops); }
};

}  // namespace

// flatten inlines the calls made in the body where possible, so the Sse2Words steps need not cost
// a call per word.
__attribute__((flatten)) BlockDone block_sse2(const unsigned char* in,
                                              size_t size, unsigned char* out,
                                              const BlockLimits& limits,
                                              FileFindings* findings) {
  return block_loop<Sse2Words>(in, size, out, limits, findings);
}

#endif
