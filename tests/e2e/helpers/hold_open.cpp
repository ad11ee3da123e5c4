// hold_open PATH [write]: opens the file with no sharing at all (with
// "write": for writing, sharing reading and writing, as a log writer
// does), prints "ready", and keeps it open until standard input ends, so
// that a test can show how the command treats a file another process holds.

#include <stdio.h>
#include <string.h>
#include <windows.h>

int main(int argc, char** argv) {
  bool writer = argc == 3 && strcmp(argv[2], "write") == 0;
  if (argc != 2 && !writer) {
    fprintf(stderr, "usage: hold_open PATH [write]\n");
    return 2;
  }
  HANDLE file =
      CreateFileA(argv[1], writer ? GENERIC_WRITE : GENERIC_READ,
                  writer ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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
