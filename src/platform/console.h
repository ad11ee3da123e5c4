// The console: the standard streams, the keys, and the clock the prompts
// are spaced by.

#ifndef MORVELIN_PLATFORM_CONSOLE_H_
#define MORVELIN_PLATFORM_CONSOLE_H_

#include <stddef.h>
#include <stdint.h>

#include "platform/platform_types.h"

class Console {
 public:
  virtual ~Console() {}

  /// Writes bytes to standard output or standard error (text streams: on
  /// Windows each line feed goes out as CR LF): names and what stands
  /// beside them, shown as the system shows names (on Windows UTF-8, shown
  /// in full on a console and in code page 932 when redirected).
  virtual void write_output(OutputStream stream, const char* data,
                            size_t size) = 0;

  /// Writes the command's own text (code page 932 bytes) to a standard
  /// stream, in the character set the texts are shown in (texts_recoded).
  virtual void write_text(OutputStream stream, const char* text,
                          size_t size) = 0;

  /// Flushes a standard stream.
  virtual void flush_output(OutputStream stream) = 0;

  /// Writes bytes to standard error exactly as they are, without the text
  /// stream's newline translation (after flushing what is buffered).
  virtual void write_error_raw(const char* data, size_t size) = 0;

  /// The number of visible rows of the console window that standard output
  /// writes to; 0 when standard output is no console (redirected) or the
  /// console reports no rows.
  virtual int window_height() = 0;

  /// Waits for one key press, after discarding keys typed before the call,
  /// and puts the bytes the key gave into `bytes` (room for `size`, at
  /// least 8): one byte on Windows (the character's code page 932 byte, 0
  /// for a key without one or with one that code page writes in two bytes;
  /// only a key pressed down answers, never its release or a modifier
  /// alone); on a POSIX terminal the bytes of one character as the terminal
  /// sends it (UTF-8, or an escape sequence).
  /// When standard input is no console, one byte is read from it. Returns
  /// the count of bytes, or -1 at the end of the input.
  virtual int read_key_bytes(unsigned char* bytes, int size) = 0;

  /// From now to the end of the process, keys typed while none is awaited
  /// are not shown: on a POSIX terminal its echo goes off, and its settings
  /// come back when the process ends (Process::exit_process) and when a
  /// signal ends it. Nothing happens where such keys are never shown (a
  /// Windows console, input that is no terminal), or on a second call.
  virtual void quiet_keys() = 0;

  /// A millisecond counter that wraps from 0xFFFFFFFF to 0.
  virtual uint32_t tick_count() = 0;

  /// Sleeps for about `ms` milliseconds (POSIX nanosleep, Windows Sleep);
  /// it may end early, as a signal ends a POSIX sleep.
  virtual void sleep_ms(uint32_t ms) = 0;

  /// The display columns that `size` bytes of a name take on the console:
  /// under a UTF-8 locale the sum of the widths of its characters (a byte
  /// that begins no character counts one), on Windows the bytes of each
  /// character's code page 932 form, otherwise one a byte, as code page 932
  /// text takes one column a byte.
  virtual int text_columns(const char* text, size_t size) = 0;

  /// True when the command's own texts are written in another character
  /// set than their code page 932 (a POSIX locale's UTF-8 or EUC-JP, say;
  /// on Windows always, where a console takes them as UTF-16 and the names
  /// among them are UTF-8), so that they must be told from the names,
  /// which go out as names are shown.
  virtual bool texts_recoded() = 0;
};

#endif  // MORVELIN_PLATFORM_CONSOLE_H_
