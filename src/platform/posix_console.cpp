// The console on POSIX: the standard streams (the texts through iconv in
// the locale's character set), the terminal's keys and echo, the window's
// rows, and the clock.

#include "platform/posix_console.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <wchar.h>

#include "platform/posix_signals.h"

namespace {

// What iconv_open gives when it cannot convert, and what stands for no
// converter.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// True when `byte` begins a two-byte code page 932 character.
bool is_cp932_lead(char byte) {
  unsigned char b = static_cast<unsigned char>(byte);
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Reads one byte of standard input: 1, or -1 at its end or on error.
int read_one_byte(unsigned char* byte) {
  for (;;) {
    ssize_t got = ::read(STDIN_FILENO, byte, 1);
    if (got < 0 && errno == EINTR) continue;
    return got == 1 ? 1 : -1;
  }
}

// True when standard input has a byte to read within `ms` milliseconds.
bool input_within(int ms) {
  struct pollfd wait = {STDIN_FILENO, POLLIN, 0};
  return poll(&wait, 1, ms) == 1 && (wait.revents & POLLIN);
}

}  // namespace

PosixConsole::PosixConsole(PosixLocale& locale) : locale_(locale) {
  signal(SIGPIPE, SIG_IGN);
}

PosixConsole::~PosixConsole() {
  if (converter_ != kNoConverter) iconv_close(converter_);
}

void PosixConsole::restore_terminal() {
  if (keys_quiet_) set_terminal(TERMINAL_AS_FOUND);
}

void PosixConsole::note_failed_write() {
  // A failure other than the closed pipe's is the one to tell.
  if (errno == EPIPE && fault_ != OUTPUT_FAILED)
    fault_ = OUTPUT_CLOSED;
  else
    fault_ = OUTPUT_FAILED;
}

void PosixConsole::write_output(OutputStream stream, const char* data,
                                size_t size) {
  if (fwrite(data, 1, size, stream == OUTPUT_STDOUT ? stdout : stderr) < size)
    note_failed_write();
}

iconv_t PosixConsole::texts_converter() {
  const std::string& charset = locale_.texts_charset();
  if (charset != converter_charset_) {
    if (converter_ != kNoConverter) iconv_close(converter_);
    converter_ =
        charset.empty() ? kNoConverter : iconv_open(charset.c_str(), "CP932");
    converter_charset_ = charset;
  }
  return converter_;
}

bool PosixConsole::texts_recoded() { return texts_converter() != kNoConverter; }

void PosixConsole::write_text(OutputStream stream, const char* text,
                              size_t size) {
  iconv_t converter = texts_converter();
  if (converter == kNoConverter) {
    write_output(stream, text, size);
    return;
  }
  // Code page 932 to the locale's set through the C library. A character
  // the set lacks becomes a '?': the text is shown as far as the set can
  // show it, and nothing stops.
  char* in = const_cast<char*>(text);
  size_t in_left = size;
  char converted[1024];
  while (in_left > 0) {
    char* out = converted;
    size_t out_left = sizeof converted;
    size_t result = iconv(converter, &in, &in_left, &out, &out_left);
    write_output(stream, converted, sizeof converted - out_left);
    if (result == static_cast<size_t>(-1) && errno != E2BIG) {
      size_t length = in_left >= 2 && is_cp932_lead(*in) ? 2 : 1;
      write_output(stream, "?", 1);
      in += length;
      in_left -= length;
      iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
  }
  // A set with shift states ends each text in its initial state, since
  // the names between the texts go out as they are.
  char* out = converted;
  size_t out_left = sizeof converted;
  iconv(converter, nullptr, nullptr, &out, &out_left);
  write_output(stream, converted, sizeof converted - out_left);
}

void PosixConsole::flush_output(OutputStream stream) {
  if (fflush(stream == OUTPUT_STDOUT ? stdout : stderr) != 0)
    note_failed_write();
}

void PosixConsole::write_error_raw(const char* data, size_t size) {
  flush_output(OUTPUT_STDERR);
  write_output(OUTPUT_STDERR, data, size);
  flush_output(OUTPUT_STDERR);
}

int PosixConsole::window_height() {
  struct winsize size;
  if (!isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0)
    return 0;
  return size.ws_row;
}

int PosixConsole::read_key_bytes(unsigned char* bytes, int size) {
  if (size < 1) return -1;
  flush_output(OUTPUT_STDOUT);
  flush_output(OUTPUT_STDERR);
  quiet_keys();
  if (!keys_quiet_) return read_one_byte(bytes);
  // One key, not a line: no waiting for Enter; keys typed before the
  // prompt are discarded. Ctrl-C at the prompt ends the command, and the
  // terminal gets its echo back first; Ctrl-Z gives it back until the
  // command goes on.
  set_terminal(TERMINAL_KEYS);
  tcflush(STDIN_FILENO, TCIFLUSH);
  int count = read_one_byte(bytes);
  if (count == 1) {
    // The rest of a UTF-8 character or of an escape sequence follows at
    // once; whatever arrives within a moment belongs to the same key.
    int expected = 0;
    unsigned char first = bytes[0];
    if (first >= 0xC2 && first <= 0xDF)
      expected = 1;
    else if (first >= 0xE0 && first <= 0xEF)
      expected = 2;
    else if (first >= 0xF0 && first <= 0xF4)
      expected = 3;
    else if (first == 0x1B)
      expected = size - 1;
    while (expected > 0 && count < size &&
           input_within(first == 0x1B ? 30 : 200)) {
      if (read_one_byte(bytes + count) != 1) break;
      ++count;
      --expected;
    }
  }
  // Lines again, still without echo: a key typed before the next prompt
  // is not shown, since that prompt discards it.
  set_terminal(TERMINAL_QUIET);
  return count;
}

void PosixConsole::quiet_keys() {
  if (keys_quiet_ || !isatty(STDIN_FILENO)) return;
  struct termios found;
  if (tcgetattr(STDIN_FILENO, &found) != 0) return;
  struct termios quiet = found;
  quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL));
  struct termios keys = quiet;
  keys.c_lflag &= static_cast<tcflag_t>(~ICANON);
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  // From here to the end of the process every signal that ends or stops
  // it gives the terminal back first.
  record_terminal(found, quiet, keys);
  catch_ending_signals();
  keys_quiet_ = true;
  set_terminal(TERMINAL_QUIET);
}

uint32_t PosixConsole::tick_count() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u +
                static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

void PosixConsole::sleep_ms(uint32_t ms) {
  struct timespec time;
  time.tv_sec = static_cast<time_t>(ms / 1000);
  time.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  nanosleep(&time, nullptr);
}

int PosixConsole::text_columns(const char* text, size_t size) {
  if (!locale_.charset_is_utf8()) return static_cast<int>(size);
  locale_t ctype = locale_.environment_ctype();
  locale_t previous = uselocale(ctype);
  int columns = 0;
  mbstate_t state = mbstate_t();
  for (size_t i = 0; i < size;) {
    wchar_t wide = 0;
    size_t length = mbrtowc(&wide, text + i, size - i, &state);
    if (length == static_cast<size_t>(-1) ||
        length == static_cast<size_t>(-2)) {
      // A byte that begins no character: the terminal shows one mark.
      state = mbstate_t();
      ++columns;
      ++i;
      continue;
    }
    int width = wcwidth(wide);
    columns += width < 0 ? 1 : width;
    i += length == 0 ? 1 : length;
  }
  uselocale(previous);
  return columns;
}
