// The signals that end or stop the process on POSIX, and what they put
// back first: the terminal settings the console changed, and the mode of
// a file the files made writable for its pass. Their state is global,
// since a signal handler has no object to reach.

#ifndef MORVELIN_PLATFORM_POSIX_SIGNALS_H_
#define MORVELIN_PLATFORM_POSIX_SIGNALS_H_

#include <sys/types.h>
#include <termios.h>

/// Which of the recorded terminal settings the terminal has now.
enum TerminalSettings {
  TERMINAL_AS_FOUND,  // the settings the run found, or none recorded
  TERMINAL_QUIET,     // lines without echo, between prompts
  TERMINAL_KEYS,      // one key at a time without echo, at a prompt
};

/// From now on every signal whose default ends the process (SIGINT,
/// SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, the real-time signals and
/// the rest; SIGPIPE the console ignores) first puts back what is recorded
/// below, then ends
/// the process as it would have; SIGTSTP gives the terminal its settings
/// back before the process stops, and SIGCONT takes them again. A signal
/// the process was started ignoring stays ignored. A second call does
/// nothing.
void catch_ending_signals();

/// Records the terminal's settings: `found` as the run found them, `quiet`
/// and `keys` as the console sets them. Until then the signals leave the
/// terminal alone.
void record_terminal(const struct termios& found, const struct termios& quiet,
                     const struct termios& keys);

/// Sets the terminal (standard input) to one of the recorded settings.
void set_terminal(TerminalSettings settings);

/// Records that the file `path` (as the process names it) had `mode`
/// before it was made writable, so that a signal that ends the process
/// puts that mode back; a null `path` records none. A path too long to
/// keep is not recorded.
void record_mode_to_restore(const char* path, mode_t mode);

#endif  // MORVELIN_PLATFORM_POSIX_SIGNALS_H_
