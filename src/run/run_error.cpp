#include "run/run_error.h"

#include "console/fatal_error.h"
#include "text/command_texts.h"

void print_no_memory() { print_fatal_error(kFatalNoMemory); }

void print_file_stop(const FileStop& stop, int name_column_width) {
  // Each message is a format of its own, so that the command's text is
  // written as text and the path as the bytes it is.
  const int width = name_column_width;
  const char* path = stop.path.text;
  if (stop.no_memory) {
    print_no_memory();
  } else if (stop.pass == PASS_TEMP_WRITE_FAILED) {
    print_fatal_error(kFatalTempWriteFailed, width, path);
  } else if (stop.pass == PASS_TEMP_WRITE_REMOVE_FAILED) {
    print_fatal_error(kFatalTempWriteRemoveFailed, width, path);
  } else if (stop.pass == PASS_TEMP_REMOVE_FAILED) {
    print_fatal_error(kFatalTempRemoveFailed, width, path);
  } else if (stop.pass == PASS_WRITE_BACK_INTERRUPTED) {
    // The file holds part old, part new text: the message names the file
    // that holds the whole new text.
    print_fatal_error(kFatalWriteBackInterrupted, width, path, stop.temp);
  } else {
    print_fatal_error(kFatalRenameFailed, width, path);
  }
}

void print_config_error(const ConfigError& error) {
  switch (error.fault) {
    case CONFIG_OK: return;
    case CONFIG_NO_MEMORY: print_no_memory(); return;
    case CONFIG_BINARY:
      print_fatal_error(kFatalConfigBinary, error.path.text, error.line);
      return;
    case CONFIG_MIXED_NEWLINE:
      print_fatal_error(kFatalConfigMixedNewline, error.path.text,
                        error.line);
      return;
  }
}
