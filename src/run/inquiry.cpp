#include "run/inquiry.h"

// The prompt itself, its keys and its timing come with the console
// dialogue; until then every file is answered Yes without a question.

InquiryAnswer ask_inquiry(const char*, int) { return ANSWER_YES; }

void restart_inquiry_timer() {}
