#include "console/key_reader.h"

#include "platform/console.h"

namespace {

const unsigned char kEscape = 0x1B;

// The code point of `count` bytes that form exactly one UTF-8 character,
// or -1 when they form none (a stray continuation byte, an overlong or
// truncated sequence, trailing bytes).
long decode_utf8(const unsigned char* bytes, int count) {
  unsigned char lead = bytes[0];
  int length;
  long point;
  long least;
  // Lead bytes: 0xC2-0xDF begin 2 bytes, 0xE0-0xEF 3, 0xF0-0xF4 4.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    point = lead & 0x1F;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    point = lead & 0x0F;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    point = lead & 0x07;
    least = 0x10000;
  } else {
    return -1;
  }
  if (count != length) return -1;
  for (int i = 1; i < length; ++i) {
    // Continuation bytes are 0x80-0xBF and carry six bits each.
    if ((bytes[i] & 0xC0) != 0x80) return -1;
    point = (point << 6) | (bytes[i] & 0x3F);
  }
  return point < least ? -1 : point;
}

}  // namespace

int key_from_bytes(const unsigned char* bytes, int count) {
  if (count <= 0) return 0;
  // One byte is the key's character as the console gave it.
  if (count == 1) return bytes[0];
  // Esc followed by more bytes is a key without a character (an arrow, a
  // function key), not the Esc key itself.
  if (bytes[0] == kEscape) return 0;
  long point = decode_utf8(bytes, count);
  // Half-width katakana U+FF61-U+FF9F are the single bytes 0xA1-0xDF of
  // code page 932: byte = point - 0xFF61 + 0xA1.
  if (point >= 0xFF61 && point <= 0xFF9F)
    return static_cast<int>(point - 0xFF61 + 0xA1);
  return 0;
}

int read_key(Console& console) {
  unsigned char bytes[8];
  int count = console.read_key_bytes(bytes, static_cast<int>(sizeof bytes));
  // Nobody is left to answer at the end of the input: that is Quit, so
  // nothing more is converted unasked.
  if (count < 0) return kEscape;
  return key_from_bytes(bytes, count);
}

bool is_quit_key(int key) {
  return key == kEscape || key == 'Q' || key == 'q' || key == 0xC0;
}

bool is_all_key(int key) { return key == 'A' || key == 'a' || key == 0xC1; }
