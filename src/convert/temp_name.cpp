#include "convert/temp_name.h"

#include <stdio.h>
#include <string.h>

#include "text/path_parts.h"

TempFileNamer::TempFileNamer(const char* given, NameSyntax syntax)
    : syntax_(syntax) {
  // d bytes of directory, then n bytes of name, cut to kTempNamePart.
  size_t d = static_cast<size_t>(file_name_part(given, syntax) - given);
  size_t n = strlen(given) - d;
  if (n > kTempNamePart) n = kTempNamePart;
  // A directory part that fills a name's buffer leaves no room for a
  // name: none can be made from it.
  prefix[0] = '\0';
  fits_ = d + n < sizeof prefix;
  if (!fits_) return;
  memcpy(prefix, given, d + n);
  prefix[d + n] = '\0';
}

char* TempFileNamer::next_name(char* buffer) {
  if (!fits_) {
    buffer[0] = '\0';
    return nullptr;
  }
  size_t n = strlen(file_name_part(prefix, syntax_));
  // The number is as wide as the counter: after 65535 comes 0. The search
  // ends when it comes back to the counter, and in any case after 65536
  // tries (a counter the wrap rules skip is never met again).
  uint16_t number = counter;
  for (unsigned tried = 0; tried < 65536u; ++tried) {
    if (tried > 0 && number == counter) break;
    int length = snprintf(buffer, kTempNameSize, "%s%u.$$$", prefix,
                          static_cast<unsigned>(number));
    // A long name part keeps its numbers short: after 9 with 258 bytes or
    // more, after 99 with 257, after 999 with 256, after 9999 with 255.
    unsigned next = number + 1u;
    if ((next > 9 && n >= 258) || (next > 99 && n >= 257) ||
        (next > 999 && n >= 256) || (next > 9999 && n >= 255))
      next = 0;
    number = static_cast<uint16_t>(next);
    // A name that does not fit the buffer is no name; a shorter number may
    // still fit after the wrap.
    if (length < 0 || length >= kTempNameSize) continue;
    counter = number;
    return buffer;
  }
  buffer[0] = '\0';
  return nullptr;
}
