#include "run/report.h"

#include <stdio.h>
#include <string.h>

#include "console/output.h"
#include "console/pager_prompt.h"
#include "console/report_pager.h"
#include "options/settings.h"
#include "text/command_texts.h"
#include "text/path_parts.h"

int name_columns(const char* name, Console& console) {
  return console.text_columns(name, strlen(name));
}

int name_padding(const char* name, int width, Console& console) {
  int columns = name_columns(name, console);
  return columns < width ? width - columns : 0;
}

void display_name(char* dest, const char* long_name, int width,
                  Console& console, NameSyntax syntax) {
  size_t w = width > 0 ? static_cast<size_t>(width) : 0;
  size_t total = static_cast<size_t>(name_columns(long_name, console));
  if (total <= w) {
    strcpy(dest, long_name);
    return;
  }
  // The first separator whose tail fits the column gives the longest tail
  // that fits. The columns of the tail are the total less those passed,
  // counted a stretch between separators at a time, so the walk is linear.
  // Where columns are bytes that first separator is the first one from
  // n - w - 1 on. Windows names end stretches at '/', ':' and a '\' that is
  // a character of its own (0x5C may be the second byte of one; '/' and ':'
  // never are), POSIX names at '/' alone.
  const bool posix = syntax == NAMES_POSIX;
  size_t passed = 0;
  const char* stretch = long_name;
  for (const char* p = long_name; *p; p += name_char_size(p, syntax)) {
    if (!(*p == '/' || (!posix && (*p == ':' || *p == '\\')))) continue;
    passed += static_cast<size_t>(
        console.text_columns(stretch, static_cast<size_t>(p + 1 - stretch)));
    stretch = p + 1;
    if (total - passed <= w) {
      strcpy(dest, p + 1);
      return;
    }
  }
  strcpy(dest, file_name_part(long_name, syntax));
}

// The text that follows the colon of `row`'s line, as a printf format
// without its newline, and the number it prints (a count is "%ld", the
// other numbers "%lu"). It is a format of its own so that the command's
// text reaches the output as text, and the number as an argument.
static const char* row_format(ReportRow row, const PassResult& result) {
  switch (row) {
    case REPORT_NOT_FOUND:
      return kResultNotFound;
    case REPORT_SKIPPED:
      return kResultSkipped;
    case REPORT_IN_USE:
      return kResultInUse;
    case REPORT_READ_ONLY:
      return kResultReadOnly;
    case REPORT_RESTORE_FAILED:
      return kResultRestoreFailed;
    case REPORT_FOLDER_UNREADABLE:
      return kResultFolderUnreadable;
    case REPORT_PASS:
      break;
  }
  switch (result.status) {
    case PASS_DONE:
      return "%ld";
    case PASS_OPEN_FAILED:
      return kResultOpenFailed;
    case PASS_TEMP_FAILED:
      return kResultTempFailed;
    case PASS_LINE_TOO_LONG:
      return kResultLineTooLong;
    case PASS_BINARY:
      return kResultBinary;
    case PASS_MIXED_NEWLINE:
      return kResultMixedNewline;
    case PASS_SHIFT_JIS:
      return kResultShiftJis;
    case PASS_THREE_BYTE:
      return kResultThreeByte;
    case PASS_NOT_EUC:
      return kResultNotEuc;
    case PASS_UTF8:
      return kResultUtf8;
    case PASS_EUC_KR:
      return kResultEucKr;
    case PASS_GB2312:
      return kResultGb2312;
    case PASS_IN_USE:
      return kResultInUse;
    case PASS_WRITE_BACK_FAILED:
      return kResultWriteBackFailed;
    default:
      break;  // the failures that end the run get no result line
  }
  return "";
}

// True when `row`'s line prints the count of converted lines.
static bool row_counts(ReportRow row, const PassResult& result) {
  return row == REPORT_PASS && result.status == PASS_DONE;
}

// The number `row`'s text prints when it is no count: the over-long line's
// length, which /l takes, else a line number. A line too long for the
// largest buffer (4 GiB - 1 bytes or more) is shown with the largest /l
// value, 4 GiB - 1, which also fits the 32-bit unsigned long of Windows.
static unsigned long row_number(ReportRow row, const PassResult& result) {
  if (row != REPORT_PASS) return 0;
  if (result.status == PASS_LINE_TOO_LONG)
    return static_cast<unsigned long>(result.number < UINT32_MAX ? result.number
                                                                 : UINT32_MAX);
  return static_cast<unsigned long>(result.number);
}

// Prints `format` followed by the newline to standard output: through the
// pager for the full form (`name` padded to `width` columns in front),
// directly for the short form (name null). Returns the key of the pager's
// prompt after the line, PAGER_CONTINUE when there was none. The padding
// is counted in the columns the name takes, which are its bytes except on
// a UTF-8 console, so the name and its spaces are the bytes "%-*s" gives
// there.
static PagerKey print_row(Console& console, ReportPager& pager,
                          const char* format, const char* name, int width,
                          ReportRow row, const PassResult& result) {
  char line[96];
  snprintf(line, sizeof line, "%s%s\n", name ? "%s%*s:" : "", format);
  const bool count = row_counts(row, result);
  const unsigned long n = row_number(row, result);
  if (!name) {
    if (count)
      out_printf(console, OUTPUT_STDOUT, line, result.converted);
    else
      out_printf(console, OUTPUT_STDOUT, line, n);
    return PAGER_CONTINUE;
  }
  const int pad = name_padding(name, width, console);
  return count ? report_printf(console, pager, line, name, pad, "",
                               result.converted)
               : report_printf(console, pager, line, name, pad, "", n);
}

// True when the show flag that governs `row` with `result` is on.
static bool row_shown(const RunSettings& settings, ReportRow row,
                      const PassResult& result) {
  if (row == REPORT_SKIPPED) return settings.show_skipped;
  if (row_counts(row, result))
    return result.converted > 0 ? settings.show_converted
                                : settings.show_unchanged;
  return settings.show_errors;
}

int line_estimate(ReportRow row, int printed_column, const PassResult& result) {
  const char* format = row_format(row, result);
  const int text = row_counts(row, result)
                       ? snprintf(nullptr, 0, format, result.converted)
                       : snprintf(nullptr, 0, format, row_number(row, result));
  // col + 1 for the colon + the text's bytes + 1 for the newline.
  return printed_column + 1 + text + 1;
}

PagerKey report_outcome(Console& console, const RunSettings& settings,
                        RunState& run, ReportRow row, const char* name,
                        const PassResult& result) {
  if (!row_shown(settings, row, result)) return PAGER_CONTINUE;
  const int width = run.name_column_width;
  const char* format = row_format(row, result);
  // Right after an inquiry prompt the pass's result and the restore
  // failure finish the prompt's line; they bypass the pager.
  if (run.inquiring && (row == REPORT_PASS || row == REPORT_RESTORE_FAILED)) {
    return print_row(console, run.pager, format, nullptr, width, row, result);
  }
  // A name wider than the column pushes the colon to the right.
  int name_width = name_columns(name, console);
  int printed_column = name_width > width ? name_width : width;
  // Quit at the prompt that makes room prints not even this line.
  if (report_pager_reserve(console, run.pager,
                           line_estimate(row, printed_column, result),
                           kContinuePrompt) == PAGER_QUIT)
    return PAGER_QUIT;
  return print_row(console, run.pager, format, name, width, row, result);
}
