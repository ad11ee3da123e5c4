#include "run/run_error.h"

#include "console/fatal_error.h"
#include "text/command_texts.h"

void print_no_memory(Console& console) {
  print_fatal_error(console, kFatalNoMemory);
}

void print_output_failed(Console& console) {
  print_fatal_error(console, kFatalOutputFailed);
}

void print_file_stop(const FileStop& stop, int name_column_width,
                     Console& console) {
  // Each message is a format of its own, so that the command's text is
  // written as text and the path as the bytes it is.
  const int width = name_column_width;
  const char* path = stop.path.text;
  if (stop.no_memory) {
    print_no_memory(console);
  } else if (stop.pass == PASS_TEMP_WRITE_FAILED) {
    print_fatal_error(console, kFatalTempWriteFailed, width, path);
  } else if (stop.pass == PASS_TEMP_WRITE_REMOVE_FAILED) {
    print_fatal_error(console, kFatalTempWriteRemoveFailed, width, path);
  } else if (stop.pass == PASS_TEMP_REMOVE_FAILED) {
    print_fatal_error(console, kFatalTempRemoveFailed, width, path);
  } else if (stop.pass == PASS_WRITE_BACK_INTERRUPTED) {
    // The file holds part old, part new text: the message names the file
    // that holds the whole new text.
    print_fatal_error(console, kFatalWriteBackInterrupted, width, path,
                      stop.temp);
  } else if (stop.pass == PASS_REPLACEMENT_NOT_UNDONE) {
    // The path holds the converted text, and the temporary file what
    // another process had put there.
    print_fatal_error(console, kFatalReplacementNotUndone, width, path,
                      stop.temp);
  } else if (stop.temp[0] != '\0') {
    // The source is gone: the temporary file holds the only copy.
    print_fatal_error(console, kFatalRenameFailedKept, width, path, stop.temp);
  } else {
    print_fatal_error(console, kFatalRenameFailed, width, path);
  }
}

void print_config_error(const ConfigError& error, Console& console) {
  switch (error.fault) {
    case CONFIG_OK:
      return;
    case CONFIG_NO_MEMORY:
      print_no_memory(console);
      return;
    case CONFIG_BINARY:
      print_fatal_error(console, kFatalConfigBinary, error.path.text,
                        error.line);
      return;
    case CONFIG_MIXED_NEWLINE:
      print_fatal_error(console, kFatalConfigMixedNewline, error.path.text,
                        error.line);
      return;
  }
}
