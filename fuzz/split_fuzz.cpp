// Splits arbitrary lines twice: the counting pass must ask for exactly the
// room the filling pass uses.

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "cmdline/split_command_line.h"

namespace {

typedef std::vector<std::string> Words;

Words split_checked(const char* line) {
  SplitSize counted = split_command_line(line, nullptr, nullptr);
  if (counted.slots < 2) abort();
  // Exactly the room asked for, so that AddressSanitizer sees any byte
  // written past it.
  char** argv = static_cast<char**>(malloc(counted.slots * sizeof(char*)));
  char* text = static_cast<char*>(malloc(counted.bytes ? counted.bytes : 1));
  SplitSize filled = split_command_line(line, argv, text);
  if (filled.slots != counted.slots || filled.bytes != counted.bytes) abort();
  if (argv[counted.slots - 1] != nullptr) abort();
  Words words;
  size_t used = 0;
  for (int i = 0; i + 1 < counted.slots; ++i) {
    if (argv[i] != text + used) abort();
    words.push_back(argv[i]);
    used += words.back().size() + 1;
  }
  if (used != counted.bytes) abort();
  free(argv);
  free(text);
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  line = line.c_str();  // up to the first NUL, as a command line ends
  split_checked(line.c_str());
  return 0;
}
