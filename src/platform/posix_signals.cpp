// The handlers of the signals that end or stop the process, and the
// settings and the mode they put back.

#include "platform/posix_signals.h"

#include <errno.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform_types.h"

namespace {

// Written by the main thread before the flag beside them says they are
// there, so that a handler never reads them half written.
struct termios g_found, g_quiet, g_keys;
volatile sig_atomic_t g_terminal_recorded = 0;
volatile sig_atomic_t g_terminal_now = TERMINAL_AS_FOUND;

char g_mode_path[kMaxPath];
mode_t g_mode = 0;
volatile sig_atomic_t g_mode_recorded = 0;

bool g_caught = false;
// Set when SIGTSTP was the default's, and so taken over.
bool g_stop_caught = false;

// The signals whose default ends the process and which a process may
// catch; the real-time signals are added as the C library numbers them.
const int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
    SIGFPE,    SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
    SIGXCPU,   SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

const struct termios& settings_of(TerminalSettings settings) {
  if (settings == TERMINAL_QUIET) return g_quiet;
  if (settings == TERMINAL_KEYS) return g_keys;
  return g_found;
}

// Gives the terminal the settings the run found, where it changed them.
void give_terminal_back() {
  if (g_terminal_recorded && g_terminal_now != TERMINAL_AS_FOUND)
    tcsetattr(STDIN_FILENO, TCSANOW, &g_found);
}

extern "C" void put_back_and_end(int signal_number) {
  int saved = errno;
  if (g_mode_recorded) chmod(g_mode_path, g_mode);
  give_terminal_back();
  // The signal, blocked while its handler runs, ends the process by its
  // default once the handler returns.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
  errno = saved;
}

extern "C" void give_back_and_stop(int) {
  int saved = errno;
  give_terminal_back();
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  errno = saved;
}

// Runs `handler` on `signal_number` with every other signal blocked
// meanwhile (SIGTTOU among them, so that a process in the background may
// still give the terminal back). Reads interrupted by it go on.
void catch_signal(int signal_number, void (*handler)(int)) {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, nullptr);
}

extern "C" void take_terminal_again(int) {
  int saved = errno;
  if (g_stop_caught) catch_signal(SIGTSTP, give_back_and_stop);
  // Only in the foreground: a process continued in the background leaves
  // the terminal to the job that has it, until it is brought back.
  if (g_terminal_recorded && g_terminal_now != TERMINAL_AS_FOUND &&
      tcgetpgrp(STDIN_FILENO) == getpgrp())
    tcsetattr(STDIN_FILENO, TCSANOW,
              &settings_of(static_cast<TerminalSettings>(g_terminal_now)));
  errno = saved;
}

// True when `signal_number` has its default action now: a signal ignored
// from the start, or handled by another part of the process (a
// sanitizer's report of a crash), is left as it is.
bool is_default(int signal_number) {
  struct sigaction now;
  return sigaction(signal_number, nullptr, &now) == 0 &&
         !(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_DFL;
}

}  // namespace

void catch_ending_signals() {
  if (g_caught) return;
  g_caught = true;
  for (int signal_number : kEndingSignals)
    if (is_default(signal_number))
      catch_signal(signal_number, put_back_and_end);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
    if (is_default(signal_number))
      catch_signal(signal_number, put_back_and_end);
  g_stop_caught = is_default(SIGTSTP);
  if (g_stop_caught) catch_signal(SIGTSTP, give_back_and_stop);
  catch_signal(SIGCONT, take_terminal_again);
}

void record_terminal(const struct termios& found, const struct termios& quiet,
                     const struct termios& keys) {
  g_terminal_recorded = 0;
  g_found = found;
  g_quiet = quiet;
  g_keys = keys;
  g_terminal_now = TERMINAL_AS_FOUND;
  g_terminal_recorded = 1;
}

void set_terminal(TerminalSettings settings) {
  if (!g_terminal_recorded) return;
  g_terminal_now = settings;
  tcsetattr(STDIN_FILENO, TCSANOW, &settings_of(settings));
}

void record_mode_to_restore(const char* path, mode_t mode) {
  g_mode_recorded = 0;
  if (!path || strlen(path) >= sizeof g_mode_path) return;
  memcpy(g_mode_path, path, strlen(path) + 1);
  g_mode = mode;
  g_mode_recorded = 1;
}
