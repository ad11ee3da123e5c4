// What a run keeps from one file to the next.

#ifndef MORVELIN_RUN_RUN_STATE_H_
#define MORVELIN_RUN_RUN_STATE_H_

#include "console/report_pager.h"
#include "console/tick_timer.h"
#include "run/converted_files.h"

/// Made by the entry before the first file and handed to each of them:
/// the settings stay as they are, while this changes as the files go by.
struct RunState {
  /// The column the names are padded to (0 to 70).
  int name_column_width = 0;
  /// True while the inquiry asks before each file: on with inquire, until
  /// the answer All. While it is on, pass results take the short form.
  bool inquiring = false;
  /// Keeps the inquiry prompts half a second apart.
  TickTimer inquiry_timer;
  /// Pages the result lines.
  ReportPager pager;
  /// The files converted so far, which a later argument that reaches one
  /// of them finds needing no change.
  ConvertedFiles converted;
};

#endif  // MORVELIN_RUN_RUN_STATE_H_
