// What ends a run early, and its message. Only the entry prints one, just
// before it ends the program with exit code 1.

#ifndef MORVELIN_RUN_RUN_ERROR_H_
#define MORVELIN_RUN_RUN_ERROR_H_

#include "convert/pass_result.h"
#include "convert/temp_name.h"
#include "options/config.h"
#include "platform/console.h"
#include "text/owned_string.h"

/// Why the run stops at one file.
struct FileStop {
  bool no_memory = false;         // memory ran out
  PassStatus pass = PASS_DONE;    // else the failure of the pass
  OwnedString path;               // the long name the pass failed on
  char temp[kTempNameSize] = {};  // the temporary file the failure left
};

/// Prints the message of `stop` on `console`, the path padded to
/// `name_column_width`.
void print_file_stop(const FileStop& stop, int name_column_width,
                     Console& console);

/// Prints the message of a configuration file that could not be read to
/// its end (`error.fault` is not CONFIG_OK) on `console`.
void print_config_error(const ConfigError& error, Console& console);

/// Prints the message of exhausted memory on `console`.
void print_no_memory(Console& console);

/// Prints the message of output that could not be written on `console`.
void print_output_failed(Console& console);

#endif  // MORVELIN_RUN_RUN_ERROR_H_
