// file_attributes PATH [WORD]: prints the attribute word of PATH in hex, or
// sets it to WORD (hex) first. Tests use it to mark files read-only the way
// Windows does, and to read back what the command left.

#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    fprintf(stderr, "usage: file_attributes PATH [WORD]\n");
    return 2;
  }
  if (argc == 3) {
    DWORD word = static_cast<DWORD>(strtoul(argv[2], nullptr, 16));
    if (!SetFileAttributesA(argv[1], word)) {
      fprintf(stderr, "file_attributes: %s: error %lu\n", argv[1],
              GetLastError());
      return 1;
    }
  }
  DWORD word = GetFileAttributesA(argv[1]);
  if (word == INVALID_FILE_ATTRIBUTES) {
    fprintf(stderr, "file_attributes: %s: error %lu\n", argv[1],
            GetLastError());
    return 1;
  }
  printf("%lx\n", word);
  return 0;
}
