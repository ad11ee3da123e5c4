/*
 * Reads the run's settings from a file that has the program's path with the extension "cfg", and
 * applies them line by line to the settings the caller passes in. Order matters within the file: a
 * "switch" line changes which first byte marks the switch lines after it. Lines applied before a
 * fault stay in effect, and the fault goes back with the path and the line number.
 */
#include "options/config.h"

#include <stdlib.h>
#include <string.h>

#include "options/config_file.h"
#include "options/config_line.h"
#include "options/settings.h"
#include "options/skip_list.h"
#include "options/switches.h"
#include "options/text_edit.h"
#include "text/case_fold.h"
#include "text/mb_string.h"
#include "text/path_parts.h"

// Works in place, so the caller provides the room: "tool.exe" becomes "tool.cfg" in the same
// length, while "tool" grows by four bytes.
char* replace_extension(char* path, const char* extension, NameSyntax syntax) {
  char* dot_end = const_cast<char*>(path_extension(path, syntax));
  if (dot_end) {
    strcpy(dot_end, extension);
  } else {
    strcat(path, ".");
    strcat(path, extension);
  }
  return path;
}

char* config_path(const char* program_path, Memory& memory, NameSyntax syntax) {
  // Room for ".cfg" after a path without an extension.
  size_t size = strlen(program_path) + 5;
  char* path = static_cast<char*>(memory.allocate(size));
  if (!path) return nullptr;
  strcpy(path, program_path);
  return replace_extension(path, "cfg", syntax);
}

void apply_config_line(RunSettings& settings, char* line, Memory& memory) {
  if (starts_with(line, "skip")) {
    lower_case_mb(line);
    char* equals = strchr(line, '=');
    if (equals) {
      // "skip=" with nothing after it, before any item is listed, turns
      // the list off as /s does; once items are listed it changes nothing.
      const bool was_empty = settings.skip_extensions.count == 0;
      // The call stands first in the condition so that the items are added even when the list
      // already holds some.
      if (!add_skip_items(settings.skip_extensions, equals + 1, memory) &&
          was_empty)
        settings.use_skip_list = false;
    }
  }
  if (starts_with(line, "switch")) {
    char* equals = strchr(line, '=');
    if (equals) {
      // With no value the NUL is stored, and then '/' alone starts a
      // switch.
      strip_leading_space(equals + 1);
      // After "switch=-" a later line that begins with '-' is applied as switches, as one with '/'
      // is.
      settings.switch_char = static_cast<unsigned char>(equals[1]);
    }
  }
  unsigned char first = static_cast<unsigned char>(line[0]);
  // The NUL test keeps an empty line from matching a switch_char that is NUL.
  if (first != '\0' && (first == '/' || first == settings.switch_char))
    apply_switches(settings, line);
}

ConfigError read_config(const char* program_path, RunSettings& settings,
                        const ConfigSystem& system) {
  ConfigError error;
  if (!program_path) return error;
  error.path.text = config_path(program_path, system.memory, system.names);
  if (!error.path.text) {
    error.fault = CONFIG_NO_MEMORY;
    return error;
  }

  ConfigFile file(system);
  ConfigOpen opened = file.open(error.path.text, kConfigNameLimit);
  if (opened == CONFIG_FILE_NO_MEMORY) error.fault = CONFIG_NO_MEMORY;
  // A file that does not open for a reason other than memory leaves the fault at its initial
  // value.
  if (opened != CONFIG_FILE_OPEN) return error;
  ConfigReadResult result;
  while ((result = file.next_line()) == CFG_LINE)
    apply_config_line(settings, file.line(), system.memory);
  if (result == CFG_BINARY) error.fault = CONFIG_BINARY;
  if (result == CFG_MIXED_NEWLINE) error.fault = CONFIG_MIXED_NEWLINE;
  error.line = file.line_number();
  return error;
}
