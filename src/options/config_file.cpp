#include "options/config_file.h"

#include <stdlib.h>

#include "options/config_line.h"
#include "options/env_refs.h"
#include "platform/platform.h"
#include "stream/newline.h"

ConfigFile::~ConfigFile() {
  free(line_);
  free(name_);
}

ConfigOpen ConfigFile::open(const char* path, size_t name_limit) {
  if (!in_.open(path)) return CONFIG_FILE_MISSING;
  // A name of name_limit - 1 bytes, the two '%' around it and the NUL.
  name_limit_ = name_limit;
  line_ = static_cast<char*>(platform().allocate(kConfigLineSize));
  name_ = static_cast<char*>(platform().allocate(name_limit + 2));
  if (!line_ || !name_) {
    free(line_);
    free(name_);
    line_ = name_ = nullptr;
    in_.close();
    return CONFIG_FILE_NO_MEMORY;
  }
  return CONFIG_FILE_OPEN;
}

ConfigReadResult ConfigFile::next_line() {
  for (;;) {
    ++line_number_;
    NewlineKind newline;
    ConfigReadResult result =
        read_config_line(line_, kConfigLineSize, &in_, &newline);
    if (result != CFG_LINE) return result;
    // Every line end must be of the file's first kind; a last line that
    // the end of the file ends has none to compare.
    if (newline != NL_NONE) {
      if (newline_ != NL_NONE && newline != newline_) return CFG_MIXED_NEWLINE;
      newline_ = newline;
    }
    if (line_[0] == '\0') continue;
    expand_env_refs(line_, kConfigLineSize, name_, name_limit_);
    return CFG_LINE;
  }
}
