// The block converter on the 32 byte lanes of AVX2, for the processors
// that have it. Its functions carry the instruction set as a target
// attribute, not the file as a compiler flag, so that nothing of the
// headers it includes is built for AVX2 outside them; best_block_converter
// hands block_avx2 out only where the processor runs it.

#include "convert/block_backends.h"

#if defined(MORVELIN_X86_CONVERTERS)

#include <immintrin.h>

#include "convert/block_loop.h"
#include "convert/word_masks.h"

namespace {

// Every processor with AVX2 also counts bits and finds set bits in one
// instruction (POPCNT, BMI1, BMI2), which the bit masks of the words use.
#define MORVELIN_AVX2 __attribute__((target("avx2,popcnt,bmi,bmi2")))

// Byte lanes from the low 32 bits of `bits`: 0xFF where the bit is set.
// Byte k of the bits goes to the eight lanes 8k to 8k + 7, where each lane
// keeps its own bit.
MORVELIN_AVX2 inline __m256i lanes32(uint64_t bits) {
  const __m256i spread = _mm256_shuffle_epi8(
      _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>(bits))),
      _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2,
                       2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3));
  const __m256i select =
      _mm256_set1_epi64x(static_cast<long long>(UINT64_C(0x8040201008040201)));
  return _mm256_cmpeq_epi8(_mm256_and_si256(spread, select), select);
}

// The bytes `v` with the lanes of `lead_lanes` converted as lead bytes and
// those of `trail_lanes` as trail bytes, each trail after the lead byte in
// the same lane of `before`, all 0xA1-0xFE; the other lanes keep their
// byte. The arithmetic is that of jis_tables.h, in the terms of the lead a
// and the trail b as convert16 (pairs_sse2.h) takes them, in fewer steps:
// ((a - 0xA1) >> 1) + 0x81 is (a + 0x61) >> 1, which the rounding average
// of a and 0x60 gives without overflow; the lead takes its 0x40 when a is
// 0xDF or above, the odd row's trail its one more when b is 0xE0 or above,
// as signed bytes above -0x22 and -0x21. The lead's parity is bit 0 of
// `before`, which a 16-bit shift by seven moves into the sign bit that the
// blend reads.
MORVELIN_AVX2 inline __m256i convert32(__m256i v, __m256i before,
                                       __m256i lead_lanes,
                                       __m256i trail_lanes) {
  const __m256i lead = _mm256_add_epi8(
      _mm256_avg_epu8(v, _mm256_set1_epi8(0x60)),
      _mm256_and_si256(_mm256_cmpgt_epi8(v, _mm256_set1_epi8(-0x22)),
                       _mm256_set1_epi8(0x40)));
  const __m256i odd =
      _mm256_sub_epi8(_mm256_sub_epi8(v, _mm256_set1_epi8(0x61)),
                      _mm256_cmpgt_epi8(v, _mm256_set1_epi8(-0x21)));
  const __m256i even = _mm256_sub_epi8(v, _mm256_set1_epi8(0x02));
  const __m256i trail =
      _mm256_blendv_epi8(even, odd, _mm256_slli_epi16(before, 7));
  const __m256i r = _mm256_blendv_epi8(v, trail, trail_lanes);
  return _mm256_blendv_epi8(r, lead, lead_lanes);
}

// The bits of the byte lanes that are 0xFF.
MORVELIN_AVX2 inline uint64_t mask32(__m256i lanes) {
  return static_cast<uint64_t>(
      static_cast<uint32_t>(_mm256_movemask_epi8(lanes)));
}

// For each set of bytes of an 8-byte group to keep (bit k: byte k), the
// places of the kept bytes in order: the byte shuffle that moves them to
// the group's start.
struct KeepShuffles {
  unsigned char places[256][8];
};

constexpr KeepShuffles keep_shuffles() {
  KeepShuffles t{};
  for (unsigned keep = 0; keep < 256; ++keep) {
    unsigned n = 0;
    for (unsigned k = 0; k < 8; ++k)
      if (keep >> k & 1) t.places[keep][n++] = static_cast<unsigned char>(k);
  }
  return t;
}

constexpr KeepShuffles kKeepShuffles = keep_shuffles();

// The words of block_loop.h, thirty-two bytes a step.
struct Avx2Words {
  MORVELIN_AVX2 static int count(uint64_t x) { return __builtin_popcountll(x); }
  MORVELIN_AVX2 static WordMasks classify(const unsigned char* p) {
    WordMasks m = {0, 0, 0, 0, 0};
    for (unsigned k = 0; k < 2; ++k) {
      const __m256i x =
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
      const __m256i low =
          _mm256_cmpeq_epi8(_mm256_min_epu8(x, _mm256_set1_epi8(0x1F)), x);
      const __m256i lf = _mm256_cmpeq_epi8(x, _mm256_set1_epi8(0x0A));
      const __m256i cr = _mm256_cmpeq_epi8(x, _mm256_set1_epi8(0x0D));
      const __m256i tab = _mm256_cmpeq_epi8(x, _mm256_set1_epi8(0x09));
      __m256i stop = _mm256_andnot_si256(
          _mm256_or_si256(_mm256_or_si256(lf, cr), tab), low);
      stop =
          _mm256_or_si256(stop, _mm256_cmpeq_epi8(x, _mm256_set1_epi8(0x7F)));
      stop = _mm256_or_si256(stop, _mm256_cmpeq_epi8(x, _mm256_set1_epi8(-1)));
      const __m256i kanji =
          _mm256_and_si256(_mm256_cmpgt_epi8(x, _mm256_set1_epi8(-0x60)),
                           _mm256_cmpgt_epi8(_mm256_set1_epi8(-0x01), x));
      const unsigned shift = 32 * k;
      m.lf |= mask32(lf) << shift;
      m.cr |= mask32(cr) << shift;
      m.stop |= mask32(stop) << shift;
      m.high |= mask32(x) << shift;
      m.kanji |= mask32(kanji) << shift;
    }
    return m;
  }
  MORVELIN_AVX2 static void convert(const unsigned char* p, uint64_t leads,
                                    uint64_t trails, unsigned char* dst) {
    for (unsigned k = 0; k < 2; ++k) {
      const __m256i v =
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
      const __m256i before =
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k - 1));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 32 * k),
                          convert32(v, before, lanes32(leads >> (32 * k)),
                                    lanes32(trails >> (32 * k))));
    }
  }
  MORVELIN_AVX2 static uint64_t equal(const unsigned char* p, unsigned char b) {
    uint64_t m = 0;
    for (unsigned k = 0; k < 2; ++k)
      m |= mask32(_mm256_cmpeq_epi8(
               _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k)),
               _mm256_set1_epi8(static_cast<char>(b))))
           << (32 * k);
    return m;
  }
  MORVELIN_AVX2 static void copy(const unsigned char* p, unsigned char* dst) {
    for (unsigned k = 0; k < 2; ++k)
      _mm256_storeu_si256(
          reinterpret_cast<__m256i*>(dst + 32 * k),
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k)));
  }
  // Each 8-byte group from the first with a dropped byte on is shuffled
  // and stored where the kept bytes so far end. The store reaches at most
  // the end of its own group, so the groups after it are still unread.
  MORVELIN_AVX2 static void drop(unsigned char* dst, uint64_t drops) {
    unsigned g = static_cast<unsigned>(__builtin_ctzll(drops)) / 8;
    unsigned w = 8 * g;
    for (; g < 8; ++g) {
      const unsigned keep = static_cast<unsigned>(~drops >> (8 * g)) & 0xFF;
      const __m128i x =
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst + 8 * g));
      const __m128i shuffle = _mm_loadl_epi64(
          reinterpret_cast<const __m128i*>(kKeepShuffles.places[keep]));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + w),
                       _mm_shuffle_epi8(x, shuffle));
      w += static_cast<unsigned>(__builtin_popcount(keep));
    }
  }
};

}  // namespace

MORVELIN_AVX2 __attribute__((flatten)) BlockDone block_avx2(
    const unsigned char* in, size_t size, unsigned char* out,
    const BlockLimits& limits, FileFindings* findings) {
  return block_loop<Avx2Words>(in, size, out, limits, findings);
}

bool avx2_runs() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
         __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
}

#endif
