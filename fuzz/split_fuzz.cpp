// Splits arbitrary lines twice: the counting pass must ask for exactly the
// room the filling pass uses. Each vector is then joined into one line
// again, which must split back into the same vector wherever the joining
// promises that.

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "cmdline/join_command_line.h"
#include "cmdline/split_command_line.h"
#include "convert/byte_class.h"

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

bool ends_in_lone_lead(const std::string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (is_sjis_lead(static_cast<unsigned char>(s[i]))) {
      if (i + 1 == s.size()) return true;
      ++i;
    }
  }
  return false;
}

// 1 when the joining can write every text of `words` so that it comes
// back: the name neither begins with a double quote nor holds one beside a
// blank, and no text but the last ends in a lone lead byte.
bool joinable(const Words& words) {
  const std::string& name = words[0];
  bool quote = false, blank = false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '"') quote = true;
    if (name[i] == ' ' || name[i] == '\t') blank = true;
    if (is_sjis_lead(static_cast<unsigned char>(name[i]))) ++i;
  }
  if ((!name.empty() && name[0] == '"') || (quote && blank)) return false;
  for (size_t i = 0; i + 1 < words.size(); ++i)
    if (ends_in_lone_lead(words[i])) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  line = line.c_str();  // up to the first NUL, as a command line ends
  Words words = split_checked(line.c_str());
  if (!joinable(words)) return 0;
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  char* joined = join_command_line(static_cast<int>(argv.size()), argv.data());
  if (!joined) abort();
  Words again = split_checked(joined);
  free(joined);
  if (again != words) abort();
  return 0;
}
