/*
 * Sends the message through the console formatter in three calls, keeping the prefix and line feed
 * outside the caller's format.
 */
#include "console/fatal_error.h"

#include <stdarg.h>

#include "console/output.h"
#include "text/command_texts.h"

void print_fatal_error(Console& console, const char* format, ...) {
  out_printf(console, OUTPUT_STDERR, kFatalPrefix);
  va_list args;
  va_start(args, format);
  out_vprintf(console, OUTPUT_STDERR, format, args);
  va_end(args);
  out_printf(console, OUTPUT_STDERR, "\n");
}
