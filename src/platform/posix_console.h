// The console on POSIX: the standard streams, the terminal's keys and
// echo, and the monotonic clock.

#ifndef MORVELIN_PLATFORM_POSIX_CONSOLE_H_
#define MORVELIN_PLATFORM_POSIX_CONSOLE_H_

#include <iconv.h>
#include <termios.h>

#include <string>

#include "platform/console.h"
#include "platform/posix_locale.h"

/// The texts go out in the locale's character set through iconv, and the
/// terminal reads one key at a time without echo while a prompt waits.
class PosixConsole : public Console {
 public:
  explicit PosixConsole(PosixLocale& locale) : locale_(locale) {}
  ~PosixConsole() override;
  PosixConsole(const PosixConsole&) = delete;
  PosixConsole& operator=(const PosixConsole&) = delete;

  void write_output(OutputStream stream, const char* data,
                    size_t size) override;
  void write_text(OutputStream stream, const char* text, size_t size) override;
  void flush_output(OutputStream stream) override;
  void write_error_raw(const char* data, size_t size) override;
  int window_height() override;
  int read_key_bytes(unsigned char* bytes, int size) override;
  void quiet_keys() override;
  uint32_t tick_count() override;
  void sleep_ms(uint32_t ms) override;
  int text_columns(const char* text, size_t size) override;
  bool texts_recoded() override;

  /// Gives the terminal back the settings quiet_keys found, when it
  /// changed them; for the end of the process.
  void restore_terminal();

 private:
  // The converter from code page 932 to the locale's character set, made
  // again when that set changes; none (-1) where the texts keep their
  // bytes or iconv does not know the set.
  iconv_t texts_converter();

  PosixLocale& locale_;
  iconv_t converter_ = reinterpret_cast<iconv_t>(-1);
  std::string converter_charset_;  // the set converter_ was made for
  // Set once quiet_keys turned the terminal's echo off; the settings it
  // keeps from then on.
  bool keys_quiet_ = false;
  struct termios quiet_terminal_;
};

#endif  // MORVELIN_PLATFORM_POSIX_CONSOLE_H_
