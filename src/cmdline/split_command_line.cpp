#include "cmdline/split_command_line.h"

namespace {

// Collects the vector; with no output areas it only counts.
struct Splitter {
  char** argv;
  char* text;
  int slots;
  size_t bytes;

  void put(char c) {
    if (text) text[bytes] = c;
    ++bytes;
  }

  void put_backslashes(unsigned count) {
    for (; count > 0; --count) put('\\');
  }

  void begin_text() {
    if (argv) argv[slots] = text ? text + bytes : nullptr;
    ++slots;
  }

  // Copies the byte at `p` and returns what follows. The line is UTF-8,
  // in which no byte of a multi-byte character is a blank, a quote or a
  // backslash, so a walk byte by byte never splits at one.
  const char* put_character(const char* p) {
    put(*p);
    return p + 1;
  }
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The program name, taken without escapes: from an opening double quote to
// the next one (which is dropped), else up to the first blank. Returns
// where the arguments begin.
const char* split_program_name(Splitter* out, const char* p) {
  out->begin_text();
  if (*p == '"') {
    ++p;
    while (*p != '\0' && *p != '"') p = out->put_character(p);
    if (*p == '"') ++p;
  } else {
    while (*p != '\0' && !is_blank(*p)) p = out->put_character(p);
  }
  out->put('\0');
  return p;
}

// One argument from `p` (not a blank); returns where it ended.
//   b backslashes, then '"':  b even: b / 2 backslashes, and the quote
//                             flips quoting (inside quotes, '""' puts one
//                             quote and ends quoting);
//                             b odd: (b - 1) / 2 backslashes and a quote.
//   b backslashes, no '"':    all b backslashes.
const char* split_argument(Splitter* out, const char* p) {
  out->begin_text();
  bool quoting = false;
  for (;;) {
    unsigned backslashes = 0;
    while (*p == '\\') {
      ++backslashes;
      ++p;
    }
    if (*p == '"') {
      out->put_backslashes(backslashes / 2);
      if (backslashes % 2 == 1) {
        out->put('"');
        ++p;
      } else if (quoting && p[1] == '"') {
        out->put('"');
        p += 2;
        quoting = false;
      } else {
        ++p;
        quoting = !quoting;
      }
      continue;
    }
    out->put_backslashes(backslashes);
    if (*p == '\0' || (!quoting && is_blank(*p))) break;
    p = out->put_character(p);
  }
  out->put('\0');
  return p;
}

}  // namespace

SplitSize split_command_line(const char* line, char** argv, char* text) {
  Splitter out = {argv, text, 0, 0};
  const char* p = split_program_name(&out, line);
  for (;;) {
    while (is_blank(*p)) ++p;
    if (*p == '\0') break;
    p = split_argument(&out, p);
  }
  if (argv) argv[out.slots] = nullptr;
  ++out.slots;
  return SplitSize{out.slots, out.bytes};
}
