// The help screen's report of the configuration file and the skip list.

#include "options/settings_report.h"

#include <string.h>

#include "console/output.h"
#include "options/config_file.h"
#include "options/config_line.h"
#include "options/settings.h"
#include "text/command_texts.h"
#include "text/mb_string.h"

namespace {

// The report expands names of up to 1021 bytes.
const size_t kReportNameLimit = 1022;

// True for a line the configuration reader takes as a "skip" or "switch"
// line: those are settings of their own, not switches to list.
bool is_key_line(const char* line) {
  return (starts_with(line, "skip") || starts_with(line, "switch")) &&
         strchr(line, '=') != nullptr;
}

}  // namespace

QuoteNeed needs_quotes(const char* text) {
  bool seen_space = false;
  for (const char* p = text; *p; ++p) {
    if (is_config_space(static_cast<unsigned char>(*p)))
      seen_space = true;
    else if (seen_space)
      return QUOTES_FOR_INSIDE;
  }
  return seen_space ? QUOTES_FOR_END : QUOTES_NONE;
}

ConfigFault list_config_switches(const char* path, unsigned char switch_char,
                                 unsigned long* line_number, Console& console,
                                 const ConfigSystem& system) {
  ConfigFile file(system);
  ConfigOpen opened =
      path ? file.open(path, kReportNameLimit) : CONFIG_FILE_MISSING;
  if (opened == CONFIG_FILE_NO_MEMORY) return CONFIG_NO_MEMORY;
  if (opened == CONFIG_FILE_MISSING) {
    out_printf(console, OUTPUT_STDOUT, kReportNoConfigFile);
    return CONFIG_OK;
  }
  ConfigReadResult result;
  bool listed = false;
  while ((result = file.next_line()) == CFG_LINE) {
    const char* line = file.line();
    unsigned char first = static_cast<unsigned char>(line[0]);
    if (first == '\0' || is_key_line(line)) continue;
    if (first != '/' && first != switch_char) continue;
    if (needs_quotes(line) != QUOTES_NONE)
      out_printf(console, OUTPUT_STDOUT, listed ? " \"%s\"" : "\"%s\"", line);
    else
      out_printf(console, OUTPUT_STDOUT, listed ? " %s" : "%s", line);
    listed = true;
  }
  out_printf(console, OUTPUT_STDOUT, "\n");
  *line_number = file.line_number();
  if (result == CFG_BINARY) return CONFIG_BINARY;
  if (result == CFG_MIXED_NEWLINE) return CONFIG_MIXED_NEWLINE;
  return CONFIG_OK;
}

void list_skip_extensions(const SkipList& list, Console& console) {
  for (int i = 0; i < list.count; ++i)
    out_printf(console, OUTPUT_STDOUT, i == 0 ? "%s" : ",%s", list.items[i]);
  out_printf(console, OUTPUT_STDOUT, "\n");
}
