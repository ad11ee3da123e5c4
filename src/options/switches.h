// The switch syntax: one switch argument applied to the settings.

#ifndef MORVELIN_OPTIONS_SWITCHES_H_
#define MORVELIN_OPTIONS_SWITCHES_H_

/// Applies every switch in `text` (which begins with its switch character)
/// to the settings. Unknown switches are passed over.
void apply_switches(const char* text);

#endif  // MORVELIN_OPTIONS_SWITCHES_H_
