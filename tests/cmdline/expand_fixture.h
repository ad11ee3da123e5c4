// Runs the wildcard expansion on a vector in a fresh directory.

#ifndef MORVELIN_TESTS_CMDLINE_EXPAND_FIXTURE_H_
#define MORVELIN_TESTS_CMDLINE_EXPAND_FIXTURE_H_

#include <stdlib.h>

#include <string>
#include <vector>

#include "cmdline/expand_wildcards.h"
#include "support/fake_system.h"
#include "support/temp_dir.h"

typedef std::vector<std::string> Words;

class ExpandTest : public TempDirTest {
 protected:
  // The final vector for `words` (the program name first), expanded
  // through `fake`, or {"-1"} when the expansion reported exhausted memory.
  template <class Fake>
  static Words expand(Fake& fake, const Words& words) {
    std::vector<std::string> texts(words);
    std::vector<char*> argv;
    for (std::string& t : texts) argv.push_back(&t[0]);
    int count = -1;
    char** vector = nullptr;
    if (!expand_wildcards(static_cast<int>(argv.size()), argv.data(), &count,
                          &vector, fake.names, fake.memory))
      return Words{"-1"};
    Words result;
    for (int i = 0; i < count; ++i) {
      result.push_back(vector[i]);
      // The final vector holds its own copies: it outlives the split one.
      for (char* t : argv) EXPECT_NE(t, vector[i]) << vector[i];
    }
    EXPECT_EQ(vector[count], nullptr);
    // One block holds everything; anything else would leak (the sanitizer
    // build reports it).
    free(vector);
    return result;
  }

  // The same through a fake of its own.
  static Words expand(const Words& words) {
    FakeSystem fake;
    return expand(fake, words);
  }

  // Makes empty files.
  static void touch(const Words& names) {
    for (const std::string& n : names) write_file(n, "");
  }
};

#endif  // MORVELIN_TESTS_CMDLINE_EXPAND_FIXTURE_H_
