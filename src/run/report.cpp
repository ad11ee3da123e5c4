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

// Writes the text that follows the colon of `row`'s line, without its
// newline, into `text` (`size` bytes); returns its length in bytes.
static int row_text(char* text, size_t size, ReportRow row, PassResult result,
                    uint32_t report_number) {
  const char* fixed = "";
  unsigned long number = report_number;
  switch (row) {
    case REPORT_NOT_FOUND: fixed = "存在せず"; break;
    case REPORT_SKIPPED: fixed = "処理せず"; break;
    case REPORT_IN_USE: fixed = "オープン中"; break;
    case REPORT_READ_ONLY: fixed = "書込禁止"; break;
    case REPORT_RESTORE_FAILED: fixed = "属性復帰失敗"; break;
    case REPORT_PASS:
      if (result >= 0) return snprintf(text, size, "%ld", result);
      switch (result) {
        case PASS_OPEN_FAILED: fixed = "アクセス不能"; break;
        case PASS_TEMP_FAILED: fixed = "作業用一時ファイル生成失敗"; break;
        case PASS_LINE_TOO_LONG:
          // The pass hands back the line's length plus one; /l takes the
          // length itself.
          return snprintf(text, size, "要/l%lu",
                          static_cast<unsigned long>(report_number - 1));
        case PASS_BINARY:
          return snprintf(text, size, "第%lu行バイナリ検出", number);
        case PASS_MIXED_NEWLINE:
          return snprintf(text, size, "第%lu行 改行コード異常", number);
        case PASS_SHIFT_JIS:
          return snprintf(text, size, "第%lu行シフトJIS検出", number);
      }
      break;
  }
  return snprintf(text, size, "%s", fixed);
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
  char text[64];
  // col + 1 for the colon + the text's bytes + 1 for the newline.
  return printed_column + 1 +
         row_text(text, sizeof text, row, result, report_number) + 1;
}

void report_outcome(ReportRow row, const char* name, int width,
                    PassResult result, uint32_t report_number) {
  if (!row_shown(row, result)) return;
  char text[64];
  row_text(text, sizeof text, row, result, report_number);
  // Right after an inquiry prompt the pass's result and the restore
  // failure finish the prompt's line; they bypass the pager.
  if (settings.inquire && (row == REPORT_PASS || row == REPORT_RESTORE_FAILED)) {
    out_printf(OUTPUT_STDOUT, "%s\n", text);
    return;
  }
  // A name longer than the column pushes the colon to the right.
  int name_length = static_cast<int>(strlen(name));
  int printed_column = name_length > width ? name_length : width;
  report_pager_reserve(
      line_estimate(row, printed_column, result, report_number),
      kContinuePrompt);
  report_printf("%-*s:%s\n", width, name, text);
}
