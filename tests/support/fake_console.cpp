/*
 * Captures output in strings, feeds keys from a string and takes time from the fake clock once one
 * is set, from the real console until then. write_output and write_text both go through
 * note_timed_text first, which pairs a prompt with the latest clock reading.
 */
#include "support/fake_console.h"

void FakeConsole::note_timed_text(const char* data, size_t size) {
  if (clock_ && !timed_text.empty() && timed_text == std::string(data, size))
    text_ticks.push_back(clock_->last_read());
}

void FakeConsole::write_output(OutputStream stream, const char* data,
                               size_t size) {
  note_timed_text(data, size);
  (stream == OUTPUT_STDOUT ? out : err).append(data, size);
}

void FakeConsole::write_text(OutputStream stream, const char* text,
                             size_t size) {
  // Compared before the braces go on, so timed_text is the bare text: "Go" matches though "{Go}"
  // is captured.
  note_timed_text(text, size);
  std::string& captured = stream == OUTPUT_STDOUT ? out : err;
  if (recoded) captured += "{";
  captured.append(text, size);
  if (recoded) captured += "}";
}

void FakeConsole::flush_output(OutputStream) {}

void FakeConsole::write_error_raw(const char* data, size_t size) {
  err.append(data, size);
}

int FakeConsole::read_key_bytes(unsigned char* bytes, int size) {
  ++key_reads;
  // The attempt is already counted, even when no key is left.
  if (keys.empty() || size < 1) return -1;
  bytes[0] = static_cast<unsigned char>(keys[0]);
  keys.erase(0, 1);
  return 1;
}

uint32_t FakeConsole::tick_count() {
  return clock_ ? clock_->read() : real_.tick_count();
}

void FakeConsole::sleep_ms(uint32_t ms) {
  if (clock_)
    clock_->sleep(ms);
  else
    real_.sleep_ms(ms);
}

int FakeConsole::text_columns(const char* text, size_t size) {
  return real_.text_columns(text, size);
}
