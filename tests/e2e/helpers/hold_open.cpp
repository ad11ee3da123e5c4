// hold_open PATH: opens the file with no sharing at all, prints "ready", and
// keeps it open until standard input ends, so that a test can show how the
// command treats a file another process holds.

#include <stdio.h>
#include <windows.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: hold_open PATH\n");
    return 2;
  }
  HANDLE file = CreateFileA(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    fprintf(stderr, "hold_open: %s: error %lu\n", argv[1], GetLastError());
    return 1;
  }
  printf("ready\n");
  fflush(stdout);
  char block[256];
  while (fread(block, 1, sizeof block, stdin) > 0) {
  }
  CloseHandle(file);
  return 0;
}
