// console_driver SCRIPT RESULT: runs a command on this program's console as
// a user at the keyboard would, and writes what the screen showed.
//
// SCRIPT holds one step a line:
//   rows N       the console window (and its buffer) gets N rows of 80
//   stdout PATH  the command's standard output goes to the file PATH
//                rather than to the console
//   codepage N   the console's input and output code page becomes N (as
//                chcp N sets it)
//   run LINE     starts the command line LINE (UTF-8) on this console,
//                with a blank screen and the cursor at the top
//   expect HEX   waits until the cursor stands right behind this text
//                (UTF-8 bytes) on its row, then records the screen
//   key HEX      presses the key of this character byte, sent again until
//                the screen changes or the command ends (a key sent before
//                the command reads is thrown away by it)
//   type HEX     presses the key once and goes on at once
//   events REC...  once the command has had time to wait for a key, sends
//                these key records at once, as a keyboard sends them: each
//                REC is D:VK:CHAR:STATE, D 1 for a key down and 0 for its
//                release, VK the virtual key, CHAR the UTF-16 character (0
//                for none) and STATE the control key state, all in hex
// After the last step it waits for the command to end and records the
// screen once more.
//
// RESULT gets, for each recording, a line "screen N" and the N rows of the
// window in UTF-8 without their trailing spaces, each ended by a line
// feed; then "exit CODE" with the command's exit code. A wait that does not
// end within 30 seconds writes "timeout STEP", the screen, ends the command
// and exits with 3.
//
// Keys go to the console's input as KEY_EVENT records, a key down and its
// key up (WriteConsoleInputW, the character byte taken as code page 932);
// the screen is read back as UTF-16
// (ReadConsoleOutputCharacterW), so that every character shows as it
// stands, whatever the console's code page.

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

const DWORD kTimeoutMs = 30000;
// How long a key may take to change the screen before it is sent again.
const DWORD kKeyAnswerMs = 1000;
// The time a command takes from writing its prompt to reading the key.
const DWORD kSettleMs = 50;
// The time given to a command before records that must reach its wait.
const DWORD kWaitSettleMs = 300;

HANDLE screen;
HANDLE keyboard;
FILE* result;
PROCESS_INFORMATION child;

// `count` cells of row `y` from column 0, in UTF-8.
std::string read_cells(SHORT y, SHORT count) {
  std::string bytes;
  if (count <= 0) return bytes;
  COORD at = {0, y};
  std::vector<WCHAR> wide(count);
  DWORD got = 0;
  if (!ReadConsoleOutputCharacterW(screen, wide.data(), count, at, &got))
    return bytes;
  int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), got, nullptr, 0,
                                 nullptr, nullptr);
  bytes.resize(size);
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), got, &bytes[0], size, nullptr,
                      nullptr);
  return bytes;
}

// `text` (UTF-8) in UTF-16.
std::wstring widen(const char* text) {
  int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring wide(size > 0 ? size : 1, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, &wide[0], size);
  wide.resize(wcslen(wide.c_str()));
  return wide;
}

CONSOLE_SCREEN_BUFFER_INFO screen_info() {
  CONSOLE_SCREEN_BUFFER_INFO info = {};
  GetConsoleScreenBufferInfo(screen, &info);
  return info;
}

// The rows of the window, trailing spaces dropped, and where the cursor is.
struct Screen {
  std::vector<std::string> rows;
  COORD cursor;
  bool operator==(const Screen& other) const {
    return rows == other.rows && cursor.X == other.cursor.X &&
           cursor.Y == other.cursor.Y;
  }
};

Screen read_screen() {
  CONSOLE_SCREEN_BUFFER_INFO info = screen_info();
  Screen shown;
  shown.cursor = info.dwCursorPosition;
  for (SHORT y = info.srWindow.Top; y <= info.srWindow.Bottom; ++y) {
    std::string row = read_cells(y, info.dwSize.X);
    row.erase(row.find_last_not_of(' ') + 1);
    shown.rows.push_back(row);
  }
  return shown;
}

void record_screen() {
  Screen shown = read_screen();
  fprintf(result, "screen %u\n", static_cast<unsigned>(shown.rows.size()));
  for (const std::string& row : shown.rows) {
    fwrite(row.data(), 1, row.size(), result);
    fputc('\n', result);
  }
}

bool child_ended() {
  return WaitForSingleObject(child.hProcess, 0) == WAIT_OBJECT_0;
}

[[noreturn]] void give_up(const char* step) {
  fprintf(result, "timeout %s\n", step);
  record_screen();
  fclose(result);
  if (child.hProcess) TerminateProcess(child.hProcess, 3);
  exit(3);
}

// A key record: pressed or released, the virtual key, the character and
// the state of the control keys.
INPUT_RECORD key_record(bool down, WORD virtual_key, WCHAR character,
                        DWORD state) {
  INPUT_RECORD record = {};
  KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  record.EventType = KEY_EVENT;
  key.bKeyDown = down;
  key.wRepeatCount = 1;
  key.wVirtualKeyCode = virtual_key;
  key.wVirtualScanCode =
      static_cast<WORD>(MapVirtualKeyW(virtual_key, 0 /* to scan code */));
  key.uChar.UnicodeChar = character;
  key.dwControlKeyState = state;
  return record;
}

// A key down and its key up, carrying the character byte `byte` (code
// page 932; 0 is a function key, which has none).
void press(unsigned char byte) {
  WORD virtual_key = 0;
  if (byte >= 'a' && byte <= 'z')
    virtual_key = byte - 'a' + 'A';
  else if ((byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9'))
    virtual_key = byte;
  else if (byte == 0x1B)
    virtual_key = VK_ESCAPE;
  else if (byte == '\r')
    virtual_key = VK_RETURN;
  else if (byte == ' ')
    virtual_key = VK_SPACE;
  else if (byte == 0)
    virtual_key = VK_F1;
  WCHAR character = 0;
  if (byte != 0)
    MultiByteToWideChar(932, 0, reinterpret_cast<const char*>(&byte), 1,
                        &character, 1);
  INPUT_RECORD records[2] = {key_record(true, virtual_key, character, 0),
                             key_record(false, virtual_key, character, 0)};
  DWORD written = 0;
  WriteConsoleInputW(keyboard, records, 2, &written);
}

// Sends the records of an "events" step, once the command waits.
void send_events(char* list) {
  std::vector<INPUT_RECORD> records;
  for (char* item = strtok(list, " "); item; item = strtok(nullptr, " ")) {
    unsigned down = 0, virtual_key = 0, character = 0, state = 0;
    if (sscanf(item, "%x:%x:%x:%x", &down, &virtual_key, &character, &state) !=
        4)
      continue;
    records.push_back(key_record(down != 0, static_cast<WORD>(virtual_key),
                                 static_cast<WCHAR>(character), state));
  }
  Sleep(kWaitSettleMs);
  DWORD written = 0;
  WriteConsoleInputW(keyboard, records.data(),
                     static_cast<DWORD>(records.size()), &written);
}

// True when the text left of the cursor ends with `text`.
bool cursor_follows(const std::string& text) {
  CONSOLE_SCREEN_BUFFER_INFO info = screen_info();
  std::string before =
      read_cells(info.dwCursorPosition.Y, info.dwCursorPosition.X);
  return before.size() >= text.size() &&
         before.compare(before.size() - text.size(), text.size(), text) == 0;
}

void expect(const std::string& text, const char* step) {
  DWORD start = GetTickCount();
  while (!cursor_follows(text)) {
    if (GetTickCount() - start > kTimeoutMs || child_ended()) give_up(step);
    Sleep(10);
  }
  record_screen();
}

void key(unsigned char byte, const char* step) {
  DWORD start = GetTickCount();
  Sleep(kSettleMs);
  Screen before = read_screen();
  for (;;) {
    press(byte);
    DWORD sent = GetTickCount();
    while (GetTickCount() - sent < kKeyAnswerMs) {
      if (child_ended() || !(read_screen() == before)) return;
      Sleep(10);
    }
    if (GetTickCount() - start > kTimeoutMs) give_up(step);
  }
}

std::string from_hex(const char* hex) {
  std::string bytes;
  for (const char* p = hex; p[0] && p[1]; p += 2) {
    char pair[3] = {p[0], p[1], 0};
    bytes += static_cast<char>(strtoul(pair, nullptr, 16));
  }
  return bytes;
}

// The window and the buffer both get `rows` rows of 80 columns; the window
// never exceeds the buffer, so the order of the two calls depends on
// whether the console grows or shrinks.
void size_console(SHORT rows) {
  COORD size = {80, rows};
  SMALL_RECT window = {0, 0, 79, static_cast<SHORT>(rows - 1)};
  if (rows < screen_info().dwSize.Y) {
    SetConsoleWindowInfo(screen, TRUE, &window);
    SetConsoleScreenBufferSize(screen, size);
  } else {
    SetConsoleScreenBufferSize(screen, size);
    SetConsoleWindowInfo(screen, TRUE, &window);
  }
}

void start(const char* line, const char* output) {
  CONSOLE_SCREEN_BUFFER_INFO info = screen_info();
  COORD top = {0, 0};
  DWORD filled = 0;
  FillConsoleOutputCharacterA(screen, ' ', info.dwSize.X * info.dwSize.Y, top,
                              &filled);
  SetConsoleCursorPosition(screen, top);
  FlushConsoleInputBuffer(keyboard);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = keyboard;
  startup.hStdOutput = screen;
  startup.hStdError = screen;
  if (output[0]) {
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    startup.hStdOutput =
        CreateFileW(widen(output).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                    &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  std::wstring command = widen(line);
  if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr,
                      nullptr, &startup, &child)) {
    fprintf(result, "cannot start: error %lu\n", GetLastError());
    fclose(result);
    exit(3);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: console_driver SCRIPT RESULT\n");
    return 2;
  }
  FILE* script = fopen(argv[1], "rb");
  result = fopen(argv[2], "wb");
  if (!script || !result) return 2;
  // Both handles are given to the command as its standard handles.
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  screen = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                       OPEN_EXISTING, 0, nullptr);
  keyboard = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                         OPEN_EXISTING, 0, nullptr);
  if (screen == INVALID_HANDLE_VALUE || keyboard == INVALID_HANDLE_VALUE) {
    fprintf(result, "no console\n");
    return 3;
  }
  static char line[32768];
  static char output[32768];
  while (fgets(line, sizeof line, script)) {
    line[strcspn(line, "\r\n")] = '\0';
    char* argument = strchr(line, ' ');
    if (argument)
      *argument++ = '\0';
    else
      argument = line + strlen(line);
    if (strcmp(line, "rows") == 0) {
      size_console(static_cast<SHORT>(atoi(argument)));
    } else if (strcmp(line, "codepage") == 0) {
      SetConsoleOutputCP(static_cast<UINT>(atoi(argument)));
      SetConsoleCP(static_cast<UINT>(atoi(argument)));
    } else if (strcmp(line, "events") == 0) {
      send_events(argument);
    } else if (strcmp(line, "stdout") == 0) {
      snprintf(output, sizeof output, "%s", argument);
    } else if (strcmp(line, "run") == 0) {
      start(argument, output);
    } else if (strcmp(line, "expect") == 0) {
      expect(from_hex(argument), argument);
    } else if (strcmp(line, "key") == 0) {
      key(static_cast<unsigned char>(from_hex(argument)[0]), argument);
    } else if (strcmp(line, "type") == 0) {
      press(static_cast<unsigned char>(from_hex(argument)[0]));
    }
  }
  fclose(script);
  if (WaitForSingleObject(child.hProcess, kTimeoutMs) != WAIT_OBJECT_0)
    give_up("end");
  record_screen();
  DWORD code = 0;
  GetExitCodeProcess(child.hProcess, &code);
  fprintf(result, "exit %lu\n", code);
  fclose(result);
  return 0;
}
