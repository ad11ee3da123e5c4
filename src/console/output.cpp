#include "console/output.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Writes one formatted piece: the command's own text, or an argument that
// passes through as the bytes it is.
void emit(Console& console, OutputStream stream, const char* data, size_t size,
          bool own) {
  if (size == 0) return;
  if (own)
    console.write_text(stream, data, size);
  else
    console.write_output(stream, data, size);
}

// One conversion of a printf format, with the arguments it takes, formatted
// on its own. Handles what the command's formats use: flags, a width and a
// precision (digits or '*'), the length modifiers h, l, ll, z, and the
// conversions d i u x X c s p %.
struct Directive {
  char written[32];  // the conversion as written, NUL-terminated
  size_t size;       // its length in the format
};

// Reads the directive that starts at `p` (a '%'); false for one this
// formatter does not know, which is then printed as it stands.
bool read_directive(const char* p, Directive* d) {
  size_t i = 1;
  while (p[i] && strchr("-+ #0", p[i])) ++i;
  if (p[i] == '*')
    ++i;
  else
    while (p[i] >= '0' && p[i] <= '9') ++i;
  if (p[i] == '.') {
    ++i;
    if (p[i] == '*')
      ++i;
    else
      while (p[i] >= '0' && p[i] <= '9') ++i;
  }
  while (p[i] && strchr("hlz", p[i])) ++i;
  if (!p[i] || !strchr("diuxXcsp%", p[i])) return false;
  ++i;
  if (i >= sizeof d->written) return false;
  memcpy(d->written, p, i);
  d->written[i] = '\0';
  d->size = i;
  return true;
}

// Formats one directive, taking its arguments from `args`.
char* format_directive(const Directive& d, va_list* args, int* length) {
  const char* written = d.written;
  int stars[2];
  int star_count = 0;
  for (const char* c = written; *c; ++c)
    if (*c == '*') stars[star_count++] = va_arg(*args, int);
  char conversion = written[d.size - 1];
  bool is_long = strstr(written, "l") != nullptr;
  bool is_long_long = strstr(written, "ll") != nullptr;
  bool is_size = strchr(written, 'z') != nullptr;
  // snprintf twice: once for the length, once into a block that size.
  auto print = [&](auto value) -> char* {
    int n = star_count == 2
                ? snprintf(nullptr, 0, written, stars[0], stars[1], value)
            : star_count == 1 ? snprintf(nullptr, 0, written, stars[0], value)
                              : snprintf(nullptr, 0, written, value);
    if (n < 0) return nullptr;
    char* text = static_cast<char*>(malloc(static_cast<size_t>(n) + 1));
    if (!text) return nullptr;
    if (star_count == 2)
      snprintf(text, static_cast<size_t>(n) + 1, written, stars[0], stars[1],
               value);
    else if (star_count == 1)
      snprintf(text, static_cast<size_t>(n) + 1, written, stars[0], value);
    else
      snprintf(text, static_cast<size_t>(n) + 1, written, value);
    *length = n;
    return text;
  };
  switch (conversion) {
    case 's':
      return print(va_arg(*args, const char*));
    case 'p':
      return print(va_arg(*args, void*));
    case 'c':
      return print(va_arg(*args, int));
    case 'd':
    case 'i':
      if (is_long_long) return print(va_arg(*args, long long));
      if (is_long) return print(va_arg(*args, long));
      if (is_size) return print(va_arg(*args, size_t));
      return print(va_arg(*args, int));
    default:  // u x X
      if (is_long_long) return print(va_arg(*args, unsigned long long));
      if (is_long) return print(va_arg(*args, unsigned long));
      if (is_size) return print(va_arg(*args, size_t));
      return print(va_arg(*args, unsigned));
  }
}

// Prints `format` piece by piece: its literal text as the command's own,
// each conversion's result as it is. Returns the columns printed: the code
// page 932 bytes of the literal text (a column each, whatever encoding the
// console gets) and the display columns of the conversions.
int print_in_pieces(Console& console, OutputStream stream, const char* format,
                    va_list args) {
  va_list rest;
  va_copy(rest, args);
  int total = 0;
  const char* p = format;
  while (*p) {
    const char* percent = strchr(p, '%');
    size_t literal = percent ? static_cast<size_t>(percent - p) : strlen(p);
    emit(console, stream, p, literal, true);
    total += static_cast<int>(literal);
    p += literal;
    if (!*p) break;
    Directive d;
    if (!read_directive(p, &d)) {
      emit(console, stream, p, 1, true);
      ++total;
      ++p;
      continue;
    }
    p += d.size;
    if (d.written[d.size - 1] == '%') {
      emit(console, stream, "%", 1, true);
      ++total;
      continue;
    }
    int length = 0;
    char* piece = format_directive(d, &rest, &length);
    if (piece) {
      emit(console, stream, piece, static_cast<size_t>(length), false);
      // A name counts the columns it takes, not its UTF-8 bytes.
      total += console.text_columns(piece, static_cast<size_t>(length));
      free(piece);
    }
  }
  va_end(rest);
  return total;
}

}  // namespace

int out_vprintf(Console& console, OutputStream stream, const char* format,
                va_list args) {
  // Where texts and names are written alike, the formatted line goes out
  // in one piece; otherwise the literal parts are told from the arguments,
  // so that each is written in its own way.
  if (console.texts_recoded())
    return print_in_pieces(console, stream, format, args);
  va_list again;
  va_copy(again, args);
  char small[512];
  int length = vsnprintf(small, sizeof small, format, args);
  if (length >= 0 && static_cast<size_t>(length) < sizeof small) {
    console.write_output(stream, small, static_cast<size_t>(length));
  } else if (length >= 0) {
    // A long name makes a long line: formatted again at its full size. The
    // heap used for output is not the program's own memory to exhaust, so
    // it is taken directly; without it the line is not printed.
    char* large = static_cast<char*>(malloc(static_cast<size_t>(length) + 1));
    if (large) {
      vsnprintf(large, static_cast<size_t>(length) + 1, format, again);
      console.write_output(stream, large, static_cast<size_t>(length));
      free(large);
    }
  }
  va_end(again);
  return length < 0 ? 0 : length;
}

int out_printf(Console& console, OutputStream stream, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int length = out_vprintf(console, stream, format, args);
  va_end(args);
  return length;
}

void put_repeated(Console& console, OutputStream stream, char byte,
                  unsigned count) {
  char chunk[64];
  for (unsigned i = 0; i < sizeof chunk; ++i) chunk[i] = byte;
  while (count > 0) {
    unsigned part = count < sizeof chunk ? count : sizeof chunk;
    console.write_output(stream, chunk, part);
    count -= part;
  }
}

void out_flush(Console& console, OutputStream stream) {
  console.flush_output(stream);
}
