// The block converter of each instruction set, for the dispatch in
// block_convert.cpp; each converts as ConvertBlock says (block_convert.h).

#ifndef MORVELIN_CONVERT_BLOCK_BACKENDS_H_
#define MORVELIN_CONVERT_BLOCK_BACKENDS_H_

#include <stddef.h>

#include "convert/block_convert.h"

/// Bytes one by one, on every machine (block_scalar.cpp).
BlockDone block_scalar(const unsigned char* in, size_t size, unsigned char* out,
                       const BlockLimits& limits, FileFindings* findings);

// The x86 converters below are built where SSE2 is: on every x86-64
// build, and on 32-bit builds for processors that have it.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__)
#define MORVELIN_X86_CONVERTERS 1
#endif

/// Sixteen bytes a step, on x86 builds with SSE2 (block_sse2.cpp).
BlockDone block_sse2(const unsigned char* in, size_t size, unsigned char* out,
                     const BlockLimits& limits, FileFindings* findings);

/// Thirty-two bytes a step (block_avx2.cpp), on x86 builds with SSE2 and
/// where avx2_runs().
BlockDone block_avx2(const unsigned char* in, size_t size, unsigned char* out,
                     const BlockLimits& limits, FileFindings* findings);

/// True when this processor runs the instructions of block_avx2.
bool avx2_runs();

#endif  // MORVELIN_CONVERT_BLOCK_BACKENDS_H_
