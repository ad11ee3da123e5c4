// The per-file run: the checks that decide whether and how one argument is
// converted, and the width of the name column.

#ifndef MORVELIN_RUN_PROCESS_FILE_H_
#define MORVELIN_RUN_PROCESS_FILE_H_

#include "options/settings.h"
#include "platform/memory.h"
#include "platform/names.h"
#include "platform/platform.h"
#include "run/file_run.h"
#include "run/run_error.h"

/// What process_file made of one argument.
enum FileOutcome {
  OUTCOME_DONE,           // converted or unchanged
  OUTCOME_FAILED,         // not found, refused, or its attribute not put back
  OUTCOME_NOT_PROCESSED,  // a switch, a directory, skipped, or answered Not
  // The run ends here: Quit at the inquiry ends it as a success; a stop
  // ends the program with the message of the FileStop; Quit at the
  // result pager's prompt ends it with nothing more printed.
  OUTCOME_QUIT,
  OUTCOME_STOPPED,
  OUTCOME_PAGER_QUIT,
};

/// Writes each extension of `list`, code page 932 text of the
/// configuration file, as a name of `names` is written, so that it
/// compares with the extensions of the names; the new items come from
/// `memory`. False when memory runs out (the items not yet rewritten stay
/// as they were).
bool skip_list_as_names(SkipList& list, Names& names, Memory& memory);

/// Checks, converts and reports one argument with the parts of `run`. The
/// argument is a file name (scan_arguments), whatever it begins with. For
/// OUTCOME_STOPPED, `stop` says why.
FileOutcome process_file(const char* argument, FileRun& run, FileStop* stop);

/// The longest resolved name among arguments 1 to argc - 1 (those that
/// counts_in_name_column leaves out not counted), 0 when there is none: in the
/// columns of `system`'s console, the names resolved through its names and
/// files.
int measure_name_column(int argc, char** argv, Platform& system);

#endif  // MORVELIN_RUN_PROCESS_FILE_H_
