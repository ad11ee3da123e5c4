// Fuzzes the configuration reader: the input is a configuration file, read
// line by line with read_config_line, each line expanded with
// expand_env_refs and applied as read_config applies it. Nothing may read
// or write outside its buffers, whatever the bytes.

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "options/config.h"
#include "options/config_file.h"
#include "options/config_line.h"
#include "options/env_refs.h"
#include "options/settings.h"
#include "options/skip_list.h"
#include "platform/platform.h"
#include "stream/in_stream.h"

namespace {

std::string file_path;

void remove_file() { unlink(file_path.c_str()); }

void set_up_environment() {
  // Values that grow a line, hold references themselves, or are empty.
  setenv("A", "aaa", 1);
  setenv("P", "%P%%P%", 1);
  setenv("OPTS", "/f /p /l1.5M /v=a-u", 1);
  setenv("EXTS", "EXE, Com ,,tar gz,", 1);
  setenv("E", "", 1);
  setenv("BIG", std::string(10000, 'v').c_str(), 1);
  setenv("HUGE", std::string(20000, '%').c_str(), 1);
  setenv(std::string(1022, 'N').c_str(), "/c", 1);
  file_path = "/tmp/morvelin-config-fuzz-" + std::to_string(getpid()) + ".cfg";
  atexit(remove_file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (file_path.empty()) set_up_environment();
  FILE* file = fopen(file_path.c_str(), "wb");
  if (!file) return 0;
  if (size > 0) fwrite(data, 1, size, file);
  fclose(file);

  // The system's own files, environment and memory, made once.
  static SystemPlatform system_platform;
  Platform& system = system_platform.platform();
  static unsigned char block[kFileBlock];
  InStream in(system.files, {block, 0, kFileBlock});
  if (!in.open(file_path.c_str())) return 0;
  // The reader's buffers, each allocated to its exact size so that the
  // sanitizer sees one byte beyond them.
  char* line = static_cast<char*>(malloc(kConfigLineSize));
  const size_t name_limit = (size > 0 && data[0] & 1) ? 1022 : 1023;
  char* name = static_cast<char*>(malloc(name_limit + 2));
  RunSettings settings;
  NewlineKind first_newline = NL_NONE;
  for (int lines = 0; lines < 100000; ++lines) {
    NewlineKind newline;
    ConfigReadResult result =
        read_config_line(line, kConfigLineSize, &in, &newline);
    if (result != CFG_LINE) break;
    if (strlen(line) >= kConfigLineSize) abort();
    if (newline != NL_NONE) {
      if (first_newline != NL_NONE && newline != first_newline) break;
      first_newline = newline;
    }
    if (line[0] == '\0') continue;
    expand_env_refs(line, kConfigLineSize, name, name_limit, system.process);
    if (strlen(line) >= kConfigLineSize) abort();
    apply_config_line(settings, line, system.memory);
  }
  free(line);
  free(name);
  return 0;
}
