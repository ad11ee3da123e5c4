#include "run/entry.h"

#include <stdlib.h>
#include <string.h>

#include "console/pager_prompt.h"
#include "console/report_pager.h"
#include "console/tick_timer.h"
#include "convert/block_convert.h"
#include "convert/pass_buffers.h"
#include "options/config.h"
#include "options/help.h"
#include "options/settings.h"
#include "options/switches.h"
#include "platform/platform.h"
#include "run/inquiry.h"
#include "run/pass_setup.h"
#include "run/process_file.h"
#include "run/run_error.h"
#include "run/run_state.h"
#include "text/owned_string.h"
#include "text/path_parts.h"

namespace {

const int kMaxNameColumn = 70;

// The path the configuration file and the help are found by: the
// executable's full path, else the running module's name; null when neither
// can be had. The command name as typed is never taken in their place: a
// bare name would find its configuration file in the current directory.
char* choose_program_path(const char* command_name, Platform& system) {
  char* path = find_program_path(command_name, system.names, system.process,
                                 system.memory);
  if (path) return path;
  return system.process.executable_path();
}

}  // namespace

char* find_program_path(const char* command_name, Names& names,
                        Process& process, Memory& memory) {
  char found[kMaxName];
  void* search;
  if (path_extension(command_name, names.syntax())) {
    // Written with its extension: looked up as written, relative to the
    // current directory when it holds no directory.
    search = names.find_first(command_name, found);
  } else {
    OwnedString module(process.executable_path());
    if (!module.text) return nullptr;
    search = names.find_first(module.text, found);
  }
  if (!search) return nullptr;
  names.find_close(search);

  // A first call learns the size the full path needs, with its NUL.
  char probe[1];
  unsigned long needed = process.search_path(found, probe, sizeof probe);
  if (needed == 0) return nullptr;
  unsigned long size = needed + 1;
  char* path = static_cast<char*>(memory.allocate(size));
  if (!path) return nullptr;
  unsigned long length = process.search_path(found, path, size);
  // A path that no longer fits (the result is then the size it needs) is
  // no path either.
  if (length == 0 || length >= size) {
    free(path);
    return nullptr;
  }
  return path;
}

namespace {

// Shows the help, and what stopped it early. The help ends with
// `exit_code`, also after Quit at one of its prompts; a damaged
// configuration file or exhausted memory that stopped it ends it with 1.
int help(const char* program_path, const RunSettings& settings,
         Console& console, const ConfigSystem& config_system,
         int exit_code = kExitStopped) {
  ConfigError error =
      show_help(program_path, settings, console, config_system);
  if (error.fault == CONFIG_OK) return exit_code;
  print_config_error(error, console);
  return kExitStopped;
}

}  // namespace

int run_entry(int argc, char** argv, OwnedString* program_path_out,
              Platform& system) {
  Console& console = system.console;
  const ConfigSystem config_system{system.files, system.memory,
                                   system.process, system.names.syntax()};
  OwnedString& program_path = *program_path_out;
  free(program_path.text);
  program_path.text = choose_program_path(argv[0], system);
  if (program_path.text) argv[0] = program_path.text;

  // The settings are made here, once: the defaults, then the configuration
  // file (none without the program path), then every switch, wherever it
  // stands, before the first file. From here on they are only read.
  RunSettings settings;
  ConfigError config = read_config(program_path.text, settings, config_system);
  if (config.fault != CONFIG_OK) {
    print_config_error(config, console);
    return kExitStopped;
  }
  // The skip list is compared with names and shown as names are.
  if (!skip_list_as_names(settings.skip_extensions, system.names,
                          system.memory)) {
    print_no_memory(console);
    return kExitStopped;
  }
  // Where the system's commands take them, "--help" shows the help as "/?"
  // does but ends with 0, as a help that was asked for succeeded,
  // "--version" prints the version line, and "--" ends the switches: it
  // names no file, and every argument after it is a file name.
  const bool long_options = system.process.long_options();
  int switches_end = argc;  // the index of "--", or argc
  int file_arguments = 0;
  for (int i = 1; i < argc; ++i) {
    if (long_options) {
      if (strcmp(argv[i], "--") == 0) {
        switches_end = i;
        file_arguments += argc - 1 - i;
        break;
      }
      if (strcmp(argv[i], "--help") == 0)
        return help(program_path.text, settings, console, config_system,
                    kExitDone);
      if (strcmp(argv[i], "--version") == 0) {
        print_version(console);
        return kExitDone;
      }
    }
    if (is_switch_argument(argv[i], settings.switch_char, system.names)) {
      if (argv[i][1] == '?')
        return help(program_path.text, settings, console, config_system);
      apply_switches(settings, argv[i]);
    } else {
      ++file_arguments;
    }
  }
  if (file_arguments == 0)
    return help(program_path.text, settings, console, config_system);

  RunState run;
  run.inquiring = settings.inquire;
  if (run.inquiring) run.inquiry_timer.wait(console, TICK_RESET);

  // With paging on, one screen row counts as used before the first line.
  report_pager_setup(console, run.pager, settings.pause);
  if (settings.pause &&
      report_pager_count(console, run.pager, kScreenColumns,
                         kContinuePrompt) == PAGER_QUIT)
    return kExitStopped;

  // The pass's options, with the fastest block converter of this machine,
  // and its buffers serve every file of the run.
  const PassOptions pass = pass_options_of(settings, best_block_converter());
  PassBuffers buffers;
  if (!buffers.allocate(settings.line_buffer_size, system.memory)) {
    print_no_memory(console);
    return kExitStopped;
  }

  run.name_column_width = measure_name_column(argc, argv, system);
  if (run.name_column_width > kMaxNameColumn)
    run.name_column_width = kMaxNameColumn;

  bool failed = false;
  for (int i = 1; i < argc; ++i) {
    if (i == switches_end) continue;
    FileStop stop;
    FileOutcome outcome = process_file(argv[i], i > switches_end, settings,
                                       pass, run, buffers, system, &stop);
    // Quit at the inquiry ends the run as a success, whatever earlier
    // files gave.
    if (outcome == OUTCOME_QUIT) return kExitDone;
    // Quit at the result pager ends it with exit code 1.
    if (outcome == OUTCOME_PAGER_QUIT) return kExitStopped;
    if (outcome == OUTCOME_STOPPED) {
      print_file_stop(stop, run.name_column_width, console);
      return kExitStopped;
    }
    if (outcome == OUTCOME_FAILED) {
      failed = true;
      if (!settings.continue_on_error) break;
    }
  }
  return failed ? kExitFileFailed : kExitDone;
}
