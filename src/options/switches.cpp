#include "options/switches.h"

// The switch grammar is not parsed yet: every switch argument is accepted
// and changes nothing.

void apply_switches(const char*) {}
