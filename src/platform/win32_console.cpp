// The console on Windows: the standard streams (a console written past
// the C runtime through its wide output, with CR LF), the window's rows,
// the keys by ReadConsoleInputW, and GetTickCount and Sleep.

#include "platform/win32_console.h"

#include <stdio.h>
#include <string.h>
#include <windows.h>

#include <string>

#include "platform/win32_wide.h"

namespace {

// True for the virtual key of a key that only changes others: Shift,
// Ctrl, Alt (each side too), the Windows keys, and the locks.
bool is_modifier_key(WORD key) {
  switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return true;
    default:
      return false;
  }
}

// The code page 932 byte of the character a key gave: ASCII as it is,
// half-width katakana U+FF61-U+FF9F as 0xA1-0xDF (byte = point - 0xFF61 +
// 0xA1); 0 for no character or one that code page writes with two bytes.
unsigned char key_byte(wchar_t unit) {
  if (unit < 0x80) return static_cast<unsigned char>(unit);
  if (unit >= 0xFF61 && unit <= 0xFF9F)
    return static_cast<unsigned char>(unit - 0xFF61 + 0xA1);
  return 0;
}

// The handle of a standard output stream.
HANDLE standard_handle(OutputStream stream) {
  return GetStdHandle(stream == OUTPUT_STDOUT ? STD_OUTPUT_HANDLE
                                              : STD_ERROR_HANDLE);
}

}  // namespace

void Win32Console::write_output(OutputStream stream, const char* data,
                                size_t size) {
  // Names (and the numbers and spaces beside them) are UTF-8: a console
  // shows every character of them through its wide output; redirected
  // they go out in code page 932, a character it lacks as '?'. Both write
  // each LF as CR LF.
  std::wstring wide = wide_from_utf8(data, size);
  if (is_console(stream)) {
    write_console(stream, wide);
    return;
  }
  std::string bytes = cp932_from_wide(wide.c_str(), wide.size());
  fwrite(bytes.data(), 1, bytes.size(),
         stream == OUTPUT_STDOUT ? stdout : stderr);
}

void Win32Console::write_text(OutputStream stream, const char* text,
                              size_t size) {
  // A console gets the texts through its wide output, past the C runtime,
  // so that they read right whatever the console's code page (65001
  // too); redirected they go through the runtime's text stream, code page
  // 932 byte for byte as they always have. Both write each LF as CR LF.
  if (is_console(stream))
    write_console(stream, wide_from_cp932(text, size));
  else
    fwrite(text, 1, size, stream == OUTPUT_STDOUT ? stdout : stderr);
}

void Win32Console::flush_output(OutputStream stream) {
  // Console output is written at once; only the runtime's stream keeps
  // a buffer.
  if (!is_console(stream)) fflush(stream == OUTPUT_STDOUT ? stdout : stderr);
}

void Win32Console::write_error_raw(const char* data, size_t size) {
  // Past the C runtime, so that its text mode adds no CR.
  fflush(stderr);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), data, static_cast<DWORD>(size),
            &written, nullptr);
}

int Win32Console::window_height() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info) ||
      info.dwSize.Y <= 0)
    return 0;
  return info.srWindow.Bottom - info.srWindow.Top + 1;
}

int Win32Console::read_key_bytes(unsigned char* bytes, int size) {
  if (size < 1) return -1;
  fflush(stdout);
  fflush(stderr);
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode;
  if (!GetConsoleMode(input, &mode)) {
    // Not a console: one byte of whatever standard input is, read past
    // the C runtime, whose text mode would end the input at 0x1A and
    // turn CR LF into one key.
    DWORD read = 0;
    if (!ReadFile(input, bytes, 1, &read, nullptr) || read == 0) return -1;
    return 1;
  }
  FlushConsoleInputBuffer(input);
  for (;;) {
    INPUT_RECORD record;
    DWORD read = 0;
    if (!ReadConsoleInputW(input, &record, 1, &read) || read == 0) return -1;
    // Only a key pressed down answers, and only a key of its own: its
    // release, and Shift, Ctrl, Alt, the Windows keys and the locks
    // alone, are no answer, nor are mouse, focus, menu and window-size
    // records. The character is taken as UTF-16, whatever the console's
    // code page.
    if (record.EventType != KEY_EVENT) continue;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    if (!key.bKeyDown || is_modifier_key(key.wVirtualKeyCode)) continue;
    bytes[0] = key_byte(key.uChar.UnicodeChar);
    return 1;
  }
}

void Win32Console::quiet_keys() {
  // The console shows no key that nobody reads.
}

uint32_t Win32Console::tick_count() { return GetTickCount(); }

void Win32Console::sleep_ms(uint32_t ms) { Sleep(ms); }

int Win32Console::text_columns(const char* text, size_t size) {
  // A character takes as many columns as its code page 932 form has bytes
  // (a two-byte character is as wide as two half-width ones). One that
  // code page lacks is a '?' in redirected output, and on a console as
  // wide as its script writes it.
  std::wstring wide = wide_from_utf8(text, size);
  const bool console = is_console(OUTPUT_STDOUT);
  int columns = 0;
  for (size_t at = 0; at < wide.size();) {
    uint32_t point = next_code_point(wide, &at);
    int bytes = cp932_size(point);
    if (bytes > 0)
      columns += bytes;
    else
      columns += console && is_wide_point(point) ? 2 : 1;
  }
  return columns;
}

bool Win32Console::is_console(OutputStream stream) {
  int& known = console_known_[stream];
  if (known < 0) {
    DWORD mode;
    known = GetConsoleMode(standard_handle(stream), &mode) ? 1 : 0;
  }
  return known == 1;
}

void Win32Console::write_console(OutputStream stream,
                                 const std::wstring& text) {
  HANDLE console = standard_handle(stream);
  std::wstring lines;
  lines.reserve(text.size() + 16);
  for (wchar_t unit : text) {
    if (unit == L'\n') lines += L'\r';
    lines += unit;
  }
  // WriteConsoleW takes at most some 64 KB at a time; a part never ends
  // between the two halves of a surrogate pair.
  const size_t kPart = 8192;
  for (size_t at = 0; at < lines.size();) {
    size_t count = lines.size() - at < kPart ? lines.size() - at : kPart;
    if (count > 1 && at + count < lines.size() &&
        lines[at + count - 1] >= 0xD800 && lines[at + count - 1] <= 0xDBFF)
      --count;
    DWORD written = 0;
    WriteConsoleW(console, lines.data() + at, static_cast<DWORD>(count),
                  &written, nullptr);
    at += count;
  }
}
