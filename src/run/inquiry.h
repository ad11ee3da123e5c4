// The question asked before each file in inquiry mode.

#ifndef MORVELIN_RUN_INQUIRY_H_
#define MORVELIN_RUN_INQUIRY_H_

#include "console/tick_timer.h"
#include "platform/console.h"

enum InquiryAnswer {
  ANSWER_YES,   // convert this file, report it in the short form
  ANSWER_NOT,   // leave this file alone
  ANSWER_ALL,   // convert this and every later file without asking
  ANSWER_QUIT,  // end the run here, as a success
};

/// Asks on `console` whether to convert the file shown as `display_name`,
/// no sooner than half a second after `timer` last started.
InquiryAnswer ask_inquiry(const char* display_name, int name_column_width,
                          TickTimer& timer, Console& console);

#endif  // MORVELIN_RUN_INQUIRY_H_
