// interfere PATH ACTION: another program at work on a file while the
// command converts it. It prints "ready", waits until the command's
// temporary file (morvelin*.$$$) shows in the current directory, which is
// while the pass reads PATH, and then acts on PATH:
//   write    opens it for writing, sharing everything, and appends a line
//   replace  moves PATH.other over it
//   delete   deletes it
//   rename   renames it to PATH.away
// and prints "done", or "refused ERROR" with the system's error code. A
// wait of more than 30 seconds prints "no temporary file".

#include <stdio.h>
#include <string.h>
#include <windows.h>

#include <string>

namespace {

bool temp_file_shows() {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(L"morvelin*.$$$", &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

// True when the action succeeded.
bool act(const std::wstring& path, const char* action) {
  if (strcmp(action, "write") == 0) {
    HANDLE file =
        CreateFileW(path.c_str(), FILE_APPEND_DATA,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool wrote = WriteFile(file, "other\n", 6, &written, nullptr) != 0;
    CloseHandle(file);
    return wrote;
  }
  if (strcmp(action, "replace") == 0)
    return MoveFileExW((path + L".other").c_str(), path.c_str(),
                       MOVEFILE_REPLACE_EXISTING) != 0;
  if (strcmp(action, "delete") == 0) return DeleteFileW(path.c_str()) != 0;
  if (strcmp(action, "rename") == 0)
    return MoveFileW(path.c_str(), (path + L".away").c_str()) != 0;
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: interfere PATH ACTION\n");
    return 2;
  }
  std::wstring path(argv[1], argv[1] + strlen(argv[1]));
  printf("ready\n");
  fflush(stdout);
  DWORD start = GetTickCount();
  while (!temp_file_shows()) {
    if (GetTickCount() - start > 30000) {
      printf("no temporary file\n");
      return 1;
    }
    Sleep(1);
  }
  if (act(path, argv[2]))
    printf("done\n");
  else
    printf("refused %lu\n", GetLastError());
  return 0;
}
