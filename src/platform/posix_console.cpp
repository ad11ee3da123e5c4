// The console on POSIX: the standard streams (the texts through iconv in
// the locale's character set), the terminal's keys and echo and the
// signals that must give the terminal back, the window's rows, and the
// clock.

#include "platform/posix_console.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>
#include <wchar.h>

namespace {

// The terminal settings as the run found them, put back at the end and
// when a signal ends the process once keys are kept from the echo. Global
// because the signal handler, which has no object, needs them.
struct termios g_terminal_saved;

const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Puts the terminal back and lets the signal end the process as it would.
extern "C" void restore_terminal_and_die(int signal_number) {
  tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal_saved);
  ::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// From here to the end of the process a signal that ends it restores the
// terminal first.
void restore_terminal_on_signals() {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = restore_terminal_and_die;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kEndingSignals)
    sigaction(signal_number, &action, nullptr);
}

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

PosixConsole::~PosixConsole() {
  if (converter_ != kNoConverter) iconv_close(converter_);
}

void PosixConsole::restore_terminal() {
  if (keys_quiet_) tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal_saved);
}

void PosixConsole::write_output(OutputStream stream, const char* data,
                  size_t size) {
  fwrite(data, 1, size, stream == OUTPUT_STDOUT ? stdout : stderr);
}

iconv_t PosixConsole::texts_converter() {
  const std::string& charset = locale_.texts_charset();
  if (charset != converter_charset_) {
    if (converter_ != kNoConverter) iconv_close(converter_);
    converter_ = charset.empty() ? kNoConverter
                                 : iconv_open(charset.c_str(), "CP932");
    converter_charset_ = charset;
  }
  return converter_;
}

bool PosixConsole::texts_recoded() {
  return texts_converter() != kNoConverter;
}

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
  fflush(stream == OUTPUT_STDOUT ? stdout : stderr);
}

void PosixConsole::write_error_raw(const char* data, size_t size) {
  fflush(stderr);
  fwrite(data, 1, size, stderr);
  fflush(stderr);
}

int PosixConsole::window_height() {
  struct winsize size;
  if (!isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0)
    return 0;
  return size.ws_row;
}

int PosixConsole::read_key_bytes(unsigned char* bytes, int size) {
  if (size < 1) return -1;
  fflush(stdout);
  fflush(stderr);
  quiet_keys();
  if (!keys_quiet_) return read_one_byte(bytes);
  // One key, not a line: no waiting for Enter; keys typed before the
  // prompt are discarded. Ctrl-C at the prompt ends the command, and the
  // terminal gets its echo back first.
  struct termios raw = quiet_terminal_;
  raw.c_lflag &= static_cast<tcflag_t>(~ICANON);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  tcflush(STDIN_FILENO, TCIFLUSH);
  int count = read_one_byte(bytes);
  if (count == 1) {
    // The rest of a UTF-8 character or of an escape sequence follows at
    // once; whatever arrives within a moment belongs to the same key.
    int expected = 0;
    unsigned char first = bytes[0];
    if (first >= 0xC2 && first <= 0xDF) expected = 1;
    else if (first >= 0xE0 && first <= 0xEF) expected = 2;
    else if (first >= 0xF0 && first <= 0xF4) expected = 3;
    else if (first == 0x1B) expected = size - 1;
    while (expected > 0 && count < size &&
           input_within(first == 0x1B ? 30 : 200)) {
      if (read_one_byte(bytes + count) != 1) break;
      ++count;
      --expected;
    }
  }
  // Lines again, still without echo: a key typed before the next prompt
  // is not shown, since that prompt discards it.
  tcsetattr(STDIN_FILENO, TCSANOW, &quiet_terminal_);
  return count;
}

void PosixConsole::quiet_keys() {
  if (keys_quiet_ || !isatty(STDIN_FILENO)) return;
  if (tcgetattr(STDIN_FILENO, &g_terminal_saved) != 0) return;
  restore_terminal_on_signals();
  keys_quiet_ = true;
  quiet_terminal_ = g_terminal_saved;
  quiet_terminal_.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL));
  tcsetattr(STDIN_FILENO, TCSANOW, &quiet_terminal_);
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

