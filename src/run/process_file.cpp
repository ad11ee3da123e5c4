#include "run/process_file.h"

#include <stdlib.h>
#include <string.h>

#include "console/fatal_error.h"
#include "convert/owned_string.h"
#include "convert/pass.h"
#include "platform/platform.h"
#include "run/file_checks.h"
#include "run/inquiry.h"
#include "run/paths.h"
#include "run/report.h"

namespace {

// 1 when the extension of `long_name` is on the skip list.
int on_skip_list(const char* long_name) {
  if (!settings.use_skip_list) return 0;
  const char* extension = path_extension(long_name);
  if (!extension) return 0;
  for (int i = 0; i < settings.skip_extensions.count; ++i)
    if (equals_ignore_case(extension, settings.skip_extensions.items[i]))
      return 1;
  return 0;
}

}  // namespace

int is_switch_argument(const char* argument) {
  unsigned char first = static_cast<unsigned char>(argument[0]);
  // Where the system writes absolute paths with '/', an argument naming an
  // existing file that way is a file, even while '/' is also switch_char.
  if (first == '/' && platform().slash_argument_is_file(argument)) return 0;
  if (first == '/') return 1;
  return settings.switch_char != '\0' && first == settings.switch_char;
}

FileOutcome process_file(const char* argument, int name_column_width) {
  if (is_switch_argument(argument)) return OUTCOME_NOT_PROCESSED;

  OwnedString long_name(resolve_long_name(argument));
  if (!long_name.text) {
    // The only line that shows the argument as typed: there is no long
    // name to fit into the column.
    report_outcome(REPORT_NOT_FOUND, argument, name_column_width, 0, 0);
    return OUTCOME_FAILED;
  }

  uint32_t attributes = read_attributes(long_name.text);
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return OUTCOME_NOT_PROCESSED;

  OwnedString shown(static_cast<char*>(
      platform().allocate(strlen(long_name.text) + 1)));
  if (!shown.text) fatal_error("メモリー不足");
  display_name(shown.text, long_name.text, name_column_width);

  if (attributes == INVALID_FILE_ATTRIBUTES) {
    report_outcome(REPORT_NOT_FOUND, shown.text, name_column_width, 0, 0);
    return OUTCOME_FAILED;
  }

  if (on_skip_list(long_name.text)) {
    report_outcome(REPORT_SKIPPED, shown.text, name_column_width, 0, 0);
    return OUTCOME_NOT_PROCESSED;
  }

  // Where nothing comes between the in-use check and the pass (neither the
  // inquiry nor making a read-only file writable), the pass reads through
  // the handle the check opened.
  const int keep =
      !settings.inquire && !(attributes & FILE_ATTRIBUTE_READONLY);
  FileHandle opened = kNoFile;
  FileState opened_state;
  if (is_in_use(argument, keep ? &opened : nullptr, &opened_state)) {
    report_outcome(REPORT_IN_USE, shown.text, name_column_width, 0, 0);
    return OUTCOME_FAILED;
  }

  // A read-only file is converted only with process_read_only, and then
  // made writable for the pass and read-only again afterwards.
  int marked = 0;
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    if (!settings.process_read_only) {
      report_outcome(REPORT_READ_ONLY, shown.text, name_column_width, 0, 0);
      return OUTCOME_FAILED;
    }
    marked = 1;
  }

  if (settings.inquire) {
    InquiryAnswer answer = ask_inquiry(shown.text, name_column_width);
    if (answer == ANSWER_NOT) return OUTCOME_NOT_PROCESSED;
    // All: this file and every later one are converted without asking, and
    // their results take the full form.
    if (answer == ANSWER_ALL) settings.inquire = 0;
  }

  // When clearing fails the pass meets the file as it is and reports it.
  if (marked) platform().set_file_attributes(argument, FILE_ATTRIBUTE_NORMAL);

  uint64_t report_number = 0;
  PassResult result = run_conversion_pass(
      long_name.text, name_column_width, &report_number, opened,
      opened != kNoFile ? &opened_state : nullptr);
  report_outcome(REPORT_PASS, shown.text, name_column_width, result,
                 report_number);

  int failed = result < 0;
  if (marked && !platform().set_file_attributes(argument, attributes)) {
    report_outcome(REPORT_RESTORE_FAILED, shown.text, name_column_width, 0, 0);
    failed = 1;
  }
  return failed ? OUTCOME_FAILED : OUTCOME_DONE;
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
