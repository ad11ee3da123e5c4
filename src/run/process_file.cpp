#include "run/process_file.h"

#include <stdlib.h>
#include <string.h>

#include <utility>

#include "convert/pass.h"
#include "platform/platform.h"
#include "run/file_checks.h"
#include "run/inquiry.h"
#include "run/report.h"
#include "text/case_fold.h"
#include "text/owned_string.h"
#include "text/path_parts.h"

namespace {

// 1 when the extension of `long_name` is on the skip list.
int on_skip_list(const RunSettings& settings, const char* long_name) {
  if (!settings.use_skip_list) return 0;
  const char* extension = path_extension(long_name);
  if (!extension) return 0;
  for (int i = 0; i < settings.skip_extensions.count; ++i)
    if (equals_ignore_case(extension, settings.skip_extensions.items[i]))
      return 1;
  return 0;
}

// `outcome`, unless `key`, from the pager's prompt after a result line, is
// Quit: that ends the run.
FileOutcome unless_quit(PagerKey key, FileOutcome outcome) {
  return key == PAGER_QUIT ? OUTCOME_PAGER_QUIT : outcome;
}

}  // namespace

int is_switch_argument(const char* argument, unsigned char switch_char) {
  unsigned char first = static_cast<unsigned char>(argument[0]);
  // Where the system writes absolute paths with '/', an argument naming an
  // existing file that way is a file, even while '/' is also switch_char.
  if (first == '/' && platform().slash_argument_is_file(argument)) return 0;
  if (first == '/') return 1;
  return switch_char != '\0' && first == switch_char;
}

FileOutcome process_file(const char* argument, bool file_name_only,
                         const RunSettings& settings, const PassOptions& pass,
                         RunState& run, PassBuffers& buffers, FileStop* stop) {
  if (!file_name_only && is_switch_argument(argument, settings.switch_char))
    return OUTCOME_NOT_PROCESSED;
  const int name_column_width = run.name_column_width;

  OwnedString long_name(resolve_long_name(argument));
  if (!long_name.text) {
    // The only line that shows the argument as typed: there is no long
    // name to fit into the column.
    return unless_quit(
        report_outcome(settings, run, REPORT_NOT_FOUND, argument),
        OUTCOME_FAILED);
  }

  uint32_t attributes = read_attributes(long_name.text);
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return OUTCOME_NOT_PROCESSED;

  OwnedString shown(static_cast<char*>(
      platform().allocate(strlen(long_name.text) + 1)));
  if (!shown.text) {
    stop->no_memory = 1;
    return OUTCOME_STOPPED;
  }
  display_name(shown.text, long_name.text, name_column_width);

  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return unless_quit(
        report_outcome(settings, run, REPORT_NOT_FOUND, shown.text),
        OUTCOME_FAILED);
  }

  if (on_skip_list(settings, long_name.text)) {
    return unless_quit(
        report_outcome(settings, run, REPORT_SKIPPED, shown.text),
        OUTCOME_NOT_PROCESSED);
  }

  // Where nothing comes between the in-use check and the pass (neither the
  // inquiry nor making a read-only file writable), the pass reads through
  // the handle the check opened.
  const int keep =
      !run.inquiring && !(attributes & FILE_ATTRIBUTE_READONLY);
  FileHandle opened = kNoFile;
  FileState opened_state;
  if (is_in_use(argument, keep ? &opened : nullptr, &opened_state)) {
    return unless_quit(
        report_outcome(settings, run, REPORT_IN_USE, shown.text),
        OUTCOME_FAILED);
  }

  // A read-only file is converted only with process_read_only, and then
  // made writable for the pass and read-only again afterwards; only
  // reporting, it is read as it is.
  int marked = 0;
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    if (!settings.process_read_only) {
      return unless_quit(
          report_outcome(settings, run, REPORT_READ_ONLY, shown.text),
          OUTCOME_FAILED);
    }
    marked = !settings.report_only;
  }

  if (run.inquiring) {
    InquiryAnswer answer =
        ask_inquiry(shown.text, name_column_width, run.inquiry_timer);
    if (answer == ANSWER_QUIT) return OUTCOME_QUIT;
    if (answer == ANSWER_NOT) return OUTCOME_NOT_PROCESSED;
    // All: this file and every later one are converted without asking, and
    // their results take the full form.
    if (answer == ANSWER_ALL) run.inquiring = 0;
  }

  // When clearing fails the pass meets the file as it is and reports it.
  if (marked) platform().set_file_attributes(argument, FILE_ATTRIBUTE_NORMAL);

  PassResult result = run_conversion_pass(
      long_name.text, pass, buffers, opened,
      opened != kNoFile ? &opened_state : nullptr, stop->temp);
  if (pass_ends_run(result.status)) {
    stop->pass = result.status;
    stop->path = std::move(long_name);
    return OUTCOME_STOPPED;
  }
  PagerKey key =
      report_outcome(settings, run, REPORT_PASS, shown.text, result);

  // The attribute is put back even when Quit follows the result line; only
  // its failure's line is then left out.
  int failed = result.status != PASS_DONE;
  if (marked && !platform().set_file_attributes(argument, attributes)) {
    if (key != PAGER_QUIT)
      key = report_outcome(settings, run, REPORT_RESTORE_FAILED, shown.text);
    failed = 1;
  }
  return unless_quit(key, failed ? OUTCOME_FAILED : OUTCOME_DONE);
}

int measure_name_column(int argc, char** argv) {
  int widest = 0;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    // '-' and '/' arguments do not count, whatever switch_char is; a '/'
    // argument that names a file counts as the file it is.
    if (argument[0] == '-') continue;
    if (argument[0] == '/' && !platform().slash_argument_is_file(argument))
      continue;
    // Where names compare exactly, a name without wildcards is its own long
    // name, found or not: only other names are looked up.
    int length;
    if (platform().name_syntax() == NAMES_POSIX && !strpbrk(argument, "*?")) {
      length = name_columns(argument);
    } else {
      OwnedString long_name(resolve_long_name(argument));
      length = name_columns(long_name.text ? long_name.text : argument);
    }
    if (length > widest) widest = length;
  }
  return widest;
}
