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

// `outcome`, unless `key`, from the pager's prompt after a result line, is
// Quit: that ends the run.
FileOutcome unless_quit(PagerKey key, FileOutcome outcome) {
  return key == PAGER_QUIT ? OUTCOME_PAGER_QUIT : outcome;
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

FileOutcome process_file(const char* argument, const RunSettings& settings,
                         const PassOptions& pass, RunState& run,
                         PassBuffers& buffers, Platform& system,
                         FileStop* stop) {
  Console& console = system.console;
  const NameSyntax syntax = system.names.syntax();
  const int name_column_width = run.name_column_width;

  uint32_t attributes = kInvalidAttributes;
  OwnedString long_name(resolve_long_name(argument, system.names, system.files,
                                          system.memory, &attributes));
  if (!long_name.text) {
    // The only line that shows the argument as typed: there is no long
    // name to fit into the column.
    return unless_quit(
        report_outcome(console, settings, run, REPORT_NOT_FOUND, argument),
        OUTCOME_FAILED);
  }

  if (attributes != kInvalidAttributes && (attributes & kAttributeDirectory))
    return OUTCOME_NOT_PROCESSED;

  OwnedString shown(static_cast<char*>(
      system.memory.allocate(strlen(long_name.text) + 1)));
  if (!shown.text) {
    stop->no_memory = true;
    return OUTCOME_STOPPED;
  }
  display_name(shown.text, long_name.text, name_column_width, console,
               syntax);

  if (attributes == kInvalidAttributes) {
    return unless_quit(
        report_outcome(console, settings, run, REPORT_NOT_FOUND, shown.text),
        OUTCOME_FAILED);
  }

  if (on_skip_list(settings, long_name.text, syntax)) {
    return unless_quit(
        report_outcome(console, settings, run, REPORT_SKIPPED, shown.text),
        OUTCOME_NOT_PROCESSED);
  }

  // Where nothing comes between the in-use check and the pass (neither the
  // inquiry nor making a read-only file writable), the pass reads through
  // the handle the check opened.
  const bool keep = !run.inquiring && !(attributes & kAttributeReadOnly);
  FileHandle opened = kNoFile;
  FileState opened_state;
  if (is_in_use(argument, system.files, keep ? &opened : nullptr,
                &opened_state)) {
    return unless_quit(
        report_outcome(console, settings, run, REPORT_IN_USE, shown.text),
        OUTCOME_FAILED);
  }

  // A read-only file is converted only with process_read_only, and then
  // made writable for the pass and read-only again afterwards; only
  // reporting, it is read as it is.
  bool marked = false;
  if (attributes & kAttributeReadOnly) {
    if (!settings.process_read_only) {
      return unless_quit(
          report_outcome(console, settings, run, REPORT_READ_ONLY, shown.text),
          OUTCOME_FAILED);
    }
    marked = !settings.report_only;
  }

  if (run.inquiring) {
    InquiryAnswer answer =
        ask_inquiry(shown.text, name_column_width, run.inquiry_timer, console);
    if (answer == ANSWER_QUIT) return OUTCOME_QUIT;
    if (answer == ANSWER_NOT) return OUTCOME_NOT_PROCESSED;
    // All: this file and every later one are converted without asking, and
    // their results take the full form.
    if (answer == ANSWER_ALL) run.inquiring = false;
  }

  // When clearing fails the pass meets the file as it is and reports it.
  if (marked) system.files.set_file_attributes(argument, kAttributeNormal);

  // Opened here where the in-use check did not keep it open, so that the
  // file is known before it is read: one converted earlier in the run (by
  // another name, a link, a pattern) needs no change now.
  if (opened == kNoFile)
    opened = system.files.open_read(long_name.text, &opened_state);
  PassResult result;
  if (opened == kNoFile) {
    result.status = PASS_OPEN_FAILED;
  } else if (run.converted.contains(file_id_of(opened_state))) {
    system.files.close(opened);
  } else {
    result = run_conversion_pass(long_name.text, pass, buffers, system.files,
                                 syntax, opened, &opened_state, stop->temp);
  }
  const bool ends_run = pass_ends_run(result.status);
  PagerKey key = PAGER_CONTINUE;
  if (!ends_run)
    key = report_outcome(console, settings, run, REPORT_PASS, shown.text,
                         result);

  // The attribute is put back on every way out, also when the pass ends
  // the run or Quit follows the result line; only its failure's line is
  // then left out.
  bool failed = result.status != PASS_DONE;
  if (marked && !system.files.set_file_attributes(argument, attributes)) {
    if (key != PAGER_QUIT && !ends_run)
      key = report_outcome(console, settings, run, REPORT_RESTORE_FAILED,
                           shown.text);
    failed = true;
  }
  if (ends_run) {
    stop->pass = result.status;
    stop->path = std::move(long_name);
    return OUTCOME_STOPPED;
  }
  if (key == PAGER_QUIT) return OUTCOME_PAGER_QUIT;
  if (result.status == PASS_DONE && result.converted > 0 &&
      !run.converted.add(result.file, system.memory)) {
    stop->no_memory = true;
    return OUTCOME_STOPPED;
  }
  return failed ? OUTCOME_FAILED : OUTCOME_DONE;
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
