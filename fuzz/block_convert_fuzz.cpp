// Converts arbitrary files by blocks, with every instruction set of the
// block converter and reads small enough to cut lines anywhere, and one
// line at a time: bytes, results, report numbers and euc_seen must agree.
// The first two bytes choose the settings and the reads.

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "convert/line_reader.h"
#include "options/settings.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = work_dir();
  static const std::vector<std::string> kinds = block_converter_kinds();
  if (size < 2) return 0;
  const unsigned choice = data[0] | data[1] << 8;
  const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);

  const uint32_t sizes[] = {1, 2, 9, 64, 204801};
  const size_t blocks[] = {1, 3, 64, 200};
  RunSettings settings;
  settings.binary_check = choice & 1;
  settings.newline_check = (choice >> 1) & 1;
  const int force = (choice >> 2) & 1;
  settings.line_buffer_size = sizes[(choice >> 3) % 5];
  const LinesReading small = {LINES_BY_BLOCK, blocks[(choice >> 6) & 3],
                              (choice >> 8) & 1 ? 0u : 128u};
  LineBuffer buffer;
  if (!buffer.allocate(settings.line_buffer_size)) abort();

  const std::string in = dir + "/in", out = dir + "/out";
  write_bytes(in, bytes);
  const LinesOutcome reference =
      run_lines(in, out, {LINES_ONE_BY_ONE, 0, 0}, settings, buffer, force);
  for (const std::string& kind : kinds) {
    choose_block_converter(kind.c_str());
    if (!(run_lines(in, out, small, settings, buffer, force) == reference))
      abort();
    if (!(run_lines(in, out, {LINES_BY_BLOCK, 0, 0}, settings, buffer,
                   force) == reference))
      abort();
  }
  remove(in.c_str());
  return 0;
}
