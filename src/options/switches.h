// The switch syntax: one switch argument applied to the settings.

#ifndef MORVELIN_OPTIONS_SWITCHES_H_
#define MORVELIN_OPTIONS_SWITCHES_H_

#include <stdint.h>

/// Applies every switch in `text` (which begins with its switch character;
/// only '/' separates further switches) to the settings. Unknown switches
/// and malformed values are passed over silently.
void apply_switches(const char* text);

/// The byte count of a size value such as "500K", "1.5M" or "0.5G" (the
/// text after the letter l). Its integer part is taken between -2^31 and
/// 4 GiB - 1, and the count is exact, never wrapped.
int64_t parse_size(const char* value);

/// 1 when `text` begins with `prefix`, ASCII letters folded, else 0. An
/// empty prefix matches only an empty text.
int starts_with_ignore_case(const char* text, const char* prefix);

#endif  // MORVELIN_OPTIONS_SWITCHES_H_
