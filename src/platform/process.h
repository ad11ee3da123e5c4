// The process: its command line, its environment, where its executable
// lies, and its end.

#ifndef MORVELIN_PLATFORM_PROCESS_H_
#define MORVELIN_PLATFORM_PROCESS_H_

class Process {
 public:
  virtual ~Process() {}

  /// The value of the environment variable `name`, or null when it is not
  /// set. The text stays valid until the environment changes. Both are
  /// text of the configuration file's lines: on Windows code page 932, the
  /// value's characters that code page lacks as '?'.
  virtual const char* get_environment(const char* name) = 0;

  /// The raw command line, program name first, where the system hands the
  /// program one line to split (Windows: the line as typed, in UTF-8;
  /// argc and argv are not used). Null where the shell has split it
  /// already (POSIX): each element of argv is then one argument, as given.
  virtual const char* command_line() = 0;

  /// True where the system's commands take "--help", "--version" and "--"
  /// (POSIX): the command then does too; on Windows they are file names.
  virtual bool long_options() = 0;

  /// Writes the full path of the running executable into `buffer` (`size`
  /// bytes with the NUL); its length, or 0 on failure.
  virtual unsigned long module_file_name(char* buffer, unsigned long size) = 0;

  /// A new string (released with free()) with the full path of the running
  /// executable, or null when the system cannot give it or memory runs out.
  /// The path may be as long as the system allows.
  virtual char* executable_path() = 0;

  /// Looks `name` up along the system's program search order, which starts
  /// with the directory of the running executable. Writes the full path into
  /// `buffer` when it fits and returns its length; when it does not fit,
  /// returns the size needed (with the NUL); 0 when not found.
  virtual unsigned long search_path(const char* name, char* buffer,
                                    unsigned long size) = 0;

  /// Ends the process with `code` after flushing the standard streams,
  /// waiting for the closes that Files::replace_file left to the
  /// background and giving the terminal back its settings.
  [[noreturn]] virtual void exit_process(int code) = 0;
};

#endif  // MORVELIN_PLATFORM_PROCESS_H_
