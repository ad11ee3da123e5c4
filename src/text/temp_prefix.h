// The name every temporary file of a conversion begins with, shown by the
// help screen as well.

#ifndef MORVELIN_TEXT_TEMP_PREFIX_H_
#define MORVELIN_TEXT_TEMP_PREFIX_H_

/// The file-name part that every temporary name begins with.
const char kTempPrefix[] = "morvelin";

#endif  // MORVELIN_TEXT_TEMP_PREFIX_H_
