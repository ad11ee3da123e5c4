#include "run/report.h"

#include <stdio.h>
#include <string.h>

#include "console/output.h"
#include "console/report_pager.h"
#include "convert/mb_string.h"
#include "convert/path_parts.h"
#include "run/settings.h"

static const char kContinuePrompt[] = "(Continue,/All/Quit)";

void display_name(char* dest, const char* long_name, int width) {
  size_t n = strlen(long_name);
  size_t w = width > 0 ? static_cast<size_t>(width) : 0;
  if (n <= w) {
    strcpy(dest, long_name);
    return;
  }
  // The scan starts at n - w - 1, so the tail after the first separator
  // met is at most w bytes: the longest tail that fits the column. A '\'
  // may be the second byte of a two-byte character; '/' and ':' never are.
  for (size_t i = n - w - 1; i < n; ++i) {
    unsigned char b = static_cast<unsigned char>(long_name[i]);
    if (b == '/' || b == ':' ||
        (b == '\\' &&
         mb_byte_class(long_name, static_cast<unsigned>(i)) != MB_TRAIL)) {
      strcpy(dest, long_name + i + 1);
      return;
    }
  }
  strcpy(dest, file_name_part(long_name));
}

int decimal_digits(uint32_t value) {
  int digits = 1;
  while (value > 9) {
    ++digits;
    value /= 10;
  }
  return digits;
}

// The text that follows the colon of `row`'s line, as a printf format
// without its newline, and the number it prints (a count is "%ld", the
// other numbers "%lu"). It is a format of its own so that the command's
// text reaches the output as text, and the number as an argument.
static const char* row_format(ReportRow row, PassResult result) {
  switch (row) {
    case REPORT_NOT_FOUND: return "存在せず";
    case REPORT_SKIPPED: return "処理せず";
    case REPORT_IN_USE: return "オープン中";
    case REPORT_READ_ONLY: return "書込禁止";
    case REPORT_RESTORE_FAILED: return "属性復帰失敗";
    case REPORT_PASS: break;
  }
  if (result >= 0) return "%ld";
  switch (result) {
    case PASS_OPEN_FAILED: return "アクセス不能";
    case PASS_TEMP_FAILED: return "作業用一時ファイル生成失敗";
    case PASS_LINE_TOO_LONG: return "要/l%lu";
    case PASS_BINARY: return "第%lu行バイナリ検出";
    case PASS_MIXED_NEWLINE: return "第%lu行 改行コード異常";
    case PASS_SHIFT_JIS: return "第%lu行シフトJIS検出";
    case PASS_IN_USE: return "オープン中";
  }
  return "";
}

// The number `row`'s text prints: the over-long line's length (the pass
// hands back the length plus one, /l takes the length), else the report
// number as it is.
static unsigned long row_number(ReportRow row, PassResult result,
                                uint32_t report_number) {
  if (row == REPORT_PASS && result == PASS_LINE_TOO_LONG)
    return static_cast<unsigned long>(report_number - 1);
  return report_number;
}

// Prints `format` followed by the newline to standard output: through the
// pager for the full form (`name` padded to `width` in front), directly
// for the short form (name null). Returns what the printing returns.
static int print_row(const char* format, const char* name, int width,
                     ReportRow row, PassResult result, uint32_t number) {
  char line[96];
  snprintf(line, sizeof line, "%s%s\n", name ? "%-*s:" : "", format);
  const bool count = row == REPORT_PASS && result >= 0;
  const unsigned long n = row_number(row, result, number);
  if (!name) {
    return count ? out_printf(OUTPUT_STDOUT, line, static_cast<long>(result))
                 : out_printf(OUTPUT_STDOUT, line, n);
  }
  return count ? report_printf(line, width, name, static_cast<long>(result))
               : report_printf(line, width, name, n);
}

// 1 when the show flag that governs `row` with `result` is on.
static int row_shown(ReportRow row, PassResult result) {
  if (row == REPORT_SKIPPED) return settings.show_skipped;
  if (row == REPORT_PASS) {
    if (result > 0) return settings.show_converted;
    if (result == 0) return settings.show_unchanged;
  }
  return settings.show_errors;
}

int line_estimate(ReportRow row, int printed_column, PassResult result,
                  uint32_t report_number) {
  const char* format = row_format(row, result);
  const int text =
      row == REPORT_PASS && result >= 0
          ? snprintf(nullptr, 0, format, static_cast<long>(result))
          : snprintf(nullptr, 0, format,
                     row_number(row, result, report_number));
  // col + 1 for the colon + the text's bytes + 1 for the newline.
  return printed_column + 1 + text + 1;
}

void report_outcome(ReportRow row, const char* name, int width,
                    PassResult result, uint32_t report_number) {
  if (!row_shown(row, result)) return;
  const char* format = row_format(row, result);
  // Right after an inquiry prompt the pass's result and the restore
  // failure finish the prompt's line; they bypass the pager.
  if (settings.inquire && (row == REPORT_PASS || row == REPORT_RESTORE_FAILED)) {
    print_row(format, nullptr, width, row, result, report_number);
    return;
  }
  // A name longer than the column pushes the colon to the right.
  int name_length = static_cast<int>(strlen(name));
  int printed_column = name_length > width ? name_length : width;
  report_pager_reserve(
      line_estimate(row, printed_column, result, report_number),
      kContinuePrompt);
  print_row(format, name, width, row, result, report_number);
}
