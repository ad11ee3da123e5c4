#include "run/entry.h"

#include <stdlib.h>
#include <string.h>

#include "console/fatal_error.h"
#include "console/pager_prompt.h"
#include "console/report_pager.h"
#include "options/config.h"
#include "options/help.h"
#include "options/settings.h"
#include "options/skip_list.h"
#include "options/switches.h"
#include "platform/platform.h"
#include "run/inquiry.h"
#include "run/process_file.h"
#include "text/owned_string.h"
#include "text/path_parts.h"

namespace {

const int kMaxNameColumn = 70;

// The program path that replaced argument 0, or null when none was found;
// kept for the whole run, and released when another run replaces it.
char* program_path = nullptr;

// The path the configuration file and the help are found by: the
// executable's full path, else the running module's name; null when neither
// can be had. The command name as typed is never taken in their place: a
// bare name would find its configuration file in the current directory.
char* choose_program_path(const char* command_name) {
  char* path = find_program_path(command_name);
  if (path) return path;
  return platform().executable_path();
}

}  // namespace

char* find_program_path(const char* command_name) {
  char found[kMaxName];
  void* search;
  if (path_extension(command_name)) {
    // Written with its extension: looked up as written, relative to the
    // current directory when it holds no directory.
    search = platform().find_first(command_name, found);
  } else {
    OwnedString module(platform().executable_path());
    if (!module.text) return nullptr;
    search = platform().find_first(module.text, found);
  }
  if (!search) return nullptr;
  platform().find_close(search);

  // A first call learns the size the full path needs, with its NUL.
  char probe[1];
  unsigned long needed = platform().search_path(found, probe, sizeof probe);
  if (needed == 0) return nullptr;
  unsigned long size = needed + 1;
  char* path = static_cast<char*>(platform().allocate(size));
  if (!path) return nullptr;
  unsigned long length = platform().search_path(found, path, size);
  // A path that no longer fits (the result is then the size it needs) is
  // no path either.
  if (length == 0 || length >= size) {
    free(path);
    return nullptr;
  }
  return path;
}

int run_entry(int argc, char** argv) {
  char* path = choose_program_path(argv[0]);
  free(program_path);
  program_path = path;
  if (path) argv[0] = path;

  // Without the program path no configuration file is read.
  read_config(program_path, &settings.switch_char);

  // Every switch is in force before the first file, wherever it stands.
  int file_arguments = 0;
  for (int i = 1; i < argc; ++i) {
    if (is_switch_argument(argv[i])) {
      if (argv[i][1] == '?') show_help(program_path);
      apply_switches(argv[i]);
    } else {
      ++file_arguments;
    }
  }
  if (file_arguments == 0) show_help(program_path);

  if (settings.inquire) restart_inquiry_timer();

  // With paging on, one screen row counts as used before the first line.
  report_pager_setup(settings.pause, 1);
  if (settings.pause) report_pager_count(80, kContinuePrompt);

  line_buffer =
      static_cast<char*>(platform().allocate(settings.line_buffer_size));
  if (!line_buffer) fatal_error("メモリー不足");

  int name_column_width = measure_name_column(argc, argv);
  if (name_column_width > kMaxNameColumn) name_column_width = kMaxNameColumn;

  int failed = 0;
  for (int i = 1; i < argc; ++i) {
    if (process_file(argv[i], name_column_width) == OUTCOME_FAILED) {
      failed = 1;
      if (!settings.continue_on_error) break;
    }
  }

  free(line_buffer);
  line_buffer = nullptr;
  free_skip_list();

  return failed ? 2 : 0;
}
