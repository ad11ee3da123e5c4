#include "run/process_file.h"

#include <stdlib.h>
#include <string.h>

#include <utility>

#include "convert/pass.h"
#include "options/arguments.h"
#include "platform/platform.h"
#include "platform/platform_types.h"
#include "run/file_checks.h"
#include "run/inquiry.h"
#include "run/report.h"
#include "text/case_fold.h"
#include "text/owned_string.h"
#include "text/path_parts.h"

namespace {

// True when the extension of `long_name` (in `syntax`) is on the skip
// list.
bool on_skip_list(const RunSettings& settings, const char* long_name,
                  NameSyntax syntax) {
  if (!settings.use_skip_list) return false;
  const char* extension = path_extension(long_name, syntax);
  if (!extension) return false;
  for (int i = 0; i < settings.skip_extensions.count; ++i)
    if (equals_ignore_case(extension, settings.skip_extensions.items[i]))
      return true;
  return false;
}

// Prints the result line of `row` for `name` as report_outcome does, in
// the run's console and state.
PagerKey report(FileRun& run, ReportRow row, const char* name,
                const PassResult& result = PassResult()) {
  return report_outcome(run.system.console, run.settings, run.state, row, name,
                        result);
}

// `outcome`, unless `key`, from the pager's prompt after a result line, is
// Quit: that ends the run.
FileOutcome unless_quit(PagerKey key, FileOutcome outcome) {
  return key == PAGER_QUIT ? OUTCOME_PAGER_QUIT : outcome;
}

// What the checks found of a file that may be converted.
struct CheckedFile {
  OwnedString long_name;  // the name the file is found and converted by
  OwnedString shown;      // the long name fitted to the name column
  uint32_t attributes = kInvalidAttributes;
  // The file, kept open by the in-use check where nothing comes between it
  // and the pass; else no handle.
  OpenedSource opened;
  // Read-only and to be converted: made writable for the pass and
  // read-only again afterwards.
  bool make_writable = false;
};

// Checks `argument` in order: found, not a folder, not on the skip list,
// not in use, and not read-only unless process_read_only. True when the
// file may be converted, with what the checks found in `file`; else false,
// with the outcome the file ends with in `outcome` (and for
// OUTCOME_STOPPED, why in `stop`).
bool check_file(const char* argument, FileRun& run, CheckedFile* file,
                FileOutcome* outcome, FileStop* stop) {
  const RunSettings& settings = run.settings;
  Platform& system = run.system;
  const NameSyntax syntax = system.names.syntax();

  uint32_t& attributes = file->attributes;
  file->long_name.text = resolve_long_name(argument, system.names, system.files,
                                           system.memory, &attributes);
  const char* long_name = file->long_name.text;
  if (!long_name) {
    // The only line that shows the argument as typed: there is no long
    // name to fit into the column.
    *outcome =
        unless_quit(report(run, REPORT_NOT_FOUND, argument), OUTCOME_FAILED);
    return false;
  }

  if (attributes != kInvalidAttributes && (attributes & kAttributeDirectory)) {
    *outcome = OUTCOME_NOT_PROCESSED;
    return false;
  }

  file->shown.text =
      static_cast<char*>(system.memory.allocate(strlen(long_name) + 1));
  char* shown = file->shown.text;
  if (!shown) {
    stop->no_memory = true;
    *outcome = OUTCOME_STOPPED;
    return false;
  }
  display_name(shown, long_name, run.state.name_column_width, system.console,
               syntax);

  if (attributes == kInvalidAttributes) {
    *outcome =
        unless_quit(report(run, REPORT_NOT_FOUND, shown), OUTCOME_FAILED);
    return false;
  }

  if (on_skip_list(settings, long_name, syntax)) {
    *outcome =
        unless_quit(report(run, REPORT_SKIPPED, shown), OUTCOME_NOT_PROCESSED);
    return false;
  }

  // Where nothing comes between the in-use check and the pass (neither the
  // inquiry nor making a read-only file writable), the pass reads through
  // the handle the check opened.
  const bool keep = !run.state.inquiring && !(attributes & kAttributeReadOnly);
  OpenedSource& opened = file->opened;
  if (is_in_use(argument, system.files, keep ? &opened.handle : nullptr,
                &opened.state)) {
    *outcome = unless_quit(report(run, REPORT_IN_USE, shown), OUTCOME_FAILED);
    return false;
  }

  // A read-only file is converted only with process_read_only, and then
  // made writable for the pass and read-only again afterwards; only
  // reporting, it is read as it is.
  if (attributes & kAttributeReadOnly) {
    if (!settings.process_read_only) {
      *outcome =
          unless_quit(report(run, REPORT_READ_ONLY, shown), OUTCOME_FAILED);
      return false;
    }
    file->make_writable = !settings.report_only;
  }
  return true;
}

// Converts and reports `argument`, which the checks let through as `file`:
// made writable where it must be, opened unless the in-use check kept it
// open, converted unless the run converted it already, and made read-only
// again; the file that holds the converted text is remembered.
FileOutcome convert_file(const char* argument, CheckedFile& file, FileRun& run,
                         FileStop* stop) {
  Files& files = run.system.files;
  RunState& state = run.state;
  const char* shown = file.shown.text;

  // When clearing fails the pass meets the file as it is and reports it.
  if (file.make_writable) files.set_file_attributes(argument, kAttributeNormal);

  // Opened here where the in-use check did not keep it open, so that the
  // file is known before it is read: one converted earlier in the run (by
  // another name, a link, a pattern) needs no change now.
  OpenedSource& opened = file.opened;
  if (opened.handle == kNoFile)
    opened.handle = files.open_read(file.long_name.text, &opened.state);
  PassResult result;
  if (opened.handle == kNoFile) {
    result.status = PASS_OPEN_FAILED;
  } else if (state.converted.contains(file_id_of(opened.state))) {
    files.close(opened.handle);
  } else {
    result = run_conversion_pass(file.long_name.text, run.pass, run.buffers,
                                 files, run.system.names.syntax(), &opened);
  }
  const bool ends_run = pass_ends_run(result.status);
  PagerKey key = PAGER_CONTINUE;
  if (!ends_run) key = report(run, REPORT_PASS, shown, result);

  // The attribute is put back on every way out, also when the pass ends
  // the run or Quit follows the result line; only its failure's line is
  // then left out.
  bool failed = result.status != PASS_DONE;
  if (file.make_writable &&
      !files.set_file_attributes(argument, file.attributes)) {
    if (key != PAGER_QUIT && !ends_run)
      key = report(run, REPORT_RESTORE_FAILED, shown);
    failed = true;
  }
  if (ends_run) {
    stop->pass = result.status;
    strcpy(stop->temp, result.temp_left);
    stop->path = std::move(file.long_name);
    return OUTCOME_STOPPED;
  }
  if (key == PAGER_QUIT) return OUTCOME_PAGER_QUIT;
  if (result.status == PASS_DONE && result.converted > 0 &&
      !state.converted.add(result.file, run.system.memory)) {
    stop->no_memory = true;
    return OUTCOME_STOPPED;
  }
  return failed ? OUTCOME_FAILED : OUTCOME_DONE;
}

}  // namespace

bool skip_list_as_names(SkipList& list, Names& names, Memory& memory) {
  for (int i = 0; i < list.count; ++i) {
    // A first call with no room learns the length.
    char probe[1];
    size_t length = names.name_from_text(list.items[i], probe, sizeof probe);
    char* name = static_cast<char*>(memory.allocate(length + 1));
    if (!name) return false;
    names.name_from_text(list.items[i], name, length + 1);
    free(list.items[i]);
    list.items[i] = name;
  }
  return true;
}

FileOutcome process_file(const char* argument, FileRun& run, FileStop* stop) {
  CheckedFile file;
  FileOutcome outcome = OUTCOME_DONE;
  if (!check_file(argument, run, &file, &outcome, stop)) return outcome;

  RunState& state = run.state;
  if (state.inquiring) {
    InquiryAnswer answer = ask_inquiry(file.shown.text, state.name_column_width,
                                       state.inquiry_timer, run.system.console);
    if (answer == ANSWER_QUIT) return OUTCOME_QUIT;
    if (answer == ANSWER_NOT) return OUTCOME_NOT_PROCESSED;
    // All: this file and every later one are converted without asking, and
    // their results take the full form.
    if (answer == ANSWER_ALL) state.inquiring = false;
  }
  return convert_file(argument, file, run, stop);
}

int measure_name_column(int argc, char** argv, Platform& system) {
  int widest = 0;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (!counts_in_name_column(argument, system.names)) continue;
    // Where names compare exactly, a name without wildcards is its own long
    // name, found or not: only other names are looked up.
    int length;
    if (system.names.syntax() == NAMES_POSIX && !strpbrk(argument, "*?")) {
      length = name_columns(argument, system.console);
    } else {
      OwnedString long_name(resolve_long_name(argument, system.names,
                                              system.files, system.memory));
      length = name_columns(long_name.text ? long_name.text : argument,
                            system.console);
    }
    if (length > widest) widest = length;
  }
  return widest;
}
