/*
 * Cuts delimited values out of strings and edits strings in place. Searches go through mb_strstr,
 * while lengths and positions count bytes. Each edit shifts the tail with memmove, its NUL
 * included.
 */
#include "options/text_edit.h"

#include <string.h>

#include "options/config_line.h"
#include "text/byte_class.h"
#include "text/mb_string.h"

const char* text_between(const char* text, char* out, size_t limit,
                         const char* open, const char* close) {
  const char* start = text;
  if (open[0] != '\0') {
    start = mb_strstr(text, open);
    if (!start) {
      if (out) out[0] = '\0';
      return nullptr;
    }
    start += strlen(open);
  }
  const char* end;
  const char* after;
  if (close[0] == '\0') {
    end = start + strlen(start);
    after = end;
  } else {
    end = mb_strstr(start, close);
    if (!end) {
      if (out) out[0] = '\0';
      return nullptr;
    }
    after = end + strlen(close);
  }
  size_t length = static_cast<size_t>(end - start);
  if (out) {
    // The NUL needs a byte too: with a `limit` of 4, "abc" fits and "abcd" is refused. A null
    // `out` skips this check.
    if (length >= limit) return nullptr;
    memcpy(out, start, length);
    out[length] = '\0';
  }
  return after;
}

char* replace_first(char* text, const char* sought, const char* replacement) {
  char* found = const_cast<char*>(mb_strstr(text, sought));
  if (!found) return nullptr;
  size_t sought_length = strlen(sought);
  size_t replacement_length = strlen(replacement);
  // The rest, with its NUL, moves to just after the replacement.
  char* rest = found + sought_length;
  // The ranges may overlap, and the tail must move before the memcpy: replacing "a" by "xyz" in
  // "abc" would otherwise overwrite "bc".
  memmove(found + replacement_length, rest, strlen(rest) + 1);
  memcpy(found, replacement, replacement_length);
  return found + replacement_length;
}

char* insert_text(char* text, size_t position, const char* insertion) {
  size_t insertion_length = strlen(insertion);
  char* at = text + position;
  memmove(at + insertion_length, at, strlen(at) + 1);
  memcpy(at, insertion, insertion_length);
  return at + insertion_length;
}

char* strip_leading_space(char* text) {
  size_t skip = 0;
  while (is_config_space(static_cast<unsigned char>(text[skip]))) ++skip;
  // The + 1 brings the NUL down too, so a string of white space alone becomes empty.
  if (skip > 0) memmove(text, text + skip, strlen(text + skip) + 1);
  return text;
}
