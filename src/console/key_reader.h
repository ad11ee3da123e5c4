// The key reader of the prompts.

#ifndef MORVELIN_CONSOLE_KEY_READER_H_
#define MORVELIN_CONSOLE_KEY_READER_H_

#include "platform/console.h"

/// Waits for one key of `console` and returns its character byte in code page
/// 932 (0 for a key that has none; Esc at the end of the input).
int read_key(Console& console);

/// The code page 932 byte of the key that gave `bytes` (`count` of them):
/// a single byte as it is; a UTF-8 character that has a one-byte form in
/// code page 932 (ASCII, half-width katakana) as that byte; anything else
/// (an escape sequence, other characters) 0.
int key_from_bytes(const unsigned char* bytes, int count);

/// True when `key` answers Quit: Esc (0x1B), Q, q, or 0xC0 (the Q key in
/// kana input mode).
bool is_quit_key(int key);

/// True when `key` answers All: A, a, or 0xC1 (the A key in kana input
/// mode).
bool is_all_key(int key);

#endif  // MORVELIN_CONSOLE_KEY_READER_H_
