#include "options/settings.h"

RunSettings settings;
char* line_buffer = nullptr;

void reset_settings() { settings = RunSettings(); }
