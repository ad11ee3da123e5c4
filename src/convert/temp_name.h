// Names for the temporary file of a conversion.

#ifndef MORVELIN_CONVERT_TEMP_NAME_H_
#define MORVELIN_CONVERT_TEMP_NAME_H_

#include <stdint.h>

#include "platform/platform.h"
#include "text/temp_prefix.h"


/// The size of a temporary name's buffer: the longest path the system
/// takes.
const int kTempNameSize = kMaxPath;

/// The longest file-name part a prefix keeps.
const size_t kTempNamePart = 258;

/// Hands out names "<prefix><number>.$$$" that do not exist yet, trying the
/// numbers upward from the last one handed out.
class TempFileNamer {
 public:
  /// Keeps the directory part of `prefix` and at most kTempNamePart bytes
  /// of its file-name part; a directory part as long as a whole name gives
  /// no names.
  explicit TempFileNamer(const char* prefix);

  /// `buffer` (kTempNameSize bytes) holding a name that cannot be opened
  /// for reading, or null with an empty buffer when no number is left.
  char* next_name(char* buffer);

  /// As next_name, without asking whether the name exists: for a caller
  /// whose exclusive create tells that a name is taken, and that asks for
  /// the next name then. Null with an empty buffer when no number fits.
  char* next_untried(char* buffer);

  uint16_t counter = 0;
  char prefix[kTempNameSize + kTempNamePart];

 private:
  char* next(char* buffer, bool probe);

  bool fits_ = true;  // the prefix leaves room for a name
};

#endif  // MORVELIN_CONVERT_TEMP_NAME_H_
