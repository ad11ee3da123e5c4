// The per-file run: the checks that decide whether and how one argument is
// converted, and the width of the name column.

#ifndef MORVELIN_RUN_PROCESS_FILE_H_
#define MORVELIN_RUN_PROCESS_FILE_H_

#include "options/settings.h"

/// What process_file made of one argument.
enum FileOutcome {
  OUTCOME_DONE = 0,
  OUTCOME_FAILED = 1,
  OUTCOME_NOT_PROCESSED = 101,
};

/// 1 when `argument` is a switch argument: it begins with '/' or with a
/// second switch character that is set (and is not a file the system names
/// with a leading '/').
int is_switch_argument(const char* argument);

/// Checks, converts and reports one argument.
FileOutcome process_file(const char* argument, int name_column_width);

/// The longest resolved name among arguments 1 to argc - 1 (those beginning
/// with '-' or '/' not counted), 0 when there is none.
int measure_name_column(int argc, char** argv);

#endif  // MORVELIN_RUN_PROCESS_FILE_H_
