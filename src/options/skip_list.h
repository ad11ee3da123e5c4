// The list of extensions never to be converted, built from "skip=" lines.

#ifndef MORVELIN_OPTIONS_SKIP_LIST_H_
#define MORVELIN_OPTIONS_SKIP_LIST_H_

#include "options/settings.h"
#include "platform/memory.h"

/// Appends the comma-separated items of `value` (the text after "skip=")
/// to `list`, each without white space at its ends and allocated from
/// `memory`; a
/// single comma at the end is dropped and empty items between commas are
/// kept. Returns true when items were stored; false when the value holds
/// nothing but white space, or when memory ran out (the list is then
/// unchanged).
bool add_skip_items(SkipList& list, const char* value, Memory& memory);

#endif  // MORVELIN_OPTIONS_SKIP_LIST_H_
