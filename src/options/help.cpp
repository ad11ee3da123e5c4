#include "options/help.h"
#include "options/settings_report.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <iterator>

#include "console/help_pager.h"
#include "console/output.h"
#include "console/pager_prompt.h"
#include "options/config.h"
#include "options/settings.h"
#include "text/case_fold.h"
#include "text/command_texts.h"
#include "text/mb_string.h"
#include "text/owned_string.h"
#include "text/path_parts.h"
#include "text/temp_prefix.h"

namespace {

// Prints the lines of one page with the command name, each with its line
// feed; a null line is printed by `special`.
template <size_t N, typename Special>
void print_page(Console& console, const char* const (&lines)[N],
                const char* name, Special special) {
  for (const char* line : lines) {
    if (!line) {
      special();
      continue;
    }
    out_printf(console, OUTPUT_STDOUT, line, name);
    out_printf(console, OUTPUT_STDOUT, "\n");
  }
}

template <size_t N>
void print_page(Console& console, const char* const (&lines)[N],
                const char* name) {
  print_page(console, lines, name, [] {});
}

// The report of the configuration file that read_config read, and of what
// it set. Without a program path read_config read none: the report names
// no file and opens none, not even one of the same name elsewhere. A
// damaged file, or exhausted memory, ends the report; that is returned.
ConfigError print_settings_report(const char* program_path,
                                  const RunSettings& settings, Console& console,
                                  const ConfigSystem& system) {
  ConfigError error;
  if (program_path[0]) {
    error.path.text = config_path(program_path, system.memory, system.names);
    if (!error.path.text) {
      error.fault = CONFIG_NO_MEMORY;
      return error;
    }
  }
  const char* path = error.path.text;
  unsigned char switch_char = settings.switch_char;
  out_printf(console, OUTPUT_STDOUT, kReportConfigFile, path ? path : "");
  out_printf(console, OUTPUT_STDOUT, kReportSwitches);
  error.fault =
      list_config_switches(path, switch_char, &error.line, console, system);
  if (error.fault != CONFIG_OK) return error;
  out_printf(console, OUTPUT_STDOUT, kReportSkipList);
  list_skip_extensions(settings.skip_extensions, console);
  // With no second switch character (a "switch=" line without a value)
  // only '/' starts a switch, as with the default.
  if (switch_char == '/' || switch_char == '\0') {
    out_printf(console, OUTPUT_STDOUT, kReportSlashOnly);
  } else {
    out_printf(console, OUTPUT_STDOUT, kReportSwitchChar, switch_char);
    out_printf(console, OUTPUT_STDOUT, kReportSwitchSame, switch_char,
               switch_char);
    out_printf(console, OUTPUT_STDOUT, kReportSwitchSpace, switch_char);
  }
  return error;
}

}  // namespace

char* command_name(const char* program_path, Memory& memory,
                   NameSyntax syntax) {
  size_t end = strlen(program_path);
  // Only a final ".exe" is dropped: a POSIX executable has no extension.
  if (end >= 4 && equals_ignore_case(program_path + end - 4, ".exe")) end -= 4;
  size_t start = end;
  while (start > 0) {
    unsigned char b = static_cast<unsigned char>(program_path[start - 1]);
    if (b == '/') break;
    // In a POSIX name '\' is an ordinary byte.
    if (b == '\\' && syntax != NAMES_POSIX &&
        mb_byte_class(program_path, static_cast<unsigned>(start - 1)) !=
            MB_TRAIL)
      break;
    --start;
  }
  size_t length = end - start;
  char* name = static_cast<char*>(memory.allocate(length + 1));
  if (!name) return nullptr;
  memcpy(name, program_path + start, length);
  name[length] = '\0';
  return name;
}

BuildDate format_build_date(const char* compile_date) {
  static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const int kMonthCount = 12;
  const size_t kMonthLetters = 3;
  // "Mmm dd yyyy": the day begins at byte 4, the year at byte 7.
  const size_t kDayAt = 4;
  const size_t kYearAt = 7;
  // The month is one more than the three letters' index in kMonths read
  // in steps of three: "Jan" 1 ... "Dec" 12; none of them gives 13.
  int month = kMonthCount + 1;
  for (int i = 0; i < kMonthCount; ++i) {
    if (strncmp(compile_date, kMonths + kMonthLetters * i, kMonthLetters) ==
        0) {
      month = i + 1;
      break;
    }
  }
  size_t length = strlen(compile_date);
  int day = length > kDayAt ? atoi(compile_date + kDayAt) : 0;
  const char* year = length > kYearAt ? compile_date + kYearAt : "";
  BuildDate date;
  snprintf(date.text, sizeof date.text, "%s-%02d-%02d", year, month, day);
  return date;
}

BuildDate build_date() { return format_build_date(__DATE__); }

void print_version(Console& console) {
  out_printf(console, OUTPUT_STDOUT, "morvelin %s\n", MORVELIN_BUILD_VERSION);
}

ConfigError show_help(const char* program_path, const RunSettings& settings,
                      Console& console, const ConfigSystem& system) {
  if (!program_path) program_path = "";
  OwnedString command(command_name(program_path, system.memory, system.names));
  if (!command.text) {
    ConfigError error;
    error.fault = CONFIG_NO_MEMORY;
    return error;
  }
  const char* name = command.text[0] ? command.text : "morvelin";

  HelpPager pager;
  help_pager_setup(console, pager);
  // Quit at a prompt ends the screen there, with nothing more printed and
  // nothing wrong.
  auto quit = [&console, &pager] {
    return help_pager_prompt(console, pager, kContinuePrompt) == PAGER_QUIT;
  };
  print_page(console, kHelpPage1, name, [&console] {
    out_printf(console, OUTPUT_STDOUT, "morvelin Ver %s  %s\n",
               MORVELIN_VERSION, build_date().text);
  });
  if (quit()) return ConfigError();
  print_page(console, kHelpPage2, name);
  if (quit()) return ConfigError();
  print_page(console, kHelpPage3, name, [&console, &system, name] {
    if (system.names == NAMES_POSIX)
      print_page(console, kHelpAbsolutePaths, name);
    if (system.process.long_options())
      print_page(console, kHelpLongOptions, name);
  });
  const int exit_codes = static_cast<int>(std::size(kHelpExitCodes));
  for (int code = 0; code < exit_codes; ++code) {
    out_printf(console, OUTPUT_STDOUT, kHelpExitCodes[code], code);
    out_printf(console, OUTPUT_STDOUT, "\n");
  }
  if (quit()) return ConfigError();
  print_page(console, kHelpPage4, name);
  if (quit()) return ConfigError();
  print_page(console, kHelpPage5, name, [&console] {
    out_printf(console, OUTPUT_STDOUT, kHelpTempFile, kTempPrefix);
    out_printf(console, OUTPUT_STDOUT, "\n");
  });
  if (quit()) return ConfigError();
  print_page(console, kHelpPage6, name);
  if (quit()) return ConfigError();
  print_page(console, kHelpPage7, name);
  ConfigError error =
      print_settings_report(program_path, settings, console, system);
  if (error.fault != CONFIG_OK) return error;
  if (quit()) return ConfigError();
  print_page(console, kHelpPage8, name);
  return error;
}
