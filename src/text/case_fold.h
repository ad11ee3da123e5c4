// ASCII case folding of code page 932 text: A-Z and a-z alone are letters,
// every other byte (those of two-byte characters included) stays as it is.

#ifndef MORVELIN_TEXT_CASE_FOLD_H_
#define MORVELIN_TEXT_CASE_FOLD_H_

/// A-Z (0x41-0x5A) as a-z (0x61-0x7A); every other byte as it is.
inline unsigned char fold_lower(unsigned char b) {
  return (b >= 'A' && b <= 'Z') ? static_cast<unsigned char>(b + 0x20) : b;
}

/// True when `a` and `b` are equal with ASCII letters folded.
bool equals_ignore_case(const char* a, const char* b);

/// True when `text` begins with `prefix`, ASCII letters folded. An empty
/// prefix matches only an empty text.
bool starts_with_ignore_case(const char* text, const char* prefix);

/// Folds A-Z to a-z in place, leaving two-byte characters (a Shift JIS
/// lead byte and the byte after it) untouched; returns `text`.
char* lower_case_mb(char* text);

/// Below zero, zero or above zero as `a` sorts before, with or after `b`:
/// bytes compared as unsigned values with A-Z taken as a-z, a name that
/// begins a longer one first. Names equal so (which only a case-sensitive
/// file system can hold side by side) go by their bytes as they are.
int compare_names(const char* a, const char* b);

#endif  // MORVELIN_TEXT_CASE_FOLD_H_
