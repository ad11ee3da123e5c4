// The switch syntax: one switch argument applied to the settings.

#ifndef MORVELIN_OPTIONS_SWITCHES_H_
#define MORVELIN_OPTIONS_SWITCHES_H_

#include <stdint.h>

#include "options/settings.h"

/// Applies every switch in `text` (which begins with its switch character;
/// only '/' separates further switches) to `settings`. Unknown switches
/// and malformed values are passed over silently.
void apply_switches(RunSettings& settings, const char* text);

/// The byte count of a size value such as "500K", "1.5M" or "0.5G" (the
/// text after the letter l). Its integer part is taken between -2^31 and
/// 4 GiB - 1, and the count is exact, never wrapped.
int64_t parse_size(const char* value);

#endif  // MORVELIN_OPTIONS_SWITCHES_H_
