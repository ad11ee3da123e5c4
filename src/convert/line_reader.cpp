#include "convert/line_reader.h"

#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/byte_class.h"

namespace {

// What a byte means to a reader. Every byte is looked up once, so the loop
// over a large file does one table load and one branch for a text byte.
enum ByteRole : unsigned char {
  ROLE_TEXT = 0,
  ROLE_LF,
  ROLE_CR,
  ROLE_EOF_MARK,  // 0x1A: the end of the file when it is the last byte
  ROLE_BINARY,    // only in the checked reader's table
};

struct RoleTable {
  unsigned char role[256];
};

constexpr RoleTable make_roles(bool checked) {
  RoleTable table{};
  for (unsigned b = 0; b < 256; ++b) {
    unsigned char role = ROLE_TEXT;
    if (b == 0x0A)
      role = ROLE_LF;
    else if (b == 0x0D)
      role = ROLE_CR;
    else if (b == 0x1A)
      role = ROLE_EOF_MARK;
    else if (checked && is_binary_byte(static_cast<unsigned char>(b)))
      role = ROLE_BINARY;
    table.role[b] = role;
  }
  return table;
}

constexpr RoleTable kPlainRoles = make_roles(false);
constexpr RoleTable kCheckedRoles = make_roles(true);

// The number of bytes at the start of `p` (`n` bytes) that are plain text to
// the reader. Every special byte is below 0x20, or (for the checked reader)
// 0x7F or 0xFF, so a block of bytes is let through at once when it has none
// of those; otherwise the scan goes to the first of them, which may still be
// text (a tab, say).
#if defined(__SSE2__)
// Sixteen bytes at a time, as a bit mask of the bytes that may be special:
// v >= 0x20 exactly when max(v, 0x20) == v.
template <bool checked>
inline unsigned may_be_special(const unsigned char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i ordinary = _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(0x20)), v);
  if (checked) {
    ordinary =
        _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)), ordinary);
    ordinary = _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(-1)), ordinary);
  }
  return ~static_cast<unsigned>(_mm_movemask_epi8(ordinary)) & 0xFFFFu;
}
const size_t kTextBlock = 16;
#else
// Eight bytes at a time, in a 64-bit word x, with ones = 0x0101...01:
//   some byte below k (k <= 0x80):  (x - ones * k) & ~x & 0x8080...80
//   some byte equal to 0:           (x - ones) & ~x & 0x8080...80
// These are exact for the word as a whole, not for each byte, so the mask
// marks the whole word and the scan starts at its first byte.
template <bool checked>
inline unsigned may_be_special(const unsigned char* p) {
  const uint64_t ones = UINT64_C(0x0101010101010101);
  uint64_t x;
  memcpy(&x, p, 8);
  uint64_t maybe = (x - ones * 0x20) & ~x;
  if (checked) {
    const uint64_t y = x ^ (ones * 0x7F);
    maybe |= ((y - ones) & ~y) | ((~x - ones) & x);
  }
  return (maybe & UINT64_C(0x8080808080808080)) ? 0xFFu : 0u;
}
const size_t kTextBlock = 8;
#endif

template <bool checked>
inline size_t text_run(const unsigned char* p, size_t n,
                       const unsigned char* roles) {
  size_t i = 0;
  while (i + kTextBlock <= n) {
    unsigned mask = may_be_special<checked>(p + i);
    if (mask == 0) {
      i += kTextBlock;
      continue;
    }
    i += static_cast<size_t>(__builtin_ctz(mask));
    if (roles[p[i]] != ROLE_TEXT) return i;
    ++i;
  }
  while (i < n && roles[p[i]] == ROLE_TEXT) ++i;
  return i;
}

// The reader behind both: `checked` decides what 0x1A before the last byte
// and the binary bytes do.
template <bool checked>
LineRead read_line(char* buffer, uint32_t size, InStream* in,
                   NewlineKind* newline) {
  const unsigned char* roles = checked ? kCheckedRoles.role : kPlainRoles.role;
  // counter = bytes of the line so far + 1. A byte is stored while the
  // counter is below size, which leaves room for the NUL; past that the
  // rest of the line is only counted, and the counter ends at the line's
  // length + 1, the buffer size the line would have needed.
  uint64_t counter = 1;
  NewlineKind kind = NL_NONE;
  for (;;) {
    // Runs of text are taken from the stream's block as a whole; only the
    // byte that ends a run goes through get() and the rules below.
    size_t available;
    const unsigned char* block = in->buffered(&available);
    size_t run = text_run<checked>(block, available, roles);
    if (run > 0) {
      if (counter < size) {
        uint64_t room = size - counter;
        memcpy(buffer + counter - 1, block, run < room ? run : room);
      }
      counter += run;
      in->skip(run);
    }
    int c = in->get();
    if (c < 0) break;
    unsigned char role = roles[c];
    if (role != ROLE_TEXT) {
      if (role == ROLE_LF) {
        kind = NL_LF;
        break;
      }
      if (role == ROLE_CR) {
        int next = in->get();
        if (next == 0x0A) {
          kind = NL_CRLF;
        } else {
          in->unget(next);
          kind = NL_CR;
        }
        break;
      }
      if (role == ROLE_EOF_MARK) {
        int next = in->get();
        if (next < 0) break;  // the file's last byte: its end
        if (checked) return {READ_BINARY, 0};
        in->unget(next);
      } else {
        return {READ_BINARY, 0};
      }
    }
    if (counter < size) buffer[counter - 1] = static_cast<char>(c);
    ++counter;
  }
  *newline = kind;
  uint64_t stored = counter - 1;
  if (size > 0 && stored > size - 1) stored = size - 1;
  if (size > 0) buffer[stored] = '\0';
  if (in->error()) return {READ_EOF, 0};
  if (kind == NL_NONE && counter == 1) return {READ_EOF, 0};
  if (counter > size) return {READ_TOO_LONG, counter - 1};
  return {READ_LINE, stored};
}

}  // namespace

LineRead read_line_plain(char* buffer, uint32_t size, InStream* in,
                         NewlineKind* newline) {
  return read_line<false>(buffer, size, in, newline);
}

LineRead read_line_checked(char* buffer, uint32_t size, InStream* in,
                           NewlineKind* newline) {
  return read_line<true>(buffer, size, in, newline);
}

void write_line(OutStream* out, const char* line, size_t length,
                NewlineKind newline) {
  out->write(line, length);
  if (newline == NL_CR || newline == NL_CRLF) out->put('\r');
  if (newline == NL_LF || newline == NL_CRLF) out->put('\n');
}
