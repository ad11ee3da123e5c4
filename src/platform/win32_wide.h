// Names and texts between the program and the wide ("W") calls of Windows.
//
// Inside the program a Windows name is UTF-8, so that every character a
// name can hold travels as it is; strictly WTF-8, which also keeps a
// lone surrogate (a name may hold one) as its own three bytes, so that the
// name comes back to the system unit for unit. The command's own texts and
// the configuration file stay code page 932.

#ifndef MORVELIN_PLATFORM_WIN32_WIDE_H_
#define MORVELIN_PLATFORM_WIN32_WIDE_H_

#include <stddef.h>
#include <stdint.h>

#include <string>

/// `size` bytes of UTF-8 (WTF-8) as UTF-16. A byte that begins no
/// character becomes U+FFFD.
std::wstring wide_from_utf8(const char* text, size_t size);
std::wstring wide_from_utf8(const char* text);

/// UTF-16 as UTF-8 (WTF-8): a surrogate pair as one four-byte character, a
/// lone surrogate as three bytes of its own.
std::string utf8_from_wide(const wchar_t* text, size_t size);
std::string utf8_from_wide(const wchar_t* text);

/// The name `path` (UTF-8) as the file calls take it: UTF-16 as written,
/// or, when it or its full path is too long for a call without it
/// (MAX_PATH less the room of an 8.3 name), that full path behind "\\?\"
/// (or "\\?\UNC\" for a share), which the system takes at any length. A
/// path that begins with "\\?\" or "\\.\" is used as it stands.
std::wstring wide_path(const char* path);

/// wide_path in the full form, as GetFullPathNameW gives it.
std::wstring wide_full_path(const char* path);

/// Code page 932 text as UTF-16.
std::wstring wide_from_cp932(const char* text, size_t size);

/// UTF-16 as code page 932, each character that has a code there as that
/// code and every other one (a supplementary character, a lone surrogate)
/// as '?': never the "best fit" that turns a character into another one.
std::string cp932_from_wide(const wchar_t* text, size_t size);

/// The code point that begins at `text[*at]` (a surrogate pair as one
/// point, a lone surrogate as itself); *at moves past it.
uint32_t next_code_point(const std::wstring& text, size_t* at);

/// The bytes code point `point` takes in code page 932 (1 or 2), or 0 when
/// code page 932 has no code for it.
int cp932_size(uint32_t point);

/// True when `point` takes two columns on a console where it has no code
/// page 932 form: the wide and full-width characters of the East Asian
/// scripts and the emoji.
bool is_wide_point(uint32_t point);

#endif  // MORVELIN_PLATFORM_WIN32_WIDE_H_
