#include "cmdline/join_command_line.h"

#include <stddef.h>

#include "convert/byte_class.h"
#include "platform/platform.h"

namespace {

// Writes the line, or with no buffer only counts its bytes.
struct LineWriter {
  char* line;
  size_t length;

  void put(char c) {
    if (line) line[length] = c;
    ++length;
  }
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Bytes of the character at `p`: 2 for a lead byte with a byte after it,
// else 1, as the splitting walks the line.
size_t character_size(const char* p) {
  return is_sjis_lead(static_cast<unsigned char>(*p)) && p[1] != '\0' ? 2 : 1;
}

// 1 when the walk over `s` by whole characters ends in a lead byte that
// has nothing after it; the splitting would pair it with the next byte.
bool ends_in_lone_lead(const char* s) {
  const char* p = s;
  while (*p) {
    if (is_sjis_lead(static_cast<unsigned char>(*p)) && p[1] == '\0') return true;
    p += character_size(p);
  }
  return false;
}

// 1 when `s` holds `c` as a character of its own, not as the second byte
// of a two-byte character (blank: a space or a tab).
bool holds_character(const char* s, char c) {
  for (const char* p = s; *p; p += character_size(p))
    if (c == ' ' ? is_blank(*p) : *p == c) return true;
  return false;
}

bool holds_blank(const char* s) { return holds_character(s, ' '); }
bool holds_quote(const char* s) { return holds_character(s, '"'); }

// The program name is split without escapes: quoted, it runs to the next
// double quote; bare, to the next blank. A name that begins with a double
// quote or holds one beside a blank fits neither form, so its double
// quotes are left out; an empty one is written as "".
void write_program_name(LineWriter* out, const char* name, bool last) {
  bool drop_quotes = name[0] == '"' || (holds_quote(name) && holds_blank(name));
  bool lone_lead = ends_in_lone_lead(name);
  // A lone lead byte would take the blank after it into the name, unless
  // it is the last byte of the line.
  const char* end = name;
  while (*end) ++end;
  if (lone_lead && !last) --end;

  // The characters that are written: all, or all but the double quotes.
  bool empty = true;
  for (const char* p = name; p < end; p += character_size(p))
    if (!(drop_quotes && *p == '"')) empty = false;
  bool quoted = empty || holds_blank(name);
  if (quoted) out->put('"');
  for (const char* p = name; p < end;) {
    size_t n = character_size(p);
    if (drop_quotes && *p == '"') {
      ++p;
      continue;
    }
    for (; n > 0; --n) out->put(*p++);
  }
  // Behind a lone lead byte the closing quote would become part of the
  // name; at the end of the line the open quote ends by itself.
  if (quoted && !(lone_lead && last)) out->put('"');
}

// An argument that needs no quotes is written as it is: without blanks and
// double quotes every backslash stands for itself. Otherwise it goes in
// double quotes, where a run of b backslashes before a double quote (or
// before the closing one) is written 2b times, and each double quote as \".
void write_argument(LineWriter* out, const char* argument, bool last) {
  if (argument[0] != '\0' && !holds_blank(argument) && !holds_quote(argument)) {
    for (const char* p = argument; *p; ++p) out->put(*p);
    return;
  }
  out->put('"');
  const char* p = argument;
  while (*p) {
    if (*p == '\\') {
      size_t run = 0;
      while (p[run] == '\\') ++run;
      size_t written = p[run] == '"' || p[run] == '\0' ? 2 * run : run;
      for (size_t i = 0; i < written; ++i) out->put('\\');
      p += run;
    } else if (*p == '"') {
      out->put('\\');
      out->put('"');
      ++p;
    } else {
      // A two-byte character goes as it is: its second byte may be 0x5C
      // or '"' and is no escape there.
      for (size_t n = character_size(p); n > 0; --n) out->put(*p++);
    }
  }
  // A lone lead byte at the end would take the closing quote; as the last
  // argument the open quote may run to the end of the line instead.
  if (!(last && ends_in_lone_lead(argument))) out->put('"');
}

void write_line(LineWriter* out, int argc, char** argv) {
  if (argc < 1) return;
  write_program_name(out, argv[0], argc == 1);
  for (int i = 1; i < argc; ++i) {
    out->put(' ');
    write_argument(out, argv[i], i == argc - 1);
  }
}

}  // namespace

char* join_command_line(int argc, char** argv) {
  LineWriter count = {nullptr, 0};
  write_line(&count, argc, argv);
  char* line = static_cast<char*>(platform().allocate(count.length + 1));
  if (!line) return nullptr;
  LineWriter fill = {line, 0};
  write_line(&fill, argc, argv);
  line[fill.length] = '\0';
  return line;
}
