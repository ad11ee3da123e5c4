// In-place edits of NUL-terminated code page 932 strings, for the lines of
// the configuration file. Searches go by whole characters, so the second
// byte of a two-byte character is never taken for a delimiter.

#ifndef MORVELIN_OPTIONS_TEXT_EDIT_H_
#define MORVELIN_OPTIONS_TEXT_EDIT_H_

#include <stddef.h>

/// Finds the text between `open` and the next `close` in `text` (an empty
/// `open` starts at `text`, an empty `close` runs to the end) and copies
/// it into `out` (`limit` bytes, may be null). Returns the position just
/// after `close`; null when a delimiter is missing (`out` is then emptied)
/// or when the text is `limit` bytes or longer (`out` is left alone).
const char* text_between(const char* text, char* out, size_t limit,
                         const char* open, const char* close);

/// Replaces the first `sought` in `text` by `replacement`, moving the rest
/// of the string after it; the caller leaves room for a longer result.
/// Returns the position just after the replacement, or null when `sought`
/// does not occur (the text is then unchanged).
char* replace_first(char* text, const char* sought, const char* replacement);

/// Inserts `insertion` into `text` at byte `position` (at most its
/// length); the caller leaves room. Returns the position just after it.
char* insert_text(char* text, size_t position, const char* insertion);

/// Moves `text` down over its leading TAB, VT, FF and space; returns it.
char* strip_leading_space(char* text);

#endif  // MORVELIN_OPTIONS_TEXT_EDIT_H_
