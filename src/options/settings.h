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

/// The line buffer a run reads into unless /l says otherwise: a line of
/// 200 KB and its NUL.
const uint32_t kDefaultLineBufferSize = 204801;

/// The smallest line buffer /l sets: a line of 10 KiB and its NUL.
const uint32_t kMinLineBufferSize = 10241;

/// Every setting, with its built-in default. The configuration file and
/// then the command-line switches change it before the first file.
struct RunSettings {
  bool force_convert = false;
  bool binary_check = true;  // false: every byte is text, no file is binary
  bool utf8_check = true;    // false: no file is refused as UTF-8
  bool newline_check = false;
  bool keep_file_time = true;
  uint32_t line_buffer_size = kDefaultLineBufferSize;
  bool process_read_only = false;
  bool use_skip_list = true;
  SkipList skip_extensions;
  bool continue_on_error = false;
  bool inquire = false;
  bool pause = false;
  // Every file looked at as ever, and nothing written.
  bool report_only = false;
  // Each file argument is matched in its folder and every folder below it.
  bool walk_directories = false;
  bool show_converted = true;
  bool show_unchanged = false;
  bool show_skipped = false;
  bool show_errors = true;
  unsigned char switch_char = '/';
};

#endif  // MORVELIN_OPTIONS_SETTINGS_H_
