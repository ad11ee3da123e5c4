#include "options/config.h"

#include <stdlib.h>

#include "run/settings.h"

// The configuration file is not read yet: the built-in defaults stand.

void read_config(const char*, unsigned char*) {}

void free_skip_list() {
  SkipList& list = settings.skip_extensions;
  for (int i = 0; i < list.count; ++i) free(list.items[i]);
  free(list.items);
  list.items = nullptr;
  list.count = 0;
}
