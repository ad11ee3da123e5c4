#include "run/entry.h"

#include <stdlib.h>

#include "console/pager_prompt.h"
#include "console/report_pager.h"
#include "console/tick_timer.h"
#include "convert/block_convert.h"
#include "convert/pass_buffers.h"
#include "options/arguments.h"
#include "options/config.h"
#include "options/help.h"
#include "options/settings.h"
#include "options/switches.h"
#include "platform/platform.h"
#include "run/file_run.h"
#include "run/folder_walk.h"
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
  ConfigError error = show_help(program_path, settings, console, config_system);
  if (error.fault == CONFIG_OK) return exit_code;
  print_config_error(error, console);
  return kExitStopped;
}

// Checks, converts and reports names[1] to names[count - 1] in order, and
// gives the exit code. From the command line (`walked` null) only the file
// arguments of `scan` are files; every name a walk reached is a file, or a
// folder it could not list.
int run_files(int count, char** names, const ArgumentScan& scan,
              const WalkedNames* walked, FileRun& run) {
  Console& console = run.system.console;
  bool failed = false;
  for (int i = 1; i < count; ++i) {
    if (!walked && scan.kinds[i] != ARGUMENT_FILE) continue;
    FileStop stop;
    FileOutcome outcome = walked && walked->unreadable(i)
                              ? report_unreadable_folder(names[i], run, &stop)
                              : process_file(names[i], run, &stop);
    // Quit at the inquiry ends the run as a success, whatever earlier
    // files gave.
    if (outcome == OUTCOME_QUIT) return kExitDone;
    // Quit at the result pager ends it with exit code 1.
    if (outcome == OUTCOME_PAGER_QUIT) return kExitStopped;
    if (outcome == OUTCOME_STOPPED) {
      print_file_stop(stop, run.state.name_column_width, console);
      return kExitStopped;
    }
    // Output that can no longer be written ends the run after this file.
    if (console.output_fault() != OUTPUT_WRITTEN) return kExitStopped;
    if (outcome == OUTCOME_FAILED) {
      failed = true;
      if (!run.settings.continue_on_error) break;
    }
  }
  return failed ? kExitFileFailed : kExitDone;
}

// The run of run_entry, which then checks the output.
int run_command(int argc, char** argv, OwnedString* program_path_out,
                Platform& system, const bool* matched,
                const char* const* typed) {
  Console& console = system.console;
  const ConfigSystem config_system{system.files, system.memory, system.process,
                                   system.names.syntax()};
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
  // What each argument is, decided once: the switches before the one that
  // asked for the help or the version are applied, wherever they stand
  // among the names. Where the system's commands take them, "--help" shows
  // the help as "/?" does but ends with 0, as a help that was asked for
  // succeeded, and "--version" prints the version line.
  ArgumentScan scan;
  if (!scan_arguments(argc, argv, matched, settings.switch_char,
                      system.process.long_options(), system.names,
                      system.memory, &scan)) {
    print_no_memory(console);
    return kExitStopped;
  }
  for (int i = 1; i < scan.scanned; ++i)
    if (scan.kinds[i] == ARGUMENT_SWITCH) apply_switches(settings, argv[i]);
  switch (scan.action) {
    case ACTION_CONVERT:
      break;
    case ACTION_HELP:
      return help(program_path.text, settings, console, config_system);
    case ACTION_HELP_ASKED:
      return help(program_path.text, settings, console, config_system,
                  kExitDone);
    case ACTION_VERSION:
      print_version(console);
      return kExitDone;
  }

  RunState run;
  run.inquiring = settings.inquire;
  if (run.inquiring) run.inquiry_timer.wait(console, TICK_RESET);

  // With paging on, one screen row counts as used before the first line.
  report_pager_setup(console, run.pager, settings.pause);
  if (settings.pause && report_pager_count(console, run.pager, kScreenColumns,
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

  // Under /d each file argument gives way to the names its walk reached,
  // all of them found before the first file is converted.
  const bool walking = settings.walk_directories;
  WalkedNames walked(argv[0], system.memory);
  if (walking &&
      !walk_file_arguments(argc, argv, typed, scan, walked, system)) {
    print_no_memory(console);
    return kExitStopped;
  }
  const int names_count = walking ? walked.count() : argc;
  char** names = walking ? walked.vector() : argv;

  run.name_column_width = measure_name_column(names_count, names, system);
  if (run.name_column_width > kMaxNameColumn)
    run.name_column_width = kMaxNameColumn;

  // Every file is handed the same parts, made above once.
  FileRun file_run{settings, pass, buffers, system, run};
  return run_files(names_count, names, scan, walking ? &walked : nullptr,
                   file_run);
}

}  // namespace

int run_entry(int argc, char** argv, OwnedString* program_path,
              Platform& system, const bool* matched, const char* const* typed) {
  int code = run_command(argc, argv, program_path, system, matched, typed);
  // What could not be written ends the run with exit code 1, whatever it
  // gave: said once on standard error, except for a pipe whose reader has
  // gone, which ends it quietly.
  Console& console = system.console;
  console.flush_output(OUTPUT_STDOUT);
  console.flush_output(OUTPUT_STDERR);
  OutputFault fault = console.output_fault();
  if (fault == OUTPUT_WRITTEN) return code;
  if (fault == OUTPUT_FAILED) print_output_failed(console);
  return kExitStopped;
}
