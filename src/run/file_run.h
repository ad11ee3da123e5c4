// What every file of a run is handed: the parts the entry makes once,
// before the first file.

#ifndef MORVELIN_RUN_FILE_RUN_H_
#define MORVELIN_RUN_FILE_RUN_H_

#include "convert/pass_buffers.h"
#include "convert/pass_options.h"
#include "options/settings.h"
#include "platform/platform.h"
#include "run/run_state.h"

/// The parts of a run, each made by the entry and given to every file:
/// the settings and the pass's options stay as they are, the buffers serve
/// one pass after the other, and the state changes as the files go by.
struct FileRun {
  const RunSettings& settings;
  const PassOptions& pass;  // made of the same settings
  PassBuffers& buffers;
  Platform& system;  // the interfaces every file is checked and converted by
  RunState& state;
};

#endif  // MORVELIN_RUN_FILE_RUN_H_
