// The settings of a run: built once by the entry, from the configuration
// file and then the switches, and handed down as a const reference.

#ifndef MORVELIN_OPTIONS_SETTINGS_H_
#define MORVELIN_OPTIONS_SETTINGS_H_

#include <stdint.h>

/// The extensions (without the dot, lower case) never to be converted.
/// It owns its items and releases them when it goes.
struct SkipList {
  int count = 0;
  char** items = nullptr;

  SkipList() {}
  ~SkipList();
  SkipList(SkipList&& other);
  SkipList& operator=(SkipList&& other);
  SkipList(const SkipList&) = delete;
  SkipList& operator=(const SkipList&) = delete;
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
  int report_only = 0;  // every file looked at as ever, and nothing written
  int show_converted = 1;
  int show_unchanged = 0;
  int show_skipped = 0;
  int show_errors = 1;
  unsigned char switch_char = '/';
};

#endif  // MORVELIN_OPTIONS_SETTINGS_H_
