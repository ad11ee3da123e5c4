// Converts arbitrary files by blocks, with every instruction set of the
// block converter and reads small enough to cut lines anywhere, and one
// line at a time: bytes, results, report numbers, euc_seen and the scores
// of the language test must agree.
// The first two bytes choose the settings and the reads, and whether the
// rest is taken as it is or spelt as mostly well-formed UTF-8, so that the
// decision on UTF-8 files is met as often as EUC text.

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "convert/line_reader.h"
#include "convert/pass_buffers.h"
#include "convert/pass_options.h"
#include "platform/memory.h"
#include "support/lines_reference.h"

namespace {

char dir_pattern[] = "/tmp/morvelin-fuzz.XXXXXX";

void remove_work_dir() { rmdir(dir_pattern); }

// A directory of its own for the two files of each run, removed at the end.
std::string work_dir() {
  if (!mkdtemp(dir_pattern)) abort();
  atexit(remove_work_dir);
  return dir_pattern;
}

// Appends the UTF-8 form of code point `c`.
void append_utf8(std::string* out, unsigned c) {
  if (c < 0x800) {
    *out += static_cast<char>(0xC0 | c >> 6);
  } else if (c < 0x10000) {
    *out += static_cast<char>(0xE0 | c >> 12);
    *out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | c >> 18);
    *out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    *out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
  }
  *out += static_cast<char>(0x80 | (c & 0x3F));
}

// The bytes as UTF-8 text: ASCII as it is, 0xFF followed by a byte as that
// byte (what breaks the form), each other high byte a character: kana,
// Latin letters, emoji, a byte order mark.
std::string as_utf8(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else if (b == 0xFF) {
      if (++i < bytes.size()) out += bytes[i];
    } else if (b < 0xE0) {
      append_utf8(&out, 0x3040 + (b - 0x80));
    } else if (b < 0xF0) {
      append_utf8(&out, 0xC0 + (b & 0x0F));
    } else if (b < 0xF8) {
      append_utf8(&out, 0x1F600 + (b & 0x07));
    } else {
      append_utf8(&out, 0xFEFF);
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = work_dir();
  static const std::vector<BlockConverter> converters = block_converters();
  if (size < 2) return 0;
  const unsigned choice = data[0] | data[1] << 8;
  std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  if ((choice >> 9) & 1) bytes = as_utf8(bytes);

  const uint32_t sizes[] = {1, 2, 9, 64, 204801};
  const size_t blocks[] = {1, 3, 64, 200};
  PassOptions options;
  options.binary_check = choice & 1;
  options.newline_check = (choice >> 1) & 1;
  options.force_convert = (choice >> 2) & 1;
  options.utf8_check = !((choice >> 10) & 1);
  const uint32_t line_buffer_size = sizes[(choice >> 3) % 5];
  const LinesReading small = {LINES_BY_BLOCK, blocks[(choice >> 6) & 3],
                              (choice >> 8) & 1 ? 0u : 128u};
  // The streams' storage is made once; the line buffer for each input.
  static HeapMemory memory;
  static PassBuffers buffers;
  static const bool made = buffers.allocate(1, memory);
  if (!made || !buffers.line.allocate(line_buffer_size, memory)) abort();

  // The files are the target's own scratch: where one fails as a file (a
  // full or busy disk), the runs say nothing of the converters, and the
  // input is passed over, so that a mismatch always means the converters.
  const std::string in = dir + "/in", out = dir + "/out";
  bool files_failed = !write_bytes(in, bytes);
  const LinesOutcome reference =
      run_lines(in, out, {LINES_ONE_BY_ONE, 0, 0}, options, buffers);
  files_failed = files_failed || reference.broken != FILES_FINE;
  const LinesReading readings[] = {small, {LINES_BY_BLOCK, 0, 0}};
  for (const BlockConverter& converter : converters) {
    options.converter = converter;
    for (const LinesReading& reading : readings) {
      if (files_failed) break;
      const LinesOutcome fast = run_lines(in, out, reading, options, buffers);
      files_failed = fast.broken != FILES_FINE;
      if (!files_failed && !(fast == reference)) abort();
    }
  }
  remove(in.c_str());
  return 0;
}
