#include "options/skip_list.h"

#include <stdlib.h>
#include <string.h>

#include "options/config.h"
#include "options/config_line.h"
#include "options/settings.h"
#include "platform/memory.h"

namespace {

// One item of `value`: the bytes from `start` to `end` without white space
// at either end, as a new string; null when memory is exhausted.
char* copy_item(const char* start, const char* end, Memory& memory) {
  while (start < end && is_config_space(static_cast<unsigned char>(*start)))
    ++start;
  while (end > start && is_config_space(static_cast<unsigned char>(end[-1])))
    --end;
  size_t length = static_cast<size_t>(end - start);
  char* item = static_cast<char*>(memory.allocate(length + 1));
  if (!item) return nullptr;
  memcpy(item, start, length);
  item[length] = '\0';
  return item;
}

// True when `start` to `end` holds nothing but white space.
bool is_blank(const char* start, const char* end) {
  for (; start < end; ++start)
    if (!is_config_space(static_cast<unsigned char>(*start))) return false;
  return true;
}

}  // namespace

bool add_skip_items(SkipList& list, const char* value, Memory& memory) {
  const char* end = value + strlen(value);
  // The cleaned value: every item without its white space, so a value of
  // white space alone is nothing, and a last item that is blank after a
  // comma is the one trailing comma that is dropped.
  int pieces = 1;
  for (const char* p = value; p < end; ++p)
    if (*p == ',') ++pieces;
  if (pieces == 1 && is_blank(value, end)) return false;
  const char* last_comma = strrchr(value, ',');
  if (last_comma && is_blank(last_comma + 1, end)) {
    end = last_comma;
    --pieces;
  }

  // Every new item is made before the list changes, so that exhausted
  // memory leaves the list as it was.
  size_t total = static_cast<size_t>(list.count) + static_cast<size_t>(pieces);
  char** items = static_cast<char**>(memory.allocate(total * sizeof(char*)));
  if (!items) return false;
  int added = 0;
  const char* start = value;
  for (int i = 0; i < pieces; ++i) {
    const char* comma = static_cast<const char*>(
        memchr(start, ',', static_cast<size_t>(end - start)));
    const char* stop = comma ? comma : end;
    char* item = copy_item(start, stop, memory);
    if (!item) {
      for (int j = 0; j < added; ++j) free(items[list.count + j]);
      free(items);
      return false;
    }
    items[list.count + added++] = item;
    start = stop + 1;
  }
  if (list.count > 0)
    memcpy(items, list.items, static_cast<size_t>(list.count) * sizeof(char*));
  free(list.items);
  list.items = items;
  list.count += added;
  return true;
}
