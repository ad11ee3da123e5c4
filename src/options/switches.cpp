#include "options/switches.h"

#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "options/settings.h"
#include "text/case_fold.h"

namespace {

// The units a size may end in: K, M and G multiply by 2^10, 2^20, 2^30.
const uint32_t kKiB = 1u << 10;
const uint32_t kMiB = 1u << 20;
const uint32_t kGiB = 1u << 30;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Stores the size switch's value: one more than the longest line, for the
// NUL; 0 means the default, and nothing below 10 KiB + 1 is kept. A size
// whose buffer does not fit in 32 bits gets the largest buffer that does,
// of 4 GiB - 1 bytes; a negative one wraps modulo 2^32.
void store_line_buffer_size(RunSettings& settings, int64_t value) {
  const uint32_t size = static_cast<uint32_t>(value + 1);
  if (value == 0)
    settings.line_buffer_size = kDefaultLineBufferSize;
  else if (value >= static_cast<int64_t>(UINT32_MAX))
    settings.line_buffer_size = UINT32_MAX;
  else if (size <= kMinLineBufferSize)
    settings.line_buffer_size = kMinLineBufferSize;
  else
    settings.line_buffer_size = size;
}

// Reads the modifiers of one /v switch from `p` (the byte after the v) and
// returns where they stop: at the NUL or the next '/'.
const char* apply_report_selection(RunSettings& settings, const char* p) {
  if (*p == '\0' || *p == '/') {
    settings.show_errors = true;
    settings.show_converted = true;
    settings.show_skipped = false;
    settings.show_unchanged = false;
    return p;
  }
  bool plus = false;
  for (; *p && *p != '/'; ++p) {
    switch (fold_lower(static_cast<unsigned char>(*p))) {
      case '+':
        plus = true;
        break;
      case '-':
        plus = false;
        break;
      case '=':
        settings.show_converted = settings.show_unchanged = false;
        settings.show_skipped = settings.show_errors = false;
        plus = true;
        break;
      case 'a':
        settings.show_converted = settings.show_unchanged = plus;
        settings.show_skipped = settings.show_errors = plus;
        break;
      case 'c':
        settings.show_converted = plus;
        break;
      case 'u':
        settings.show_unchanged = plus;
        break;
      case 's':
        settings.show_skipped = plus;
        break;
      case 'e':
        settings.show_errors = plus;
        break;
      default:
        break;
    }
  }
  return p;
}

// Handles the switch whose letter is at `p`; returns where the search for
// the next '/' starts.
const char* apply_one(RunSettings& settings, const char* p) {
  const bool minus = p[1] == '-';
  switch (fold_lower(static_cast<unsigned char>(*p))) {
    case 'f':
      settings.force_convert = !minus;
      break;
    case 't':
      settings.keep_file_time = minus;
      break;
    case 'o':
      settings.process_read_only = !minus;
      break;
    case 'c':
      settings.continue_on_error = !minus;
      break;
    case 's':
      settings.use_skip_list = minus;
      break;
    case 'i':
      settings.inquire = !minus;
      break;
    case 'p':
      settings.pause = !minus;
      break;
    case 'r':
      settings.report_only = !minus;
      break;
    case 'd':
      settings.walk_directories = !minus;
      break;
    case 'u':
      settings.utf8_check = minus;
      break;
    case 'b':
      if (starts_with_ignore_case(p, "bin-"))
        settings.binary_check = true;
      else if (starts_with_ignore_case(p, "bin"))
        settings.binary_check = false;
      break;
    case 'n':
      if (starts_with_ignore_case(p, "nl-"))
        settings.newline_check = false;
      else if (starts_with_ignore_case(p, "nl"))
        settings.newline_check = true;
      break;
    case 'l':
      store_line_buffer_size(settings, parse_size(p + 1));
      break;
    case 'v':
      return apply_report_selection(settings, p + 1);
    default:
      break;
  }
  return p;
}

}  // namespace

void apply_switches(RunSettings& settings, const char* text) {
  // The first byte is the switch character; only '/' separates switches
  // within one text (it is never the second byte of a Shift JIS character).
  const char* p = text;
  for (;;) {
    ++p;
    if (*p == '\0') return;
    p = strchr(apply_one(settings, p), '/');
    if (!p) return;
  }
}

int64_t parse_size(const char* value) {
  if (*value == '\0') return 0;

  // The integer part, as strtoll reads it. Every value above 4 GiB - 1
  // gives the largest buffer, so the part is cut down to that; below, it
  // is clamped to 32 signed bits. Times any unit it stays within 63 bits.
  errno = 0;
  long long whole = strtoll(value, nullptr, 10);
  if (whole > static_cast<long long>(UINT32_MAX)) whole = UINT32_MAX;
  if (whole < INT32_MIN) whole = INT32_MIN;
  const int64_t integer = whole;

  // The point and the unit are looked for from the second byte on: a sign
  // and digits there are stepped over, so "500K" finds its K and "1.5M" its
  // point; ".5K" passes its point over and reads as 0.
  const char* q = value + 1;
  if (is_digit(*q) || ((*q == '+' || *q == '-') && is_digit(q[1]))) {
    if (!is_digit(*q)) ++q;
    while (is_digit(*q)) ++q;
  }

  // The fraction N / D without trailing zeros. Digits past the ninth
  // significant one are dropped, so that N and D stay within 32 bits.
  uint32_t n = 0;
  uint32_t d = 1;
  if (*q == '.') {
    ++q;
    const char* digits = q;
    while (is_digit(*q)) ++q;
    const char* end = q;
    while (end > digits && end[-1] == '0') --end;
    if (end - digits > 9) end = digits + 9;
    for (const char* c = digits; c < end; ++c) {
      n = n * 10 + static_cast<uint32_t>(*c - '0');
      d *= 10;
    }
  }

  // The unit: N is cut down until N times the unit fits in 32 bits; the
  // integer part times the unit is exact.
  switch (*q) {
    case 'K':
    case 'k':
      while (n > UINT32_MAX / kKiB) n /= 10, d /= 10;
      return integer * kKiB + (n * kKiB) / d;
    case 'M':
    case 'm':
      while (n > UINT32_MAX / kMiB) n /= 10, d /= 10;
      return integer * kMiB + (n * kMiB) / d;
    case 'G':
    case 'g':
      for (;;) {
        if (n <= UINT32_MAX / kGiB) return integer * kGiB + (n * kGiB) / d;
        if (n == 5 && d == 10) return integer * kGiB + (kGiB >> 1);
        if (n <= 9) return integer * kGiB + n * (kGiB / d);
        n /= 10;
        d /= 10;
      }
    default:
      return integer;
  }
}
