// A console for tests: captures the standard streams, presses the keys a
// test lists, and can run on a fake clock.

#ifndef MORVELIN_TESTS_SUPPORT_FAKE_CONSOLE_H_
#define MORVELIN_TESTS_SUPPORT_FAKE_CONSOLE_H_

#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "support/fake_clock.h"

class FakeConsole : public Console {
 public:
  /// Takes the columns of names, and the clock until use_clock is called,
  /// from `real`.
  explicit FakeConsole(Console& real) : real_(real) {}

  /// From now on tick_count reads `clock`, and sleep_ms sleeps on it
  /// rather than for real; returns the console's copy, for the test to
  /// drive.
  FakeClock& use_clock(const FakeClock& clock) { return clock_.emplace(clock); }

  void write_output(OutputStream stream, const char* data,
                    size_t size) override;
  void write_text(OutputStream stream, const char* text, size_t size) override;
  void flush_output(OutputStream stream) override;
  OutputFault output_fault() override {
    return out.size() >= fault_after ? fault : OUTPUT_WRITTEN;
  }
  void write_error_raw(const char* data, size_t size) override;
  int window_height() override { return window_rows; }
  int read_key_bytes(unsigned char* bytes, int size) override;
  void quiet_keys() override { ++quiet_calls; }
  uint32_t tick_count() override;
  void sleep_ms(uint32_t ms) override;
  int text_columns(const char* text, size_t size) override;
  bool texts_recoded() override { return recoded != 0; }

  std::string out;  // what went to standard output
  std::string err;  // what went to standard error

  // The console a test sets up: the window rows (0: output redirected) and
  // the keys still to be pressed, one byte a press (the end of the input
  // when none is left); recoded answers texts_recoded, and while it is set
  // the command's own texts are captured in braces: "{text}".
  int window_rows = 0;
  std::string keys;
  int recoded = 0;
  // Once standard output has had `fault_after` bytes, output_fault()
  // answers `fault`.
  size_t fault_after = static_cast<size_t>(-1);
  OutputFault fault = OUTPUT_FAILED;
  int key_reads = 0;    // how often a key was read
  int quiet_calls = 0;  // how often quiet_keys was called
  // Each time `timed_text` is written, whole, on a fake clock, the clock's
  // last reading is noted in text_ticks: when a prompt came.
  std::string timed_text;
  std::vector<uint32_t> text_ticks;

 private:
  void note_timed_text(const char* data, size_t size);

  Console& real_;
  std::optional<FakeClock> clock_;
};

#endif  // MORVELIN_TESTS_SUPPORT_FAKE_CONSOLE_H_
