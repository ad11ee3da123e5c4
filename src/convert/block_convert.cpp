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

// What a word is made of, and what its conversion did.
struct WordMasks {
  uint64_t lf;       // 0x0A
  uint64_t cr;       // 0x0D
  uint64_t stop;     // below 0x20 but tab, LF and CR; 0x7F; 0xFF
  uint64_t high;     // 0x80 and above
  uint64_t kanji;    // 0xA1-0xFE: both a lead and a trail byte of EUC
  uint64_t pairs;    // the first byte of each converted character
  uint64_t drops;    // the single-shift bytes 0x8E that are dropped
  unsigned trail_out;  // 1: the next word's first byte ends a character
};

// A word converter: reads the 64 bytes at p (p[-1] is readable too: the
// lead byte of a character that `trail_in` says began there), `next` the
// byte after them or -1, and writes the 64 converted bytes, 0x8E bytes
// still in place, to dst.
typedef void (*WordKernel)(const unsigned char* p, int next, unsigned trail_in,
                           unsigned char* dst, WordMasks* m);

inline uint64_t bit(unsigned i) { return UINT64_C(1) << i; }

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
// byte after the word: `next`) is a byte on its own.
inline uint64_t kanji_pairs(uint64_t high, unsigned trail_in, int next) {
  const uint64_t h = high & ~static_cast<uint64_t>(trail_in);
  const uint64_t starts = h & ~(h << 1);
  const uint64_t even_runs = h & ~(h + (starts & kEvenBits));
  const uint64_t firsts = (even_runs & kEvenBits) | (h & ~even_runs & ~kEvenBits);
  const uint64_t next_trail = next >= 0 && is_euc_trail(static_cast<unsigned char>(next));
  return firsts & ((h >> 1) | (next_trail << 63));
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
               unsigned char* dst, WordMasks* m) {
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
  m->pairs = pairs;
  m->drops = drops;
  m->trail_out = trail_out;
}

// The characters of a word whose high bytes are all 0xA1-0xFE, or that has
// no high byte at all; a word with others goes to walk_word. Sets pairs,
// drops and trail_out; returns 0 when walk_word is needed.
inline int kanji_word(const unsigned char* p, int next, unsigned trail_in,
                      WordMasks* m, uint64_t* leads, uint64_t* trails) {
  if (m->high & ~m->kanji) return 0;
  m->drops = 0;
  m->pairs = kanji_pairs(m->high, trail_in, next);
  m->trail_out = static_cast<unsigned>(m->pairs >> 63);
  *leads = m->pairs;
  // A first byte that ends a half-width katakana stays as it is.
  *trails = (m->pairs << 1) | (trail_in && p[-1] != 0x8E ? 1u : 0u);
  return 1;
}

void kernel_scalar(const unsigned char* p, int next, unsigned trail_in,
                   unsigned char* dst, WordMasks* m) {
  classify_scalar(p, m);
  uint64_t leads, trails;
  if (!kanji_word(p, next, trail_in, m, &leads, &trails)) {
    walk_word(p, next, trail_in, dst, m);
    return;
  }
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

void kernel_sse2(const unsigned char* p, int next, unsigned trail_in,
                 unsigned char* dst, WordMasks* m) {
  __m128i v[4];
  m->lf = m->cr = m->stop = m->high = m->kanji = 0;
  for (unsigned k = 0; k < 4; ++k) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    v[k] = x;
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
  uint64_t leads, trails;
  if (!kanji_word(p, next, trail_in, m, &leads, &trails)) {
    walk_word(p, next, trail_in, dst, m);
    return;
  }
  for (unsigned k = 0; k < 4; ++k) {
    __m128i out = v[k];
    if ((leads | trails) >> (16 * k) & 0xFFFF) {
      const __m128i before =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k - 1));
      out = convert16(v[k], before, lanes16(leads >> (16 * k)),
                      lanes16(trails >> (16 * k)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16 * k), out);
  }
}

// The same arithmetic on 32-byte lanes.
#define MORVELIN_AVX2 __attribute__((target("avx2")))

MORVELIN_AVX2 inline __m256i lanes32(uint64_t bits) {
  const uint64_t spread = UINT64_C(0x0101010101010101);
  const __m256i x = _mm256_set_epi64x(
      static_cast<long long>(((bits >> 24) & 0xFF) * spread),
      static_cast<long long>(((bits >> 16) & 0xFF) * spread),
      static_cast<long long>(((bits >> 8) & 0xFF) * spread),
      static_cast<long long>((bits & 0xFF) * spread));
  const __m256i select = _mm256_set1_epi64x(
      static_cast<long long>(UINT64_C(0x8040201008040201)));
  return _mm256_cmpeq_epi8(_mm256_and_si256(x, select), select);
}

MORVELIN_AVX2 inline __m256i convert32(__m256i v, __m256i before,
                                       __m256i lead_lanes,
                                       __m256i trail_lanes) {
  const __m256i half = _mm256_and_si256(
      _mm256_srli_epi16(
          _mm256_sub_epi8(v, _mm256_set1_epi8(static_cast<char>(0xA1))), 1),
      _mm256_set1_epi8(0x7F));
  __m256i lead = _mm256_add_epi8(half, _mm256_set1_epi8(static_cast<char>(0x81)));
  lead = _mm256_add_epi8(
      lead, _mm256_and_si256(_mm256_cmpgt_epi8(half, _mm256_set1_epi8(0x1E)),
                             _mm256_set1_epi8(0x40)));
  __m256i odd = _mm256_sub_epi8(v, _mm256_set1_epi8(0x61));
  odd = _mm256_sub_epi8(
      odd, _mm256_cmpgt_epi8(
               _mm256_xor_si256(v, _mm256_set1_epi8(static_cast<char>(0x80))),
               _mm256_set1_epi8(0x5F)));
  const __m256i even = _mm256_sub_epi8(v, _mm256_set1_epi8(0x02));
  const __m256i odd_lead = _mm256_cmpeq_epi8(
      _mm256_and_si256(before, _mm256_set1_epi8(1)), _mm256_set1_epi8(1));
  const __m256i trail = _mm256_blendv_epi8(even, odd, odd_lead);
  const __m256i r = _mm256_blendv_epi8(v, trail, trail_lanes);
  return _mm256_blendv_epi8(r, lead, lead_lanes);
}

MORVELIN_AVX2 inline uint64_t mask32(__m256i lanes) {
  return static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(lanes)));
}

MORVELIN_AVX2 void kernel_avx2(const unsigned char* p, int next,
                               unsigned trail_in, unsigned char* dst,
                               WordMasks* m) {
  __m256i v[2];
  m->lf = m->cr = m->stop = m->high = m->kanji = 0;
  for (unsigned k = 0; k < 2; ++k) {
    const __m256i x =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
    v[k] = x;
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
  uint64_t leads, trails;
  if (!kanji_word(p, next, trail_in, m, &leads, &trails)) {
    walk_word(p, next, trail_in, dst, m);
    return;
  }
  for (unsigned k = 0; k < 2; ++k) {
    __m256i out = v[k];
    if ((leads | trails) >> (32 * k) & 0xFFFFFFFFu) {
      const __m256i before =
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k - 1));
      out = convert32(v[k], before, lanes32(leads >> (32 * k)),
                      lanes32(trails >> (32 * k)));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 32 * k), out);
  }
}

#endif

struct KernelChoice {
  const char* kind;
  WordKernel kernel;
};

// The fastest converter this machine runs: AVX2 where the processor has
// it, SSE2 on every other x86 build that has it, bytes one by one else.
KernelChoice best_kernel() {
#if defined(MORVELIN_X86) && defined(__SSE2__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return {"avx2", kernel_avx2};
  return {"sse2", kernel_sse2};
#else
  return {"scalar", kernel_scalar};
#endif
}

KernelChoice& chosen() {
  static KernelChoice choice = best_kernel();
  return choice;
}

// Drops the bytes of `drops` from the 64 bytes at dst, moving the rest down.
void compact(unsigned char* dst, uint64_t drops) {
  unsigned w = static_cast<unsigned>(__builtin_ctzll(drops));
  for (unsigned r = w; r < 64; ++r)
    if (!(drops & bit(r))) dst[w++] = dst[r];
}

}  // namespace

const char* block_converter_kind() { return chosen().kind; }

int choose_block_converter(const char* kind) {
  if (strcmp(kind, "scalar") == 0) {
    chosen() = {"scalar", kernel_scalar};
    return 1;
  }
#if defined(MORVELIN_X86) && defined(__SSE2__)
  if (strcmp(kind, "sse2") == 0) {
    chosen() = {"sse2", kernel_sse2};
    return 1;
  }
  if (strcmp(kind, "avx2") == 0 && __builtin_cpu_supports("avx2")) {
    chosen() = {"avx2", kernel_avx2};
    return 1;
  }
#endif
  return 0;
}

BlockDone convert_block(const unsigned char* in, size_t size,
                        unsigned char* out, const BlockLimits& limits,
                        LineCount* count) {
  BlockDone done = {0, 0, BLOCK_UNFINISHED};
  // Only the bytes up to the last line feed can hold whole lines.
  size_t end = size;
  while (end > 0 && in[end - 1] != 0x0A) --end;
  if (end == 0) return done;

  const WordKernel kernel = chosen().kernel;
  size_t line_start = 0;  // where the current line begins
  size_t written = 0;     // output bytes of the words so far
  // What the current line holds in the words before this one.
  uint64_t line_stops = 0, line_high = 0, line_pairs = 0;
  unsigned trail = 0;     // the word's first byte ends a character
  unsigned cr_before = 0;  // the previous word ended in a CR before an LF
  unsigned char edge[1 + 64];
  for (size_t base = 0; base < end; base += 64) {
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
    WordMasks m;
    kernel(p, next, trail, out + written, &m);
    trail = m.trail_out;
    if (m.drops) compact(out + written, m.drops);

    // A CR is a newline byte only right before an LF; any other CR ends the
    // line as a newline of its own, which the line-by-line path takes.
    const uint64_t cr_lf =
        m.cr & ((m.lf >> 1) | (static_cast<uint64_t>(next == 0x0A) << 63));
    const uint64_t stops = m.stop | (m.cr & ~cr_lf);
    unsigned from = line_start > base ? static_cast<unsigned>(line_start - base) : 0;
    for (uint64_t lfs = m.lf; lfs; lfs &= lfs - 1) {
      const unsigned e = static_cast<unsigned>(__builtin_ctzll(lfs));
      const uint64_t range = bits_between(from, e);
      const unsigned crlf = e > 0 ? static_cast<unsigned>(cr_lf >> (e - 1)) & 1
                                  : cr_before;
      const size_t line_length = base + e - line_start - crlf;
      const int kind = crlf ? NL_CRLF : NL_LF;
      const int refused =
          (line_stops | (stops & range)) != 0 ||
          line_length >= limits.line_buffer_size ||
          (limits.newline_check && count->remembered != -1 &&
           kind != count->remembered) ||
          (!count->euc_seen && (line_high | (m.high & range)) != 0);
      if (refused) {
        done.stop = BLOCK_NEEDS_LINE;
        return done;
      }
      ++count->line_number;
      count->remembered = kind;
      if ((line_pairs | (m.pairs & range)) != 0) ++count->converted;
      line_start = base + e + 1;
      done.taken = line_start;
      done.written = written + e + 1 - popcount(m.drops & bits_between(0, e + 1));
      line_stops = line_high = line_pairs = 0;
      from = e + 1;
    }
    const uint64_t rest = bits_between(from, 64);
    line_stops |= stops & rest;
    line_high |= m.high & rest;
    line_pairs |= m.pairs & rest;
    cr_before = static_cast<unsigned>(cr_lf >> 63);
    written += length - popcount(m.drops);
  }
  return done;
}
