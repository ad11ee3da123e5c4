// The result lines of the per-file run.

#ifndef MORVELIN_RUN_REPORT_H_
#define MORVELIN_RUN_REPORT_H_

#include "console/pager_prompt.h"
#include "convert/pass_result.h"
#include "options/settings.h"
#include "platform/console.h"
#include "platform/platform_types.h"
#include "run/run_state.h"

/// The outcomes that get a result line.
enum ReportRow {
  REPORT_NOT_FOUND,          // no such file, or its attributes unreadable
  REPORT_SKIPPED,            // extension on the skip list
  REPORT_IN_USE,             // held open by another process
  REPORT_READ_ONLY,          // read-only, not allowed
  REPORT_PASS,               // the PassResult of a conversion that may go on
  REPORT_RESTORE_FAILED,     // read-only attribute not restored
  REPORT_FOLDER_UNREADABLE,  // a folder of a walked tree that cannot be listed
};

/// The display columns `name` takes on `console`: its bytes, except on a
/// UTF-8 console, where the widths of its characters.
int name_columns(const char* name, Console& console);

/// The spaces that pad `name` to a column of `width` (0 for a name as wide
/// or wider).
int name_padding(const char* name, int width, Console& console);

/// Writes into `dest` (room for strlen(long_name) + 1) the long name fitted
/// to a column of `width` display columns: the longest tail after a
/// separator that fits, else the whole file-name part. Columns are those of
/// `console`, separators those of `syntax`.
void display_name(char* dest, const char* long_name, int width,
                  Console& console, NameSyntax syntax);

/// The length in columns of the full-form line for `row` with the name
/// printed in a column of `printed_column` columns, newline included (the
/// command's texts take a column a code page 932 byte).
int line_estimate(ReportRow row, int printed_column, const PassResult& result);

/// Prints the result line of `row` for `name` (for REPORT_PASS with the
/// pass's `result`) when its show flag in `settings` is on: the short form
/// right after an inquiry prompt (pass results and the restore failure
/// while the run is inquiring), else the full form, "name:text", padded to
/// the run's name column and paged, on `console`. Returns the key of the
/// pager's prompt (PAGER_CONTINUE when none came); at PAGER_QUIT the run ends.
PagerKey report_outcome(Console& console, const RunSettings& settings,
                        RunState& run, ReportRow row, const char* name,
                        const PassResult& result = PassResult());

#endif  // MORVELIN_RUN_REPORT_H_
