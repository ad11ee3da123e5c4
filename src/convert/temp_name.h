// Names for the temporary file of a conversion.

#ifndef MORVELIN_CONVERT_TEMP_NAME_H_
#define MORVELIN_CONVERT_TEMP_NAME_H_

#include <stdint.h>

#include "platform/platform_types.h"
#include "text/temp_prefix.h"

/// The size of a temporary name's buffer: the longest path the system
/// takes.
const int kTempNameSize = kMaxPath;

/// The longest file-name part a prefix keeps.
const size_t kTempNamePart = 258;

/// Hands out names "<prefix><number>.$$$", the numbers upward from the last
/// one handed out. Whether a name is taken is for the exclusive create of
/// the file to tell, after which the caller asks for the next name.
class TempFileNamer {
 public:
  /// Keeps the directory part of `prefix` and at most kTempNamePart bytes
  /// of its file-name part; a directory part as long as a whole name gives
  /// no names. The prefix is taken apart in `syntax`.
  TempFileNamer(const char* prefix, NameSyntax syntax);

  /// `buffer` (kTempNameSize bytes) holding the next number's name that
  /// fits it, or null with an empty buffer when no number's name fits.
  char* next_name(char* buffer);

  uint16_t counter = 0;
  char prefix[kTempNameSize + kTempNamePart];

 private:
  NameSyntax syntax_;
  bool fits_ = true;  // the prefix leaves room for a name
};

#endif  // MORVELIN_CONVERT_TEMP_NAME_H_
