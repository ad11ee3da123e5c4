// The process-wide settings of a run and the run state the entry owns.

#ifndef MORVELIN_OPTIONS_SETTINGS_H_
#define MORVELIN_OPTIONS_SETTINGS_H_

#include <stdint.h>

/// The extensions (without the dot, lower case) never to be converted.
struct SkipList {
  int count = 0;
  char** items = nullptr;
};

/// Every setting, with its built-in default. The configuration file and
/// then the command-line switches change it before the first file.
struct RunSettings {
  int force_convert = 0;
  int binary_check = 1;  // 0: every byte is text, no file is binary
  int newline_check = 0;
  int keep_file_time = 1;
  uint32_t line_buffer_size = 204801;  // a line of 200 KB and its NUL
  int process_read_only = 0;
  int use_skip_list = 1;
  SkipList skip_extensions;
  int continue_on_error = 0;
  int inquire = 0;
  int pause = 0;
  int show_converted = 1;
  int show_unchanged = 0;
  int show_skipped = 0;
  int show_errors = 1;
  unsigned char switch_char = '/';
};

extern RunSettings settings;

/// The one buffer every line of every file is read into, of
/// settings.line_buffer_size bytes; allocated by the entry.
extern char* line_buffer;

/// Puts every setting back to its default (for tests; the skip list's
/// memory is not released here).
void reset_settings();

#endif  // MORVELIN_OPTIONS_SETTINGS_H_
