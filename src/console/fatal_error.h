// The message of a failure that ends the program.

#ifndef MORVELIN_CONSOLE_FATAL_ERROR_H_
#define MORVELIN_CONSOLE_FATAL_ERROR_H_

#include "platform/console.h"

/// Writes a line feed, a bell, "処理停止:", the formatted message and a line
/// feed to standard error of `console`. The entry, which alone prints it, then
/// ends the program with exit code 1.
void print_fatal_error(Console& console, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

#endif  // MORVELIN_CONSOLE_FATAL_ERROR_H_
