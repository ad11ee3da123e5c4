// The walk over the lines of the configuration file that the reader of the
// settings and the help's settings report share.

#ifndef MORVELIN_OPTIONS_CONFIG_FILE_H_
#define MORVELIN_OPTIONS_CONFIG_FILE_H_

#include <stddef.h>

#include "options/config_line.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/platform_types.h"
#include "platform/process.h"
#include "stream/in_stream.h"
#include "stream/newline.h"

/// What reading a configuration file needs of the system: the file, the
/// memory of its buffers and of the skip list, the environment its %NAME%
/// references come from, and the syntax its path is taken apart in.
struct ConfigSystem {
  Files& files;
  Memory& memory;
  Process& process;
  NameSyntax names;
};

/// The configuration line buffer: 10240 bytes of text and the NUL.
const size_t kConfigLineSize = 10241;

/// What opening a configuration file found.
enum ConfigOpen {
  CONFIG_FILE_OPEN,       // open, its buffers allocated
  CONFIG_FILE_MISSING,    // it cannot be opened
  CONFIG_FILE_NO_MEMORY,  // memory ran out for the buffers; it is closed
};

/// An open configuration file with its line and name buffers, released
/// and closed when it goes.
class ConfigFile {
 public:
  /// A file read through `system`'s files, its buffers from its memory
  /// and its references from its environment.
  explicit ConfigFile(const ConfigSystem& system)
      : in_(system.files, {block_, 0, kFileBlock}),
        memory_(system.memory),
        process_(system.process) {}
  ~ConfigFile();
  ConfigFile(const ConfigFile&) = delete;
  ConfigFile& operator=(const ConfigFile&) = delete;

  /// Opens `path` and allocates the buffers, with names of up to
  /// `name_limit` - 1 bytes expanded.
  ConfigOpen open(const char* path, size_t name_limit);

  /// Reads on to the next line that holds text and expands its %NAME%
  /// references. Returns CFG_LINE (the text is line()), CFG_EOF, or
  /// CFG_BINARY or CFG_MIXED_NEWLINE for the line line_number().
  ConfigReadResult next_line();

  /// The text of the line next_line() read, changeable in place.
  char* line() { return line_; }

  /// The number of the line read last, counted from 1 over every line.
  unsigned long line_number() const { return line_number_; }

 private:
  InStream in_;
  Memory& memory_;
  Process& process_;
  char* line_ = nullptr;
  char* name_ = nullptr;
  size_t name_limit_ = 0;
  unsigned long line_number_ = 0;
  NewlineKind newline_ = NL_NONE;    // the file's first line end, if any yet
  unsigned char block_[kFileBlock];  // what in_ reads into
};

#endif  // MORVELIN_OPTIONS_CONFIG_FILE_H_
