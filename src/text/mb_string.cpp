// Scanning primitives over NUL-terminated code page 932 strings.

#include "text/mb_string.h"

#include <string.h>

#include "text/byte_class.h"

namespace {

inline unsigned char byte_at(const char* s, size_t i) {
  return static_cast<unsigned char>(s[i]);
}

}  // namespace

const char* mb_strchr(const char* s, unsigned char c) {
  // The byte is compared before the end test, so c = 0 finds the NUL.
  for (;; s += mb_char_size(s)) {
    unsigned char b = byte_at(s, 0);
    if (b == c) return s;
    if (b == 0) return nullptr;
    // A lead byte right before the NUL is a broken end: nothing is found.
    if (is_sjis_lead(b) && byte_at(s, 1) == 0) return nullptr;
  }
}

const char* mb_strrchr(const char* s, unsigned char c) {
  const char* found = nullptr;
  for (;; s += mb_char_size(s)) {
    unsigned char b = byte_at(s, 0);
    if (b == c) found = s;
    if (b == 0) return found;
    // A broken end voids even an earlier match.
    if (is_sjis_lead(b) && byte_at(s, 1) == 0) return nullptr;
  }
}

const char* mb_strstr(const char* s, const char* sub) {
  unsigned char first = byte_at(sub, 0);
  if (first == 0) return s;
  for (;;) {
    const char* candidate = mb_strchr(s, first);
    if (!candidate) return nullptr;
    size_t i = 1;
    while (sub[i] != 0 && sub[i] == candidate[i]) ++i;
    if (sub[i] == 0) return candidate;
    // Step over the whole character at the candidate, so that a match
    // beginning at its second byte is never taken. A lead byte before the
    // NUL leaves the walk at the NUL, where nothing more is found.
    s = candidate + mb_char_size(candidate);
  }
}

ByteClass mb_byte_class(const char* s, unsigned position) {
  if (position >= strlen(s)) return MB_SINGLE;
  ByteClass state = MB_SINGLE;
  for (unsigned i = 0; i <= position; ++i) {
    unsigned char b = byte_at(s, i);
    if (state == MB_LEAD)
      state = is_sjis_trail(b) ? MB_TRAIL : MB_SINGLE;
    else
      state = is_sjis_lead(b) ? MB_LEAD : MB_SINGLE;
  }
  return state;
}

bool starts_with(const char* s, const char* prefix) {
  if (s[0] == 0 && prefix[0] == 0) return true;
  if (prefix[0] == 0) return false;
  for (size_t i = 0;; ++i) {
    if (prefix[i] == 0) return true;
    if (s[i] != prefix[i]) return false;
  }
}
