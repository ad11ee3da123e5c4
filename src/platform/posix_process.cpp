// The process on POSIX: the environment, the command line the shell split,
// the executable's path from /proc/self/exe and the program search along
// PATH, and the end of the process.

#include "platform/posix_process.h"

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// The target of /proc/self/exe as a new string, or null when the link
// cannot be read or memory runs out. readlink cuts what does not fit without
// saying so, so a buffer it fills is doubled and the link read again: the
// path is read whole, however long.
char* read_executable_link() {
  size_t size = 256;
  char* path = nullptr;
  for (;;) {
    char* larger = static_cast<char*>(realloc(path, size));
    if (!larger) {
      free(path);
      return nullptr;
    }
    path = larger;
    ssize_t length = readlink("/proc/self/exe", path, size);
    if (length <= 0) {
      free(path);
      return nullptr;
    }
    if (static_cast<size_t>(length) < size) {
      path[length] = '\0';
      return path;
    }
    size *= 2;
  }
}

}  // namespace

const char* PosixProcess::get_environment(const char* name) {
  return getenv(name);
}

const char* PosixProcess::command_line() {
  // The shell has split the line already: argv is used as given.
  return nullptr;
}

unsigned long PosixProcess::module_file_name(char* buffer, unsigned long size) {
  if (size == 0) return 0;
  buffer[0] = '\0';
  char* path = read_executable_link();
  if (!path) return 0;
  size_t length = strlen(path);
  // A path cut to fit the buffer names some other file: none.
  if (length < size) memcpy(buffer, path, length + 1);
  free(path);
  return length < size ? static_cast<unsigned long>(length) : 0;
}

char* PosixProcess::executable_path() { return read_executable_link(); }

unsigned long PosixProcess::search_path(const char* name, char* buffer,
                                        unsigned long size) {
  // The directory of the running executable comes first, as on Windows;
  // then the directories of PATH.
  std::string found;
  struct stat st;
  char* self = read_executable_link();
  if (self) {
    std::string candidate(self,
                          static_cast<size_t>(last_component(self) - self));
    free(self);
    candidate += name;
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode))
      found = candidate;
  }
  const char* path = getenv("PATH");
  if (found.empty() && path) {
    std::string list(path);
    size_t start = 0;
    while (start <= list.size()) {
      size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      std::string directory = list.substr(start, end - start);
      if (directory.empty()) directory = ".";
      std::string candidate = directory + "/" + name;
      if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        found = candidate;
        break;
      }
      start = end + 1;
    }
  }
  if (found.empty()) return 0;
  if (found.size() + 1 > size)
    return static_cast<unsigned long>(found.size() + 1);
  memcpy(buffer, found.c_str(), found.size() + 1);
  return static_cast<unsigned long>(found.size());
}

void PosixProcess::exit_process(int code) {
  files_.finish_closes();
  console_.restore_terminal();
  exit(code);
}
