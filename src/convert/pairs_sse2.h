// The EUC pairs of sixteen bytes converted on the byte lanes of an SSE2
// register: the one vector form of the arithmetic of jis_tables.h for SSE2,
// which the block converter and the line converter share.

#ifndef MORVELIN_CONVERT_PAIRS_SSE2_H_
#define MORVELIN_CONVERT_PAIRS_SSE2_H_

#if defined(__SSE2__)

#include <emmintrin.h>
#include <stdint.h>

/// Byte lanes from the low 16 bits of `bits`: 0xFF where the bit is set.
inline __m128i lanes16(uint64_t bits) {
  const uint64_t spread = UINT64_C(0x0101010101010101);
  const __m128i x =
      _mm_set_epi64x(static_cast<long long>(((bits >> 8) & 0xFF) * spread),
                     static_cast<long long>((bits & 0xFF) * spread));
  const __m128i select =
      _mm_set1_epi64x(static_cast<long long>(UINT64_C(0x8040201008040201)));
  return _mm_cmpeq_epi8(_mm_and_si128(x, select), select);
}

/// The bytes `v` with the lanes of `lead_lanes` converted as lead bytes and
/// those of `trail_lanes` as trail bytes, each trail after the lead byte in
/// the same lane of `before`; every converted byte is 0xA1-0xFE, and the
/// other lanes keep their byte. The arithmetic is that of jis_tables.h,
/// where for these bytes row - 0x21 is a - 0xA1, cell + 0x1F is b - 0x61
/// and cell + 0x7E is b - 0x02; the lead takes its 0x40 when
/// (a - 0xA1) >> 1 is above 0x1E, the odd row's trail its one more when b
/// is 0xE0 or above ((b ^ 0x80) above 0x5F as a signed byte).
inline __m128i convert16(__m128i v, __m128i before, __m128i lead_lanes,
                         __m128i trail_lanes) {
  const __m128i half = _mm_and_si128(
      _mm_srli_epi16(_mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(0xA1))),
                     1),
      _mm_set1_epi8(0x7F));
  __m128i lead = _mm_add_epi8(half, _mm_set1_epi8(static_cast<char>(0x81)));
  lead = _mm_add_epi8(lead,
                      _mm_and_si128(_mm_cmpgt_epi8(half, _mm_set1_epi8(0x1E)),
                                    _mm_set1_epi8(0x40)));
  __m128i odd = _mm_sub_epi8(v, _mm_set1_epi8(0x61));
  odd = _mm_sub_epi8(
      odd,
      _mm_cmpgt_epi8(_mm_xor_si128(v, _mm_set1_epi8(static_cast<char>(0x80))),
                     _mm_set1_epi8(0x5F)));
  const __m128i even = _mm_sub_epi8(v, _mm_set1_epi8(0x02));
  const __m128i odd_lead =
      _mm_cmpeq_epi8(_mm_and_si128(before, _mm_set1_epi8(1)), _mm_set1_epi8(1));
  const __m128i trail = _mm_or_si128(_mm_and_si128(odd_lead, odd),
                                     _mm_andnot_si128(odd_lead, even));
  __m128i r = _mm_or_si128(_mm_and_si128(trail_lanes, trail),
                           _mm_andnot_si128(trail_lanes, v));
  return _mm_or_si128(_mm_and_si128(lead_lanes, lead),
                      _mm_andnot_si128(lead_lanes, r));
}

/// The eight pairs `v`, every byte 0xA1-0xFE, leads at the even places,
/// converted.
inline __m128i convert_eight_pairs(__m128i v) {
  return convert16(v, _mm_slli_si128(v, 1), _mm_set1_epi16(0x00FF),
                   _mm_set1_epi16(static_cast<short>(0xFF00)));
}

#endif

#endif  // MORVELIN_CONVERT_PAIRS_SSE2_H_
