/*
 * Frees the skip list's strings and their array, and moves both between owners without copying.
 */
#include "options/settings.h"

#include <stdlib.h>

SkipList::~SkipList() {
  for (int i = 0; i < count; ++i) free(items[i]);
  free(items);
}

SkipList::SkipList(SkipList&& other) : count(other.count), items(other.items) {
  // An emptied source frees nothing when it goes.
  other.count = 0;
  other.items = nullptr;
}

SkipList& SkipList::operator=(SkipList&& other) {
  if (this == &other) return *this;
  this->~SkipList();
  count = other.count;
  items = other.items;
  other.count = 0;
  other.items = nullptr;
  return *this;
}
