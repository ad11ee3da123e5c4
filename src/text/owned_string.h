// Ownership of a heap string that an operation returned.

#ifndef MORVELIN_TEXT_OWNED_STRING_H_
#define MORVELIN_TEXT_OWNED_STRING_H_

#include <stdlib.h>

/// Frees the string it holds when it goes out of scope, also when the end
/// of the process unwinds (tests turn it into an exception). Moving hands
/// the string on.
struct OwnedString {
  char* text = nullptr;
  OwnedString() {}
  explicit OwnedString(char* t) : text(t) {}
  ~OwnedString() { free(text); }
  OwnedString(OwnedString&& other) : text(other.text) { other.text = nullptr; }
  OwnedString& operator=(OwnedString&& other) {
    if (this != &other) {
      free(text);
      text = other.text;
      other.text = nullptr;
    }
    return *this;
  }
  OwnedString(const OwnedString&) = delete;
  OwnedString& operator=(const OwnedString&) = delete;
};

#endif  // MORVELIN_TEXT_OWNED_STRING_H_
