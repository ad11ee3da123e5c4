// The help screen's report of the configuration file and the skip list.

#ifndef MORVELIN_OPTIONS_SETTINGS_REPORT_H_
#define MORVELIN_OPTIONS_SETTINGS_REPORT_H_

#include "options/config.h"
#include "options/config_file.h"
#include "options/settings.h"
#include "platform/console.h"

/// Prints to `console`, on one line, the switch lines of the configuration
/// file at `path`, read through `system`, as `switch_char` reads them, each
/// after the first one after a space and in double quotes where needs_quotes
/// says so; prints a notice when there is no file, or no path (null). A damaged
/// file ends the list after the line and is returned, with the damaged line in
/// *line_number.
ConfigFault list_config_switches(const char* path, unsigned char switch_char,
                                 unsigned long* line_number, Console& console,
                                 const ConfigSystem& system);

/// Prints the skip list, its items separated by commas, and a line feed.
void list_skip_extensions(const SkipList& list, Console& console);

/// Where a switch line holds white space; with any, it is listed in double
/// quotes.
enum QuoteNeed {
  QUOTES_NONE,        // no white space
  QUOTES_FOR_END,     // white space only at the end
  QUOTES_FOR_INSIDE,  // white space followed by more text
};

/// Where `text` holds white space: QUOTES_FOR_INSIDE as soon as white
/// space is followed by more text, QUOTES_FOR_END for white space only at
/// its end, QUOTES_NONE when it holds none.
QuoteNeed needs_quotes(const char* text);

#endif  // MORVELIN_OPTIONS_SETTINGS_REPORT_H_
