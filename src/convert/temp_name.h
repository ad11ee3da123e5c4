// Names for the temporary file of a conversion.

#ifndef MORVELIN_CONVERT_TEMP_NAME_H_
#define MORVELIN_CONVERT_TEMP_NAME_H_

#include <stdint.h>

#include "platform/platform.h"

/// The file-name part that every temporary name begins with.
const char kTempPrefix[] = "morvelin";

/// The size of a temporary name's buffer: the longest path the system
/// takes.
const int kTempNameSize = kMaxPath;

/// Hands out names "<prefix><number>.$$$" that do not exist yet, trying the
/// numbers upward from the last one handed out.
class TempFileNamer {
 public:
  /// Keeps the directory part of `prefix` and at most 258 bytes of its
  /// file-name part. Exhausted memory ends the program.
  explicit TempFileNamer(const char* prefix);
  ~TempFileNamer();
  TempFileNamer(const TempFileNamer&) = delete;
  TempFileNamer& operator=(const TempFileNamer&) = delete;

  /// `buffer` (kTempNameSize bytes) holding a name that cannot be opened
  /// for reading, or null with an empty buffer when no number is left.
  char* next_name(char* buffer);

  uint16_t counter = 0;
  char* prefix = nullptr;
};

#endif  // MORVELIN_CONVERT_TEMP_NAME_H_
