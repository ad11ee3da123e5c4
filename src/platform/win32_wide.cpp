// Names and texts between the program and the wide calls of Windows: UTF-8
// (WTF-8) and UTF-16 by the arithmetic below, code page 932 through the
// system's tables, checked both ways so that no best fit slips through.

#include "platform/win32_wide.h"

#include <string.h>
#include <wchar.h>
#include <windows.h>

namespace {

const wchar_t kReplacement = 0xFFFD;

// A path that has, as written or in its full form, this many units or
// more is given to the file calls behind "\\?\": MAX_PATH with its NUL,
// less the 12 units Windows keeps for an 8.3 name in a directory's path.
const size_t kLongPathFrom = MAX_PATH - 12;

bool is_lead_surrogate(uint32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_trail_surrogate(uint32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Appends the UTF-8 form of `point` (at most 0x10FFFF; a surrogate too).
//   below 0x80:    0xxxxxxx
//   below 0x800:   110xxxxx 10xxxxxx
//   below 0x10000: 1110xxxx 10xxxxxx 10xxxxxx
//   else:          11110xxx 10xxxxxx 10xxxxxx 10xxxxxx
void append_utf8(std::string* out, uint32_t point) {
  if (point < 0x80) {
    *out += static_cast<char>(point);
  } else if (point < 0x800) {
    *out += static_cast<char>(0xC0 | (point >> 6));
    *out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    *out += static_cast<char>(0xE0 | (point >> 12));
    *out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (point >> 18));
    *out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

// The code page 932 bytes of the BMP character `unit` in `bytes` (room for
// 2) and their count; 0 when it has none. What comes back from the bytes
// must be the character itself, so that a best fit never counts.
int cp932_bytes(wchar_t unit, char* bytes) {
  BOOL defaulted = FALSE;
  int size = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, &unit, 1, bytes, 2,
                                 nullptr, &defaulted);
  if (size <= 0 || defaulted) return 0;
  wchar_t back = 0;
  if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes, size, &back, 1) !=
          1 ||
      back != unit)
    return 0;
  return size;
}

}  // namespace

std::wstring wide_from_utf8(const char* text, size_t size) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  std::wstring wide;
  wide.reserve(size);
  size_t at = 0;
  while (at < size) {
    unsigned char lead = bytes[at];
    if (lead < 0x80) {
      wide += static_cast<wchar_t>(lead);
      ++at;
      continue;
    }
    // Lead bytes: 0xC2-0xDF begin 2 bytes, 0xE0-0xEF 3, 0xF0-0xF4 4; each
    // continuation byte (0x80-0xBF) carries six bits. The shortest form
    // only; three bytes may hold a surrogate, which stays one unit.
    size_t length;
    uint32_t point;
    uint32_t least;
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
      length = 0;
      point = 0;
      least = 0;
    }
    bool whole = length > 0 && size - at >= length;
    for (size_t i = 1; whole && i < length; ++i) {
      if ((bytes[at + i] & 0xC0) != 0x80) whole = false;
      point = (point << 6) | (bytes[at + i] & 0x3F);
    }
    if (!whole || point < least || point > 0x10FFFF) {
      wide += kReplacement;
      ++at;
      continue;
    }
    // A supplementary point is a surrogate pair:
    //   lead = 0xD800 + (p - 0x10000) / 0x400, trail = 0xDC00 + p % 0x400.
    if (point >= 0x10000) {
      point -= 0x10000;
      wide += static_cast<wchar_t>(0xD800 + (point >> 10));
      wide += static_cast<wchar_t>(0xDC00 + (point & 0x3FF));
    } else {
      wide += static_cast<wchar_t>(point);
    }
    at += length;
  }
  return wide;
}

std::wstring wide_from_utf8(const char* text) {
  return wide_from_utf8(text, strlen(text));
}

uint32_t next_code_point(const std::wstring& text, size_t* at) {
  uint32_t unit = text[*at];
  ++*at;
  if (is_lead_surrogate(unit) && *at < text.size() &&
      is_trail_surrogate(text[*at])) {
    uint32_t trail = text[*at];
    ++*at;
    return 0x10000 + ((unit - 0xD800) << 10) + (trail - 0xDC00);
  }
  return unit;
}

std::string utf8_from_wide(const wchar_t* text, size_t size) {
  std::string utf8;
  utf8.reserve(size);
  std::wstring wide(text, size);
  for (size_t at = 0; at < wide.size();)
    append_utf8(&utf8, next_code_point(wide, &at));
  return utf8;
}

std::string utf8_from_wide(const wchar_t* text) {
  return utf8_from_wide(text, wcslen(text));
}

std::wstring wide_path(const char* path) {
  std::wstring wide = wide_from_utf8(path);
  if (wide.size() >= 4 && wide[0] == L'\\' && wide[1] == L'\\' &&
      (wide[2] == L'?' || wide[2] == L'.') && wide[3] == L'\\')
    return wide;
  // The size asked for counts the NUL.
  DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0 ||
      (wide.size() < kLongPathFrom && needed - 1 < kLongPathFrom))
    return wide;
  std::wstring full(needed, L'\0');
  DWORD length = GetFullPathNameW(wide.c_str(), needed, &full[0], nullptr);
  if (length == 0 || length >= needed) return wide;
  full.resize(length);
  // The full path has the system's own separators and no "." or "..":
  // behind "\\?\" nothing would take them apart any more.
  if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::wstring wide_full_path(const char* path) {
  std::wstring wide = wide_path(path);
  if (wide.compare(0, 2, L"\\\\") == 0) return wide;
  DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  DWORD length = GetFullPathNameW(wide.c_str(), needed, &full[0], nullptr);
  if (length == 0 || length >= needed) return wide;
  full.resize(length);
  return full;
}

std::wstring wide_from_cp932(const char* text, size_t size) {
  if (size == 0) return std::wstring();
  int units =
      MultiByteToWideChar(932, 0, text, static_cast<int>(size), nullptr, 0);
  if (units <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(932, 0, text, static_cast<int>(size), &wide[0], units);
  return wide;
}

std::string cp932_from_wide(const wchar_t* text, size_t size) {
  std::string bytes;
  bytes.reserve(size * 2);
  for (size_t at = 0; at < size; ++at) {
    wchar_t unit = text[at];
    if (unit < 0x80) {
      bytes += static_cast<char>(unit);
      continue;
    }
    // A surrogate pair is one character, which code page 932 lacks.
    if (is_lead_surrogate(unit) && at + 1 < size &&
        is_trail_surrogate(text[at + 1]))
      ++at;
    char code[2];
    int length = is_lead_surrogate(unit) || is_trail_surrogate(unit)
                     ? 0
                     : cp932_bytes(unit, code);
    if (length == 0)
      bytes += '?';
    else
      bytes.append(code, static_cast<size_t>(length));
  }
  return bytes;
}

int cp932_size(uint32_t point) {
  if (point < 0x80) return 1;
  if (point > 0xFFFF || is_lead_surrogate(point) || is_trail_surrogate(point))
    return 0;
  char code[2];
  return cp932_bytes(static_cast<wchar_t>(point), code);
}

bool is_wide_point(uint32_t point) {
  // The wide (W) and full-width (F) blocks of East Asian Width, and the
  // emoji pictographs.
  static const uint32_t kWide[][2] = {
      {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},
      {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
      {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
      {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},
      {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF},
      {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
  };
  for (const auto& range : kWide)
    if (point >= range[0] && point <= range[1]) return true;
  return false;
}
