// The program's one fatal exit.

#ifndef MORVELIN_CONSOLE_FATAL_ERROR_H_
#define MORVELIN_CONSOLE_FATAL_ERROR_H_

/// Writes a line feed, a bell, "処理停止:", the formatted message and a line
/// feed to standard error, and ends the process with exit code 1.
[[noreturn]] void fatal_error(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

#endif  // MORVELIN_CONSOLE_FATAL_ERROR_H_
