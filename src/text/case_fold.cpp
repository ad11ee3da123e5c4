#include "text/case_fold.h"

#include <string.h>

#include "text/mb_string.h"

bool equals_ignore_case(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = fold_lower(static_cast<unsigned char>(*a));
    unsigned char y = fold_lower(static_cast<unsigned char>(*b));
    if (x != y) return false;
    if (x == '\0') return true;
  }
}

bool starts_with_ignore_case(const char* text, const char* prefix) {
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* x = reinterpret_cast<const unsigned char*>(prefix);
  if (*t == '\0' && *x == '\0') return true;
  for (;;) {
    if (fold_lower(*t) != fold_lower(*x)) return false;
    ++t;
    ++x;
    if (*x == '\0') return true;
  }
}

char* lower_case_mb(char* text) {
  // The second byte of a two-byte character may be in A-Z; the walk steps
  // over whole characters so that it is never folded. A lead byte at the
  // very end is a character of its own and stays as it is.
  for (char* p = text; *p; p += mb_char_size(p))
    *p = static_cast<char>(fold_lower(static_cast<unsigned char>(*p)));
  return text;
}

int compare_names(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  // The NUL folds to itself and is below every byte, so a name that begins
  // a longer one comes first.
  for (;; ++x, ++y) {
    unsigned fx = fold_lower(*x);
    unsigned fy = fold_lower(*y);
    if (fx != fy) return fx < fy ? -1 : 1;
    if (*x == '\0') break;
  }
  int raw = strcmp(a, b);
  return (raw > 0) - (raw < 0);
}
