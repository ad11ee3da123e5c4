// Scanning primitives over NUL-terminated code page 932 strings.
//
// The second byte of a two-byte Shift JIS character may be 0x5C ('\'), so
// these walk whole characters and never take such a byte for an ASCII one.

#ifndef MORVELIN_TEXT_MB_STRING_H_
#define MORVELIN_TEXT_MB_STRING_H_

#include <stddef.h>

#include "text/byte_class.h"

/// What a byte position of a string holds.
enum ByteClass {
  MB_SINGLE = 0,  // a single-byte character, or at or beyond the end
  MB_LEAD = 1,    // first byte of a two-byte character
  MB_TRAIL = 2,   // second byte of a two-byte character
};

/// Bytes of the character that begins at `p`: 2 for a Shift JIS lead byte
/// with a byte after it, else 1 (a lead byte right before the NUL is a
/// character of its own). Every walk over whole characters steps by it.
inline size_t mb_char_size(const char* p) {
  return is_sjis_lead(static_cast<unsigned char>(p[0])) && p[1] != '\0' ? 2 : 1;
}

/// The first character of `s` whose first byte is `c` (c = 0 finds the
/// terminating NUL), or null. A lead byte right before the NUL gives null.
const char* mb_strchr(const char* s, unsigned char c);

/// The last character of `s` whose first byte is `c` (c = 0 finds the
/// terminating NUL), or null; also null when `s` ends in a lone lead byte.
const char* mb_strrchr(const char* s, unsigned char c);

/// The first occurrence of `sub` in `s` that begins at a character start,
/// or null. An empty `sub` gives `s`.
const char* mb_strstr(const char* s, const char* sub);

/// The class of the byte at `position`, judged by walking from the start.
ByteClass mb_byte_class(const char* s, unsigned position);

/// True when `s` begins with `prefix`, byte for byte. An empty prefix
/// matches only an empty string.
bool starts_with(const char* s, const char* prefix);

#endif  // MORVELIN_TEXT_MB_STRING_H_
