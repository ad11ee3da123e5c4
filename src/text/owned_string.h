// Ownership of a heap string that an operation returned.

#ifndef MORVELIN_TEXT_OWNED_STRING_H_
#define MORVELIN_TEXT_OWNED_STRING_H_

#include <stdlib.h>

/// Frees the string it holds when it goes out of scope, also when a fatal
/// error unwinds (tests turn the end of the process into an exception).
struct OwnedString {
  char* text = nullptr;
  OwnedString() {}
  explicit OwnedString(char* t) : text(t) {}
  ~OwnedString() { free(text); }
  OwnedString(const OwnedString&) = delete;
  OwnedString& operator=(const OwnedString&) = delete;
};

#endif  // MORVELIN_TEXT_OWNED_STRING_H_
