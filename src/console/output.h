// The one way the command's own texts reach the console. Texts are code
// page 932; deciding how they are encoded and counted happens here.

#ifndef MORVELIN_CONSOLE_OUTPUT_H_
#define MORVELIN_CONSOLE_OUTPUT_H_

#include <stdarg.h>
#include <stddef.h>

#include "platform/console.h"
#include "platform/platform_types.h"

/// Prints `format` with its arguments to `stream` of `console`; returns the
/// screen columns the formatted text takes, line feeds included: a column for
/// each code page 932 byte of the command's own text, and the arguments'
/// display columns (their bytes, except on a UTF-8 console).
int out_printf(Console& console, OutputStream stream, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

/// The same with a va_list.
int out_vprintf(Console& console, OutputStream stream, const char* format,
                va_list args);

/// Writes `count` copies of `byte`.
void put_repeated(Console& console, OutputStream stream, char byte,
                  unsigned count);

/// Flushes a stream, so that what was printed is visible before a wait.
void out_flush(Console& console, OutputStream stream);

#endif  // MORVELIN_CONSOLE_OUTPUT_H_
