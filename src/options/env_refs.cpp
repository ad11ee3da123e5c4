#include "options/env_refs.h"

#include <string.h>

#include "options/text_edit.h"
#include "platform/process.h"

void expand_env_refs(char* line, size_t line_size, char* name,
                     size_t name_limit, Process& process) {
  size_t line_length = strlen(line);
  char* p = line;
  for (;;) {
    // The first '%' at or after p and the next one after it enclose the
    // name; in "100% of %A%" that is " of ", and the '%' after A is left
    // alone because no '%' follows it.
    if (!text_between(p, name, name_limit, "%", "%")) return;
    const char* value = process.get_environment(name);
    if (!value) value = "";

    // The name becomes the reference "%NAME%" it was written as: at most
    // name_limit - 1 bytes and two '%', which the name buffer holds.
    insert_text(name, 0, "%");
    strcat(name, "%");

    // The line after the replacement has
    //   line_length - reference length + value length
    // bytes; one that would not fit the buffer with its NUL keeps this
    // reference and the rest as written.
    size_t reference_length = strlen(name);
    size_t value_length = strlen(value);
    if (line_length - reference_length + value_length >= line_size) return;

    // The first reference at or after p is the one just read.
    p = replace_first(p, name, value);
    if (!p) return;
    line_length = line_length - reference_length + value_length;
  }
}
