// Conversion of whole blocks of ordinary lines at once.
//
// The block is taken 64 bytes at a time, a word, as bit masks with one bit
// a byte: line feeds, CRs, bytes that stop the block path, high bytes. The
// characters of a word are found without a branch per byte, the pairs are
// converted on vector lanes, and the line checks become mask tests at the
// line ends.

#include "convert/block_convert.h"

#include <string.h>

#include "convert/convert_line.h"
#include "convert/jis_tables.h"
#include "convert/line_reader.h"
#include "text/byte_class.h"

#if defined(__x86_64__) || defined(__i386__)
#define MORVELIN_X86 1
#include <immintrin.h>
#endif

namespace {

const uint64_t kEvenBits = UINT64_C(0x5555555555555555);

// What a word is made of.
struct WordMasks {
  uint64_t lf;       // 0x0A
  uint64_t cr;       // 0x0D
  uint64_t stop;     // below 0x20 but tab, LF and CR; 0x7F; 0xFF
  uint64_t high;     // 0x80 and above
  uint64_t kanji;    // 0xA1-0xFE: both a lead and a trail byte of EUC
};

// The characters that a word's conversion found.
struct WordPairs {
  uint64_t pairs;      // the first byte of each converted character
  uint64_t drops;      // the single-shift bytes 0x8E that are dropped
  unsigned trail_out;  // 1: the next word's first byte ends a character
};

inline uint64_t bit(unsigned i) { return UINT64_C(1) << i; }

// The words that the block converter looks over at once before it
// converts them: few enough that their masks and bytes stay in the first
// level cache, and far fewer bytes than the shortest line buffer holds.
const size_t kRunWords = 128;

// Bits [from, to) of a word; to <= 64.
inline uint64_t bits_between(unsigned from, unsigned to) {
  uint64_t below_to = to >= 64 ? ~UINT64_C(0) : bit(to) - 1;
  uint64_t below_from = from >= 64 ? ~UINT64_C(0) : bit(from) - 1;
  return below_to & ~below_from;
}

// The count of set bits, in place: without -mpopcnt the builtin is a call
// into the compiler's library for every word. Pairs, then nibbles, then
// bytes are summed, and the multiply adds the eight byte sums into the top
// byte.
inline int popcount(uint64_t x) {
  x -= (x >> 1) & UINT64_C(0x5555555555555555);
  x = (x & UINT64_C(0x3333333333333333)) +
      ((x >> 2) & UINT64_C(0x3333333333333333));
  x = (x + (x >> 4)) & UINT64_C(0x0F0F0F0F0F0F0F0F);
  return static_cast<int>((x * UINT64_C(0x0101010101010101)) >> 56);
}

// The first bytes of the characters of a word whose high bytes are all
// 0xA1-0xFE. Each such byte is an EUC lead and trail byte at once, so a run
// of them is pairs from its first byte on, and an odd last byte stays alone
// (what follows the run is no trail byte). With h the high bytes (less the
// first when it ends the previous word's character), s = h & ~(h << 1) the
// run starts: adding the starts at even places to h carries through each
// run that starts there and clears it, so h & ~(h + (s & even)) are the
// runs that start at even places. Their characters begin at even places,
// the others' at odd ones; a start whose next byte is no longer high (the
// byte after the word: unless `next_trail` says it is a trail byte) is a
// byte on its own.
inline uint64_t kanji_firsts(uint64_t high, unsigned trail_in,
                             uint64_t next_trail) {
  const uint64_t h = high & ~static_cast<uint64_t>(trail_in);
  const uint64_t starts = h & ~(h << 1);
  const uint64_t even_runs = h & ~(h + (starts & kEvenBits));
  const uint64_t firsts = (even_runs & kEvenBits) | (h & ~even_runs & ~kEvenBits);
  return firsts & ((h >> 1) | (next_trail << 63));
}

// The same, with `next` the byte after the word (-1 when there is none).
inline uint64_t kanji_pairs(uint64_t high, unsigned trail_in, int next) {
  return kanji_firsts(
      high, trail_in,
      next >= 0 && is_euc_trail(static_cast<unsigned char>(next)));
}

// The line feeds of a word that end a line with a converted character,
// given the first bytes of its characters: adding them to the bits that
// are no line feed carries each line's lowest first byte up to the line
// feed that ends the line, and no further; `before` adds the first line
// feed when the line that it ends had a character in an earlier word.
inline uint64_t converted_line_ends(uint64_t lf, uint64_t pairs,
                                    uint64_t before) {
  return ((~lf + pairs) & lf) | (-before & lf & (~lf + 1));
}

// The characters of a word whose high bytes are 0xA1-0xFE and single
// shifts 0x8E. A 0x8E followed by a trail byte 0xA0-0xFE is a half-width
// katakana, whose 0x8E is dropped and whose second byte stays; any other
// 0x8E stands alone. Within the word the trail bytes after a 0x8E are the
// bytes 0xA1-0xFE, k, so with s the 0x8E bytes the katakana begin at
// kana = s & (k >> 1), and at place 63 when the next word's first byte is
// 0xA0-0xFE. A 0x8E is no trail byte, so a run of k ends before it; the
// katakana's second bytes, kana << 1, are taken out of k as a first byte
// that ends the previous word's character is, so that the run after one
// begins anew. kanji_pairs finds the other characters in what is left.
inline void kana_pairs(uint64_t kanji, uint64_t shifts, unsigned trail_in,
                       int next, WordPairs* w) {
  const uint64_t next_trail =
      next >= 0 && is_euc_trail(static_cast<unsigned char>(next));
  const uint64_t kana = shifts & ((kanji >> 1) | (next_trail << 63));
  w->pairs = kanji_pairs(kanji & ~(kana << 1), trail_in, next) | kana;
  w->drops = kana;
  w->trail_out = static_cast<unsigned>(w->pairs >> 63);
}

// The bytes of the 64 at p that are b, byte by byte.
uint64_t equal_scalar(const unsigned char* p, unsigned char b) {
  uint64_t m = 0;
  for (unsigned i = 0; i < 64; ++i)
    if (p[i] == b) m |= bit(i);
  return m;
}

// The masks of a word, byte by byte.
void classify_scalar(const unsigned char* p, WordMasks* m) {
  m->lf = m->cr = m->stop = m->high = m->kanji = 0;
  for (unsigned i = 0; i < 64; ++i) {
    const unsigned char b = p[i];
    const uint64_t here = bit(i);
    if (b == 0x0A) m->lf |= here;
    if (b == 0x0D) m->cr |= here;
    if ((b < 0x20 && b != 0x09 && b != 0x0A && b != 0x0D) || b == 0x7F ||
        b == 0xFF)
      m->stop |= here;
    if (b >= 0x80) m->high |= here;
    if (b >= 0xA1 && b <= 0xFE) m->kanji |= here;
  }
}

// Converts a word that holds other high bytes than 0xA1-0xFE by walking its
// characters as convert_euc_line does. Every line that reaches the block
// converter is past the Shift JIS test, so a character is an EUC lead byte
// followed by an EUC trail byte, and any other byte stands alone.
void walk_word(const unsigned char* p, int next, unsigned trail_in,
               unsigned char* dst, WordPairs* w) {
  memcpy(dst, p, 64);
  uint64_t pairs = 0, drops = 0;
  unsigned trail_out = 0;
  unsigned i = 0;
  if (trail_in) {
    if (p[-1] != 0x8E) dst[0] = kJis.trail[p[-1] & 1][p[0]];
    i = 1;
  }
  while (i < 64) {
    const unsigned char a = p[i];
    const int b = i + 1 < 64 ? p[i + 1] : next;
    if (a >= 0x80 && is_euc_lead(a) && b >= 0 &&
        is_euc_trail(static_cast<unsigned char>(b))) {
      pairs |= bit(i);
      if (a == 0x8E) {
        drops |= bit(i);
      } else {
        dst[i] = kJis.lead[a];
        if (i + 1 < 64) dst[i + 1] = kJis.trail[a & 1][b];
      }
      if (i + 1 == 64) trail_out = 1;
      i += 2;
    } else {
      ++i;
    }
  }
  w->pairs = pairs;
  w->drops = drops;
  w->trail_out = trail_out;
}

// Drops the bytes of `drops` from the 64 bytes at dst, moving the rest down.
void compact(unsigned char* dst, uint64_t drops) {
  unsigned w = static_cast<unsigned>(__builtin_ctzll(drops));
  for (unsigned r = w; r < 64; ++r)
    if (!(drops & bit(r))) dst[w++] = dst[r];
}

// The converter of one instruction set: classify() gives the masks of the
// 64 bytes at p; equal() the bytes that are one value; convert() writes
// them to dst with the characters whose lead and trail bytes (all
// 0xA1-0xFE; p[-1] is readable, the lead of a first trail byte) the masks
// name converted; copy() writes them as they are; drop() takes the bytes
// of a mask (at least one) out of the 64 at dst, moving the rest down.
struct ScalarWords {
  static int count(uint64_t x) { return popcount(x); }
  static void classify(const unsigned char* p, WordMasks* m) {
    classify_scalar(p, m);
  }
  static void convert(const unsigned char* p, uint64_t leads, uint64_t trails,
                      unsigned char* dst) {
    memcpy(dst, p, 64);
    for (uint64_t l = leads; l; l &= l - 1) {
      unsigned i = static_cast<unsigned>(__builtin_ctzll(l));
      dst[i] = kJis.lead[p[i]];
    }
    for (uint64_t t = trails; t; t &= t - 1) {
      unsigned i = static_cast<unsigned>(__builtin_ctzll(t));
      dst[i] = kJis.trail[(p + i)[-1] & 1][p[i]];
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

#if defined(MORVELIN_X86) && defined(__SSE2__)

// The vector form of the table arithmetic, for lead a and trail b both
// 0xA1-0xFE, where nothing wraps (bytes, unsigned):
//   lead  = ((a - 0xA1) >> 1) + 0x81, plus 0x40 when that reaches 0xA0,
//           that is when (a - 0xA1) >> 1 is above 0x1E;
//   trail = b - 0x61 for odd a, plus 1 when that reaches 0x7F, that is
//           when b is 0xE0 or above ((b ^ 0x80) above 0x5F as a signed
//           byte); b - 0x02 for even a.
// The lanes at places that are neither lead nor trail keep their byte.

// Byte lanes from the low 16 bits of `bits`: 0xFF where the bit is set.
inline __m128i lanes16(uint64_t bits) {
  const uint64_t spread = UINT64_C(0x0101010101010101);
  const __m128i x = _mm_set_epi64x(
      static_cast<long long>(((bits >> 8) & 0xFF) * spread),
      static_cast<long long>((bits & 0xFF) * spread));
  const __m128i select = _mm_set1_epi64x(
      static_cast<long long>(UINT64_C(0x8040201008040201)));
  return _mm_cmpeq_epi8(_mm_and_si128(x, select), select);
}

inline __m128i convert16(__m128i v, __m128i before, __m128i lead_lanes,
                         __m128i trail_lanes) {
  const __m128i half = _mm_and_si128(
      _mm_srli_epi16(_mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(0xA1))), 1),
      _mm_set1_epi8(0x7F));
  __m128i lead = _mm_add_epi8(half, _mm_set1_epi8(static_cast<char>(0x81)));
  lead = _mm_add_epi8(lead, _mm_and_si128(_mm_cmpgt_epi8(half, _mm_set1_epi8(0x1E)),
                                          _mm_set1_epi8(0x40)));
  __m128i odd = _mm_sub_epi8(v, _mm_set1_epi8(0x61));
  odd = _mm_sub_epi8(
      odd, _mm_cmpgt_epi8(_mm_xor_si128(v, _mm_set1_epi8(static_cast<char>(0x80))),
                          _mm_set1_epi8(0x5F)));
  const __m128i even = _mm_sub_epi8(v, _mm_set1_epi8(0x02));
  const __m128i odd_lead = _mm_cmpeq_epi8(
      _mm_and_si128(before, _mm_set1_epi8(1)), _mm_set1_epi8(1));
  const __m128i trail = _mm_or_si128(_mm_and_si128(odd_lead, odd),
                                     _mm_andnot_si128(odd_lead, even));
  __m128i r = _mm_or_si128(_mm_and_si128(trail_lanes, trail),
                           _mm_andnot_si128(trail_lanes, v));
  return _mm_or_si128(_mm_and_si128(lead_lanes, lead),
                      _mm_andnot_si128(lead_lanes, r));
}

inline uint64_t mask16(__m128i lanes) {
  return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(lanes)));
}

struct Sse2Words {
  static int count(uint64_t x) { return popcount(x); }
  static void classify(const unsigned char* p, WordMasks* m) {
    m->lf = m->cr = m->stop = m->high = m->kanji = 0;
    for (unsigned k = 0; k < 4; ++k) {
      const __m128i x =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      // Below 0x20 when min(x, 0x1F) == x; signed, 0xA1-0xFE is -0x5F..-0x02.
      const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(0x1F)), x);
      const __m128i lf = _mm_cmpeq_epi8(x, _mm_set1_epi8(0x0A));
      const __m128i cr = _mm_cmpeq_epi8(x, _mm_set1_epi8(0x0D));
      const __m128i tab = _mm_cmpeq_epi8(x, _mm_set1_epi8(0x09));
      __m128i stop = _mm_andnot_si128(_mm_or_si128(_mm_or_si128(lf, cr), tab), low);
      stop = _mm_or_si128(stop, _mm_cmpeq_epi8(x, _mm_set1_epi8(0x7F)));
      stop = _mm_or_si128(stop, _mm_cmpeq_epi8(x, _mm_set1_epi8(-1)));
      const __m128i kanji =
          _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(-0x60)),
                        _mm_cmplt_epi8(x, _mm_set1_epi8(-0x01)));
      const unsigned shift = 16 * k;
      m->lf |= mask16(lf) << shift;
      m->cr |= mask16(cr) << shift;
      m->stop |= mask16(stop) << shift;
      m->high |= mask16(x) << shift;
      m->kanji |= mask16(kanji) << shift;
    }
  }
  static void convert(const unsigned char* p, uint64_t leads, uint64_t trails,
                      unsigned char* dst) {
    for (unsigned k = 0; k < 4; ++k) {
      __m128i out = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      if ((leads | trails) >> (16 * k) & 0xFFFF) {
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
    for (unsigned k = 0; k < 4; ++k)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16 * k),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k)));
  }
  // SSE2 has no byte shuffle.
  static void drop(unsigned char* dst, uint64_t drops) { compact(dst, drops); }
};

// The same arithmetic on 32-byte lanes. Every processor with AVX2 also
// counts bits and finds set bits in one instruction (POPCNT, BMI1, BMI2),
// which the bit masks of the words use.
#define MORVELIN_AVX2 __attribute__((target("avx2,popcnt,bmi,bmi2")))

// Byte lanes from the low 32 bits of `bits`: 0xFF where the bit is set.
// Byte k of the bits goes to the eight lanes 8k to 8k + 7, where each lane
// keeps its own bit.
MORVELIN_AVX2 inline __m256i lanes32(uint64_t bits) {
  const __m256i spread = _mm256_shuffle_epi8(
      _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>(bits))),
      _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1,
                       2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3));
  const __m256i select = _mm256_set1_epi64x(
      static_cast<long long>(UINT64_C(0x8040201008040201)));
  return _mm256_cmpeq_epi8(_mm256_and_si256(spread, select), select);
}

// The arithmetic above in fewer steps: (a - 0xA1) >> 1 + 0x81 is
// (a + 0x61) >> 1, which the rounding average of a and 0x60 gives without
// overflow; (a - 0xA1) >> 1 is above 0x1E when a is 0xDF or above, and b
// is 0xE0 or above, as signed bytes both above -0x22 and -0x21 for high
// bytes. The lead's parity is bit 0 of `before`, which a 16-bit shift by
// seven moves into the sign bit that the blend reads.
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

MORVELIN_AVX2 inline uint64_t mask32(__m256i lanes) {
  return static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(lanes)));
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

struct Avx2Words {
  MORVELIN_AVX2 static int count(uint64_t x) { return __builtin_popcountll(x); }
  MORVELIN_AVX2 static void classify(const unsigned char* p, WordMasks* m) {
    m->lf = m->cr = m->stop = m->high = m->kanji = 0;
    for (unsigned k = 0; k < 2; ++k) {
      const __m256i x =
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
      const __m256i low =
          _mm256_cmpeq_epi8(_mm256_min_epu8(x, _mm256_set1_epi8(0x1F)), x);
      const __m256i lf = _mm256_cmpeq_epi8(x, _mm256_set1_epi8(0x0A));
      const __m256i cr = _mm256_cmpeq_epi8(x, _mm256_set1_epi8(0x0D));
      const __m256i tab = _mm256_cmpeq_epi8(x, _mm256_set1_epi8(0x09));
      __m256i stop =
          _mm256_andnot_si256(_mm256_or_si256(_mm256_or_si256(lf, cr), tab), low);
      stop = _mm256_or_si256(stop, _mm256_cmpeq_epi8(x, _mm256_set1_epi8(0x7F)));
      stop = _mm256_or_si256(stop, _mm256_cmpeq_epi8(x, _mm256_set1_epi8(-1)));
      const __m256i kanji =
          _mm256_and_si256(_mm256_cmpgt_epi8(x, _mm256_set1_epi8(-0x60)),
                           _mm256_cmpgt_epi8(_mm256_set1_epi8(-0x01), x));
      const unsigned shift = 32 * k;
      m->lf |= mask32(lf) << shift;
      m->cr |= mask32(cr) << shift;
      m->stop |= mask32(stop) << shift;
      m->high |= mask32(x) << shift;
      m->kanji |= mask32(kanji) << shift;
    }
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

#endif

// The block converter on the words of W. It is inlined whole into one
// function per instruction set, so that nothing in it is a call.
template <class W>
inline BlockDone block_loop(const unsigned char* in, size_t size,
                            unsigned char* out, const BlockLimits& limits,
                            LineCount* count) {
  BlockDone done = {0, 0, BLOCK_UNFINISHED};
  // Only the bytes up to the last line feed can hold whole lines.
  size_t end = size;
  while (end > 0 && in[end - 1] != 0x0A) --end;
  if (end == 0) return done;

  size_t line_start = 0;  // where the current line begins
  size_t written = 0;     // output bytes of the words so far
  // What the current line holds in the words before this one.
  uint64_t line_stops = 0, line_high = 0, line_pairs = 0;
  unsigned trail = 0;     // the word's first byte ends a character
  unsigned cr_before = 0;  // the previous word ended in a CR before an LF
  unsigned char edge[1 + 64];
  size_t by_word_until = 0;  // the words before this go one at a time
  // Lines with high bytes are taken only once the file is settled as EUC:
  // past the Shift JIS test and no longer possibly UTF-8. Neither changes
  // here, as such lines are left to the line-by-line path until then.
  const int high_settled = count->euc_seen && !count->utf8.well_formed;
  for (size_t base = 0; base < end;) {
    // A run of whole words after the first is looked over first: when none
    // of it needs a word-by-word look (no byte that stops, no high byte but
    // 0xA1-0xFE, one newline kind that the check takes, lines that cannot
    // be too long, no Shift JIS test or UTF-8 evidence pending), it is
    // converted and counted without a branch per word.
    if (base >= by_word_until && base > 0 && end - base >= 64) {
      const size_t words =
          (end - base) / 64 < kRunWords ? (end - base) / 64 : kRunWords;
      const size_t run_end = base + 64 * words;
      uint64_t lfs[kRunWords], highs[kRunWords + 1];
      uint64_t unusual = line_stops, run_high = 0, crs = 0;
      // Bits where a line feed and a CR right before it disagree: none are
      // set when every line of the run ends in CR LF.
      uint64_t cr_lf_mismatch = 0;
      uint64_t cr_last = cr_before;
      for (size_t k = 0; k < words; ++k) {
        WordMasks m;
        W::classify(in + base + 64 * k, &m);
        lfs[k] = m.lf;
        highs[k] = m.high;
        unusual |= m.stop | (m.high & ~m.kanji);
        run_high |= m.high;
        crs |= m.cr;
        cr_lf_mismatch |= m.lf ^ ((m.cr << 1) | cr_last);
        cr_last = m.cr >> 63;
      }
      // A CR that ends the run is a newline byte only before a line feed.
      cr_lf_mismatch |=
          cr_last & static_cast<uint64_t>(run_end == end || in[run_end] != 0x0A);
      const int kind = crs == 0 && cr_before == 0 ? NL_LF
                       : cr_lf_mismatch == 0     ? NL_CRLF
                                                 : -1;
      if (!unusual && kind >= 0 &&
          (!limits.newline_check || count->remembered == -1 ||
           count->remembered == kind) &&
          run_end - line_start < limits.line_buffer_size &&
          (high_settled || !(line_high | run_high))) {
        // Every high byte is a lead and a trail byte of EUC here, so the
        // next word's first byte ends a character when it is high; after
        // the run, when it can be a trail byte: highs[words] says that.
        const size_t dropped = base - written;
        uint64_t any_lf = 0;
        highs[words] = run_end < end && is_euc_trail(in[run_end]);
        // The first byte of the run ends a character that is converted,
        // unless that is a half-width katakana; later words follow words
        // of the run, which hold no 0x8E.
        unsigned trail_converts = trail && in[base - 1] != 0x8E;
        // A run of ASCII is its own output, and a line that it ends had a
        // converted character only in the words before it.
        if (!run_high) {
          memcpy(out + written, in + base, run_end - base);
          for (size_t k = 0; k < words; ++k) {
            const uint64_t lf = lfs[k];
            count->line_number += static_cast<uint32_t>(W::count(lf));
            line_start = lf ? base + 64 * k + 64 -
                                  static_cast<unsigned>(__builtin_clzll(lf))
                            : line_start;
            any_lf |= lf;
          }
          if (any_lf && line_pairs) ++count->converted;
          if (any_lf) line_pairs = 0;
        }
        for (size_t k = 0; run_high && k < words; ++k) {
          const size_t at = base + 64 * k;
          const unsigned char* p = in + at;
          const uint64_t lf = lfs[k];
          const uint64_t pairs = kanji_firsts(highs[k], trail, highs[k + 1] & 1);
          W::convert(p, pairs, (pairs << 1) | trail_converts, out + at - dropped);
          trail = static_cast<unsigned>(pairs >> 63);
          trail_converts = trail;
          count->line_number += static_cast<uint32_t>(W::count(lf));
          count->converted +=
              W::count(converted_line_ends(lf, pairs, line_pairs != 0));
          // What the line after the last line feed holds so far.
          const uint64_t through_last_lf =
              lf ? ~UINT64_C(0) >> __builtin_clzll(lf) : 0;
          line_pairs = (lf ? 0 : line_pairs) | (pairs & ~through_last_lf);
          line_start = lf ? at + 64 - static_cast<unsigned>(__builtin_clzll(lf))
                          : line_start;
          any_lf |= lf;
        }
        if (any_lf) {
          count->remembered = kind;
          done.taken = line_start;
          done.written = line_start - dropped;
        }
        cr_before = static_cast<unsigned>(cr_last);
        written += run_end - base;
        base = run_end;
        continue;
      }
      by_word_until = run_end;
    }
    // The first and the last word are copied, so that the byte before a
    // word and all its 64 bytes can be read; spaces fill the last one.
    const size_t length = end - base < 64 ? end - base : 64;
    const unsigned char* p = in + base;
    if (base == 0 || length < 64) {
      edge[0] = base > 0 ? in[base - 1] : 0;
      memcpy(edge + 1, in + base, length);
      memset(edge + 1 + length, ' ', 64 - length);
      p = edge + 1;
    }
    const int next = base + 64 < end ? in[base + 64] : -1;
    unsigned char* dst = out + written;
    WordMasks m;
    W::classify(p, &m);
    WordPairs w;
    if (!m.high) {
      W::copy(p, dst);
      w.pairs = w.drops = 0;
      w.trail_out = 0;
    } else if (!(m.high & ~m.kanji)) {
      // A first byte that ends a half-width katakana stays as it is.
      w.pairs = kanji_pairs(m.high, trail, next);
      w.drops = 0;
      w.trail_out = static_cast<unsigned>(w.pairs >> 63);
      W::convert(p, w.pairs,
                 (w.pairs << 1) | (trail && p[-1] != 0x8E ? 1u : 0u), dst);
    } else {
      const uint64_t shifts = W::equal(p, 0x8E);
      if (!(m.high & ~m.kanji & ~shifts)) {
        kana_pairs(m.kanji, shifts, trail, next, &w);
        const uint64_t leads = w.pairs & ~w.drops;
        W::convert(p, leads, (leads << 1) | (trail && p[-1] != 0x8E ? 1u : 0u),
                   dst);
        if (w.drops) W::drop(dst, w.drops);
      } else {
        walk_word(p, next, trail, dst, &w);
        if (w.drops) compact(dst, w.drops);
        // 0x8F is no EUC trail byte, so each one starts a character: a
        // three-byte one, which refuses the file on the line-by-line path.
        // Only a word with other high bytes than these can hold it.
        m.stop |= W::equal(p, 0x8F);
      }
    }
    trail = w.trail_out;

    // A CR is a newline byte only right before an LF; any other CR ends the
    // line as a newline of its own, which the line-by-line path takes.
    const uint64_t cr_lf =
        m.cr & ((m.lf >> 1) | (static_cast<uint64_t>(next == 0x0A) << 63));
    const uint64_t stops = m.stop | (m.cr & ~cr_lf);
    unsigned from = line_start > base ? static_cast<unsigned>(line_start - base) : 0;
    if (m.lf) {
      // The usual word: nothing stops the lines that end in it, all its
      // newlines are of one kind that the check takes, none of its lines
      // can be too long (the first began at line_start, the others in the
      // word), and no high byte waits for the Shift JIS test or the UTF-8
      // evidence. Its lines are then counted by masks: a line had a
      // character converted when a first byte lies between its start and
      // its line feed, which filling the first bytes up to the next line
      // feed shows.
      const uint64_t crlf_ends = m.lf & ((cr_lf << 1) | cr_before);
      const int kind = crlf_ends ? NL_CRLF : NL_LF;
      if (!(line_stops | stops) && (crlf_ends == 0 || crlf_ends == m.lf) &&
          (!limits.newline_check || count->remembered == -1 ||
           count->remembered == kind) &&
          base + 64 - line_start < limits.line_buffer_size &&
          (high_settled || !(line_high | m.high))) {
        const unsigned last = 63 - static_cast<unsigned>(__builtin_clzll(m.lf));
        count->line_number += static_cast<uint32_t>(W::count(m.lf));
        count->remembered = kind;
        count->converted +=
            W::count(converted_line_ends(m.lf, w.pairs, line_pairs != 0));
        line_start = base + last + 1;
        done.taken = line_start;
        done.written =
            written + last + 1 - W::count(w.drops & bits_between(0, last + 1));
        line_stops = line_high = line_pairs = 0;
        from = last + 1;
      } else {
        for (uint64_t lfs = m.lf; lfs; lfs &= lfs - 1) {
          const unsigned e = static_cast<unsigned>(__builtin_ctzll(lfs));
          const uint64_t range = bits_between(from, e);
          const unsigned crlf = e > 0 ? static_cast<unsigned>(cr_lf >> (e - 1)) & 1
                                      : cr_before;
          const size_t line_length = base + e - line_start - crlf;
          const int line_kind = crlf ? NL_CRLF : NL_LF;
          const int refused =
              (line_stops | (stops & range)) != 0 ||
              line_length >= limits.line_buffer_size ||
              (limits.newline_check && count->remembered != -1 &&
               line_kind != count->remembered) ||
              (!high_settled && (line_high | (m.high & range)) != 0);
          if (refused) {
            done.stop = BLOCK_NEEDS_LINE;
            return done;
          }
          ++count->line_number;
          count->remembered = line_kind;
          if ((line_pairs | (w.pairs & range)) != 0) ++count->converted;
          line_start = base + e + 1;
          done.taken = line_start;
          done.written =
              written + e + 1 - W::count(w.drops & bits_between(0, e + 1));
          line_stops = line_high = line_pairs = 0;
          from = e + 1;
        }
      }
    }
    const uint64_t rest = bits_between(from, 64);
    line_stops |= stops & rest;
    line_high |= m.high & rest;
    line_pairs |= w.pairs & rest;
    cr_before = static_cast<unsigned>(cr_lf >> 63);
    written += length - W::count(w.drops);
    base += 64;
  }
  return done;
}

typedef BlockDone (*BlockConverter)(const unsigned char* in, size_t size,
                                    unsigned char* out,
                                    const BlockLimits& limits,
                                    LineCount* count);

__attribute__((flatten)) BlockDone block_scalar(
    const unsigned char* in, size_t size, unsigned char* out,
    const BlockLimits& limits, LineCount* count) {
  return block_loop<ScalarWords>(in, size, out, limits, count);
}

#if defined(MORVELIN_X86) && defined(__SSE2__)
__attribute__((flatten)) BlockDone block_sse2(
    const unsigned char* in, size_t size, unsigned char* out,
    const BlockLimits& limits, LineCount* count) {
  return block_loop<Sse2Words>(in, size, out, limits, count);
}

MORVELIN_AVX2 __attribute__((flatten)) BlockDone block_avx2(
    const unsigned char* in, size_t size, unsigned char* out,
    const BlockLimits& limits, LineCount* count) {
  return block_loop<Avx2Words>(in, size, out, limits, count);
}
#endif

#if defined(MORVELIN_X86) && defined(__SSE2__)
// 1 when this processor runs the instructions of block_avx2.
int avx2_runs() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
         __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
}
#endif

struct ConverterChoice {
  const char* kind;
  BlockConverter convert;
};

// The fastest converter this machine runs: AVX2 where the processor has
// it, SSE2 on every other x86 build that has it, bytes one by one else.
ConverterChoice best_converter() {
#if defined(MORVELIN_X86) && defined(__SSE2__)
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
#if defined(MORVELIN_X86) && defined(__SSE2__)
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
