// Compiled when the build is configured, never linked into anything. The
// command's texts are code page 932 bytes written as escapes amid plain
// ASCII (formats, switches, separators): a compiler that writes the
// characters of a string literal as other bytes, with an execution
// character set other than ASCII, builds a command whose texts are wrong.
// These assertions refuse such a compiler.

#include <limits.h>

#include "text/command_texts.h"

namespace {

// 1 when the first `n` bytes of `text` are `bytes`.
constexpr bool holds(const char* text, const unsigned char* bytes, int n) {
  for (int i = 0; i < n; ++i)
    if (static_cast<unsigned char>(text[i]) != bytes[i]) return false;
  return true;
}

// 1 when `text` holds every printable ASCII character as its own byte,
// from 0x20 to 0x7E.
constexpr bool printable_ascii(const char* text) {
  for (int i = 0; i < 0x7F - 0x20; ++i)
    if (static_cast<unsigned char>(text[i]) != 0x20 + i) return false;
  return true;
}

static_assert(CHAR_BIT == 8, "a char must be a byte of 8 bits");

static_assert(printable_ascii(" !\"#$%&'()*+,-./0123456789:;<=>?@"
                              "ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                              "abcdefghijklmnopqrstuvwxyz{|}~"),
              "string literals must hold their characters as ASCII bytes");

constexpr unsigned char kControls[] = {0x0A, 0x0D, 0x07, 0x09, 0x00};
static_assert(holds("\n\r\a\t", kControls, 5),
              "escapes must give the ASCII control bytes");

// "存在せず": the escapes stay the bytes they name.
constexpr unsigned char kNotFound[] = {0x91, 0xB6, 0x8D, 0xDD, 0x82,
                                       0xB9, 0x82, 0xB8, 0x00};
static_assert(sizeof kResultNotFound == sizeof kNotFound &&
                  holds(kResultNotFound, kNotFound, sizeof kNotFound),
              "the texts' escapes must stay the bytes they name");

#ifdef MORVELIN_TESTS
// The tests write the texts they expect as UTF-8 literals in UTF-8 sources.
constexpr unsigned char kUtf8[] = {0xE3, 0x81, 0x82, 0x00};  // あ
static_assert(holds(u8"あ", kUtf8, sizeof kUtf8),
              "the sources must be read as UTF-8");
#endif

}  // namespace
