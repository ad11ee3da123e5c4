// What the per-file run asks of the file system about one file.

#ifndef MORVELIN_RUN_FILE_CHECKS_H_
#define MORVELIN_RUN_FILE_CHECKS_H_

#include <stdint.h>

#include "platform/files.h"
#include "platform/memory.h"
#include "platform/names.h"
#include "platform/platform_types.h"

/// A new string from `memory`: the directory part of `name` as typed
/// joined with the file's name as `names` reports it; null when there is no
/// such file or memory is exhausted. A name that ends in a separator is its own
/// long name when it names a directory. Where names are bytes (POSIX) a
/// name is never matched as a pattern. With `attributes`, the attribute
/// word of the long name goes there, as read_attributes gives it: from the
/// lookup where that read it, else read through `files`.
char* resolve_long_name(const char* name, Names& names, Files& files,
                        Memory& memory, uint32_t* attributes = nullptr);

/// The attribute word of `path` (0 read as kAttributeNormal), or
/// kInvalidAttributes.
uint32_t read_attributes(const char* path, Files& files);

/// True when another process holds the file open. With `kept`, a file not
/// in use may stay open for reading, as Files::open_exclusive says.
bool is_in_use(const char* path, Files& files, FileHandle* kept = nullptr,
               FileState* state = nullptr);

#endif  // MORVELIN_RUN_FILE_CHECKS_H_
