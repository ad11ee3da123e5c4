// The console on Windows: the standard streams, the console's keys and the
// tick counter.

#ifndef MORVELIN_PLATFORM_WIN32_CONSOLE_H_
#define MORVELIN_PLATFORM_WIN32_CONSOLE_H_

#include <string>

#include "platform/console.h"

/// A console gets texts and names through its wide output, past the C
/// runtime; redirected output goes through the runtime's text stream, all
/// in code page 932.
class Win32Console : public Console {
 public:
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
  // A console takes the texts as UTF-16 and the names are UTF-8: the two
  // are written apart.
  bool texts_recoded() override { return true; }

 private:
  // True when `stream` is a console; asked once a stream.
  bool is_console(OutputStream stream);
  // Writes UTF-16 to a console, each LF as CR LF.
  void write_console(OutputStream stream, const std::wstring& text);

  // For each standard stream: unknown (-1), a console (1) or not (0). The
  // handles stay what they were at start-up, so each is asked once.
  int console_known_[3] = {-1, -1, -1};
};

#endif  // MORVELIN_PLATFORM_WIN32_CONSOLE_H_
