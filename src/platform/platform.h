// What the program needs of the operating system.
//
// The rest of the program includes this header only and never asks which
// system it runs on. posix.cpp and win32.cpp each implement Platform for
// their system; tests install a replacement with set_platform (a fake that
// fails a chosen call), so that every failure path can be shown.

#ifndef MORVELIN_PLATFORM_PLATFORM_H_
#define MORVELIN_PLATFORM_PLATFORM_H_

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

/// An open file: a POSIX descriptor or a Win32 HANDLE, as an integer.
typedef intptr_t FileHandle;
const FileHandle kNoFile = -1;

/// The attribute word of a file that cannot be read.
const uint32_t kInvalidAttributes = 0xFFFFFFFFu;

/// What an exclusive open of an existing file found.
enum ExclusiveOpen {
  EXCLUSIVE_OK = 0,         // it opened (and was closed again)
  EXCLUSIVE_SHARING = 1,    // another process holds the file
  EXCLUSIVE_FAILED = 2,     // any other failure: no access, no such file
};

/// Where the command's own texts go.
enum OutputStream { OUTPUT_STDOUT = 1, OUTPUT_STDERR = 2 };

/// How a system's names are taken apart.
enum NameSyntax {
  // Code page 932 text: '\' and '/' separate, "C:" begins a drive and
  // "\\server\share" a share, and a lead byte takes the byte after it
  // along (which may be 0x5C, no separator then).
  NAMES_WIN32 = 0,
  // Bytes in the user's encoding: only '/' separates, and a leading '/'
  // begins an absolute path; no byte pairs with the next, '\' and ':' are
  // ordinary bytes.
  NAMES_POSIX = 1,
};

/// The longest name a directory search reports, with its NUL (MAX_PATH).
const int kMaxName = 260;

/// The longest path the system takes, with its NUL: MAX_PATH on Windows,
/// PATH_MAX on Linux.
#ifdef _WIN32
const int kMaxPath = 260;
#else
const int kMaxPath = 4096;
#endif

/// A moment as a file system keeps it, counted from the system's own epoch.
struct FileTime {
  int64_t seconds = 0;
  int64_t nanoseconds = 0;
};

/// What an open file showed: its times, to be given to its replacement,
/// and what tells whether it was changed or replaced since.
struct FileState {
  uint64_t device = 0;  // the file system that holds it
  uint64_t inode = 0;   // the file on that file system
  uint64_t size = 0;
  // Creation (Windows only), access, write and change (POSIX only) time.
  FileTime created, accessed, written, changed;
  // POSIX only: the mode with the set-id and sticky bits, the owner, the
  // group and the count of hard links, which the replacement is given.
  uint32_t mode = 0;
  uint32_t owner = 0;
  uint32_t group = 0;
  uint64_t links = 0;
};

/// What copy_start did.
enum CopyResult {
  COPY_DONE = 0,
  COPY_READ_FAILED = 1,   // the file copied from could not be read
  COPY_WRITE_FAILED = 2,  // the file copied to could not be written
};

/// How far write_back came.
enum WriteBack {
  WRITE_BACK_DONE = 0,
  WRITE_BACK_UNTOUCHED,    // failed before the target's first byte changed
  WRITE_BACK_INTERRUPTED,  // failed after the target was partly written
};

/// How a converted file takes the place of its source.
enum ReplaceMethod {
  REPLACE_BY_RENAME,      // the temporary file is renamed over the source
  REPLACE_BY_WRITE_BACK,  // its text is written back into the source
  REPLACE_FAILED,         // the temporary file could not be made ready
};

class Platform {
 public:
  virtual ~Platform() {}

  // --- Memory ---------------------------------------------------------

  /// A block of `size` bytes from the heap, released with free(); null when
  /// memory is exhausted. Every allocation of the program goes through here
  /// so that tests can exhaust memory at a chosen point.
  virtual void* allocate(size_t size) { return malloc(size); }

  // --- Files ----------------------------------------------------------

  /// Opens an existing regular file for binary reading; kNoFile when it
  /// cannot be opened. FIFOs, sockets and devices are never opened. On
  /// Windows no other process may write to the file while it is open.
  /// With `state`, also takes the state of the file as it opened, before
  /// anything could move its access time (kNoFile when that fails).
  virtual FileHandle open_read(const char* path, FileState* state) = 0;

  /// Creates `path` for binary writing, exclusively: an existing name (or a
  /// symbolic link of that name) is never opened. kNoFile on failure, with
  /// *exists set to 1 when the failure was that the name exists, else 0.
  virtual FileHandle create_new(const char* path, int* exists) = 0;

  /// Reads up to `size` bytes; the count read, 0 at the end, -1 on error.
  virtual long read(FileHandle file, void* buffer, unsigned long size) = 0;

  /// Writes all `size` bytes; true on success.
  virtual bool write(FileHandle file, const void* data, unsigned long size) = 0;

  /// Appends the first `size` bytes of the open file `from` to the open
  /// file `to`, at its current position, without moving the position of
  /// `from`; in the kernel where the system can (Linux copy_file_range),
  /// else by reads and writes.
  virtual CopyResult copy_start(FileHandle from, FileHandle to,
                                uint64_t size) = 0;

  /// Starts writing the `size` bytes of `file` from `offset` out to the
  /// disk and returns at once: it waits for nothing and promises nothing
  /// (POSIX sync_file_range with SYNC_FILE_RANGE_WRITE; Windows does
  /// nothing). True when the write-out was started. Its failure may be
  /// ignored: a real write error still shows in the writes and the close.
  virtual bool start_flush(FileHandle file, uint64_t offset,
                           uint64_t size) = 0;

  /// Lets the system drop the cached pages of the `size` bytes of `file`
  /// from `offset`, which were read and will not be read again (POSIX
  /// posix_fadvise with POSIX_FADV_DONTNEED; Windows does nothing). Only
  /// the cache changes; true when the system took the advice.
  virtual bool drop_cached(FileHandle file, uint64_t offset,
                           uint64_t size) = 0;

  /// Closes the file; true on success, false when the close reports an
  /// error.
  virtual bool close(FileHandle file) = 0;

  /// Deletes a file; true on success.
  virtual bool remove_file(const char* path) = 0;

  /// The path of the file that `path` names, symbolic links followed (a
  /// link stays a link; its target is the file to replace). Writes it into
  /// `buffer` when it fits and returns its length; returns `size` or more
  /// when it does not fit, 0 when a link cannot be followed.
  virtual size_t replacement_path(const char* path, char* buffer,
                                  size_t size) = 0;

  /// Gives the complete temporary file `temp` what the file `source`
  /// carries besides its text and times (POSIX: mode with the set-id and
  /// sticky bits, owner, group, extended attributes and ACLs), so that it
  /// can take the source's place; `start` is the source's state as it
  /// opened (whatever changed since shows in file_changed afterwards).
  /// REPLACE_BY_WRITE_BACK when that place cannot be taken without
  /// changing the file's identity (more than one hard link; an owner or
  /// group the process cannot give); REPLACE_FAILED when the temporary
  /// file could not be given what it needs.
  virtual ReplaceMethod prepare_replacement(const char* temp,
                                            const char* source,
                                            const FileState& start) = 0;

  /// Sets the access and write times (and the creation time, where the
  /// system keeps one) of `path` to those of `state`; true on success.
  virtual bool set_file_times(const char* path, const FileState& state) = 0;

  /// True when the file at `path` is no longer what `start` showed: another
  /// file took its name, or it was written to since (POSIX: device, inode,
  /// size, modification and change time). Windows keeps other writers out
  /// while the source is open (open_read shares no write access) and
  /// answers false.
  virtual bool file_changed(const char* path, const FileState& start) = 0;

  /// Puts `temp` in the place of `target` in one step, so that the name
  /// always holds the old or the new text; the result keeps the target's
  /// attributes where the system has them. True on success; on failure
  /// `target` is as it was. `source`, the target opened for reading (or
  /// kNoFile), is closed as the system needs: on Windows before the
  /// replacement, which the open file would block; on POSIX after it, by a
  /// background thread, so that freeing the old text's blocks (which the
  /// last close of the replaced file does) overlaps the next file.
  virtual bool replace_file(const char* target, const char* temp,
                            FileHandle source) = 0;

  /// Writes the bytes of `temp` into `target` itself, from its start, and
  /// cuts it to their length: the file keeps its identity, links and
  /// owner. On failure `temp` is left complete, and the result tells
  /// whether `target` was changed at all.
  virtual WriteBack write_back(const char* target, const char* temp) = 0;

  /// The attribute word of `path` in the Win32 sense (0x01 read-only,
  /// 0x02 hidden, 0x10 directory, 0x80 normal), kInvalidAttributes when it
  /// cannot be read.
  virtual uint32_t get_file_attributes(const char* path) = 0;

  /// Sets the attribute word; true on success.
  virtual bool set_file_attributes(const char* path, uint32_t attributes) = 0;

  /// Tries to open the file for reading with exclusive sharing. With
  /// `kept`, a file found not in use stays open for reading where the
  /// handle then shares the file as open_read's would: *kept is that
  /// handle and *state the file's state as it opened, so that the pass
  /// needs no open of its own; elsewhere *kept is kNoFile.
  virtual ExclusiveOpen open_exclusive(const char* path, FileHandle* kept,
                                       FileState* state) = 0;

  /// True when an argument that begins with '/' is to be taken as a file name
  /// rather than a switch, where the system writes absolute paths with '/':
  /// it names an existing regular file, or it holds a second '/' and its
  /// first component names an existing directory of '/'.
  virtual bool slash_argument_is_file(const char* argument) = 0;

  // --- Directory search and names -------------------------------------

  /// How the system's names are taken apart (directory part, file-name
  /// part, extension, the directory part of a wildcard, shortening).
  virtual NameSyntax name_syntax() = 0;

  /// The display columns that `size` bytes of a name take on the console:
  /// under a UTF-8 locale the sum of the widths of its characters (a byte
  /// that begins no character counts one), otherwise one a byte, as code
  /// page 932 text takes one column a byte.
  virtual int text_columns(const char* text, size_t size) = 0;


  /// Starts a search for `pattern`, whose last component may hold '*' and
  /// '?'. Puts the first entry's bare name into `name` (kMaxName bytes) and
  /// returns a search to continue, or null when nothing was found. A name
  /// without wildcards is looked up directly, never by a directory scan.
  virtual void* find_first(const char* pattern, char* name) = 0;

  /// Puts the next entry's name into `name`; true when there was one.
  virtual bool find_next(void* search, char* name) = 0;

  /// Ends a search started by find_first.
  virtual void find_close(void* search) = 0;

  /// Looks up the one entry that `name` names and puts its bare name, as
  /// the file system keeps it, into `found` (kMaxName bytes); true when
  /// there is one. Windows: FindFirstFileA, which gives the long name in
  /// its stored case. POSIX: one stat, and the name's last component as
  /// written: '*' and '?' are bytes of the name here, never a pattern.
  virtual bool look_up_name(const char* name, char* found) = 0;

  /// Writes the full path of the running executable into `buffer` (`size`
  /// bytes with the NUL); its length, or 0 on failure.
  virtual unsigned long module_file_name(char* buffer, unsigned long size) = 0;

  /// A new string (released with free()) with the full path of the running
  /// executable, or null when the system cannot give it or memory runs out.
  /// On POSIX the path may be as long as the system allows; on Windows it
  /// is what GetModuleFileNameA gives in MAX_PATH bytes.
  virtual char* executable_path() = 0;

  /// Looks `name` up along the system's program search order, which starts
  /// with the directory of the running executable. Writes the full path into
  /// `buffer` when it fits and returns its length; when it does not fit,
  /// returns the size needed (with the NUL); 0 when not found.
  virtual unsigned long search_path(const char* name, char* buffer,
                                    unsigned long size) = 0;

  // --- Process and console --------------------------------------------

  /// Writes bytes to standard output or standard error (text streams: on
  /// Windows each line feed goes out as CR LF).
  virtual void write_output(OutputStream stream, const char* data,
                            size_t size) = 0;

  /// Writes the command's own text (code page 932 bytes) to a standard
  /// stream, in the character set the texts are shown in (texts_in_utf8).
  virtual void write_text(OutputStream stream, const char* text,
                          size_t size) = 0;

  /// Flushes a standard stream.
  virtual void flush_output(OutputStream stream) = 0;

  /// Writes bytes to standard error exactly as they are, without the text
  /// stream's newline translation (after flushing what is buffered).
  virtual void write_error_raw(const char* data, size_t size) = 0;

  /// Ends the process with `code` after flushing the standard streams and
  /// waiting for the closes that replace_file left to the background.
  [[noreturn]] virtual void exit_process(int code) = 0;

  /// The number of visible rows of the console window that standard output
  /// writes to; 0 when standard output is no console (redirected) or the
  /// console reports no rows.
  virtual int console_window_height() = 0;

  /// Waits for one key press, after discarding keys typed before the call,
  /// and puts the bytes the key gave into `bytes` (room for `size`, at
  /// least 8): one byte on Windows (the character in the console's code
  /// page, 0 for a key without one); on a POSIX terminal the bytes of one
  /// character as the terminal sends it (UTF-8, or an escape sequence).
  /// When standard input is no console, one byte is read from it. Returns
  /// the count of bytes, or -1 at the end of the input.
  virtual int read_key_bytes(unsigned char* bytes, int size) = 0;

  /// From now to the end of the process, keys typed while none is awaited
  /// are not shown: on a POSIX terminal its echo goes off, and its settings
  /// come back in exit_process and when a signal ends the process. Nothing
  /// happens where such keys are never shown (a Windows console, input that
  /// is no terminal), or on a second call.
  virtual void quiet_keys() = 0;

  /// A millisecond counter that wraps from 0xFFFFFFFF to 0.
  virtual uint32_t tick_count() = 0;

  /// Sleeps for about `ms` milliseconds (POSIX nanosleep, Windows Sleep);
  /// it may end early, as a signal ends a POSIX sleep.
  virtual void sleep_ms(uint32_t ms) = 0;

  /// The value of the environment variable `name`, or null when it is not
  /// set. The text stays valid until the environment changes.
  virtual const char* get_environment(const char* name) = 0;

  /// The raw command line, program name first, where the system hands the
  /// program one line to split (Windows: the line as typed; argc and argv
  /// are not used). Null where the shell has split it already (POSIX):
  /// each element of argv is then one argument, as given.
  virtual const char* command_line() = 0;

  /// True when the command's own texts are to be written in UTF-8 rather than
  /// as code page 932 bytes (a POSIX locale whose character set is UTF-8).
  virtual bool texts_in_utf8() = 0;

  /// True where the system's commands take "--help", "--version" and "--"
  /// (POSIX): the command then does too; on Windows they are file names.
  virtual bool long_options() = 0;
};

/// The platform in use: the system's own unless a test installed another.
Platform& platform();

/// Installs `replacement` (null: the system's own); returns the previous one.
Platform* set_platform(Platform* replacement);

/// The implementation for the system this build runs on.
Platform& system_platform();

#endif  // MORVELIN_PLATFORM_PLATFORM_H_
