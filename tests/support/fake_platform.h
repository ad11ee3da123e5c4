// A platform for tests: does what the system does, except that it fails a
// chosen operation, captures the standard streams, and turns the end of the
// process into an exception the test can catch.

#ifndef MORVELIN_TESTS_SUPPORT_FAKE_PLATFORM_H_
#define MORVELIN_TESTS_SUPPORT_FAKE_PLATFORM_H_

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/platform.h"

/// Thrown by FakePlatform::exit_process in place of ending the process.
struct ProcessExit {
  int code;
};

enum FakeOp {
  FAKE_ALLOCATE,
  FAKE_OPEN_READ,
  FAKE_CREATE_NEW,
  FAKE_READ,
  FAKE_WRITE,
  FAKE_START_FLUSH,
  FAKE_DROP_CACHED,
  FAKE_CLOSE,
  // copy_start: fails as a read when bound to a part of the path copied
  // from, else as a write of the file copied to
  FAKE_COPY,
  FAKE_REMOVE,
  FAKE_FILE_STATE,  // fails open_read where the state is asked for
  FAKE_REPLACEMENT_PATH,
  FAKE_PREPARE_REPLACEMENT,
  FAKE_SET_TIMES,
  FAKE_FILE_CHANGED,  // fails as a file another process changed
  FAKE_REPLACE,
  FAKE_WRITE_BACK,
  FAKE_GET_ATTRIBUTES,
  FAKE_SET_ATTRIBUTES,
  FAKE_OPEN_EXCLUSIVE,  // fails as a sharing violation
  FAKE_FIND_FIRST,
  FAKE_EXECUTABLE_PATH,
  FAKE_OP_COUNT
};

class FakePlatform : public Platform {
 public:
  /// Installs itself as the platform; the destructor puts the previous back.
  FakePlatform();
  ~FakePlatform() override;

  /// Makes `op` fail from its (skip + 1)-th call on, for `times` calls
  /// (-1: for ever). With `path_part` set, only calls whose path contains
  /// it count (operations on a handle count the path it was opened with).
  void fail(FakeOp op, int skip = 0, int times = -1,
            const char* path_part = nullptr);

  /// How often `op` was called (counted calls only, see fail).
  int calls(FakeOp op) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return rules_[op].seen;
  }

  std::string out;  // what went to standard output
  std::string err;  // what went to standard error

  void* allocate(size_t size) override;
  FileHandle open_read(const char* path, FileState* state) override;
  FileHandle create_new(const char* path, int* exists) override;
  long read(FileHandle file, void* buffer, unsigned long size) override;
  bool write(FileHandle file, const void* data, unsigned long size) override;
  CopyResult copy_start(FileHandle from, FileHandle to,
                        uint64_t size) override;
  bool start_flush(FileHandle file, uint64_t offset, uint64_t size) override;
  bool drop_cached(FileHandle file, uint64_t offset, uint64_t size) override;
  bool close(FileHandle file) override;
  bool remove_file(const char* path) override;
  size_t replacement_path(const char* path, char* buffer,
                          size_t size) override;
  ReplaceMethod prepare_replacement(const char* temp, const char* source,
                                    const FileState& start) override;
  bool set_file_times(const char* path, const FileState& state) override;
  bool file_changed(const char* path, const FileState& start) override;
  bool replace_file(const char* target, const char* temp,
                    FileHandle source) override;
  WriteBack write_back(const char* target, const char* temp) override;
  uint32_t get_file_attributes(const char* path) override;
  bool set_file_attributes(const char* path, uint32_t attributes) override;
  ExclusiveOpen open_exclusive(const char* path, FileHandle* kept,
                               FileState* state) override;
  bool slash_argument_is_file(const char* argument) override;
  NameSyntax name_syntax() override;
  int text_columns(const char* text, size_t size) override;
  void* find_first(const char* pattern, char* name) override;
  bool find_next(void* search, char* name) override;
  void find_close(void* search) override;
  bool look_up_name(const char* name, char* found) override;
  unsigned long module_file_name(char* buffer, unsigned long size) override;
  char* executable_path() override;
  unsigned long search_path(const char* name, char* buffer,
                            unsigned long size) override;
  void write_output(OutputStream stream, const char* data,
                    size_t size) override;
  void write_text(OutputStream stream, const char* text, size_t size) override;
  void flush_output(OutputStream stream) override;
  void write_error_raw(const char* data, size_t size) override;
  [[noreturn]] void exit_process(int code) override;
  int console_window_height() override;
  int read_key_bytes(unsigned char* bytes, int size) override;
  void quiet_keys() override;
  uint32_t tick_count() override;
  void sleep_ms(uint32_t ms) override;
  const char* get_environment(const char* name) override;
  const char* command_line() override;
  bool texts_in_utf8() override;
  bool long_options() override;

  // The console a test sets up: the window rows (0: output redirected) and
  // the keys still to be pressed, one byte a press (the end of the input
  // when none is left); utf8 answers texts_in_utf8, and while it is set the
  // command's own texts are captured in braces: "{text}".
  int window_rows = 0;
  // While set, a converted file is written back into its source rather
  // than renamed over it, as a file with two links would be.
  int write_back_instead = 0;
  // How a write_back made to fail fails: before the target changed, or
  // (WRITE_BACK_INTERRUPTED) after the first half of the temporary file's
  // bytes were written over its start.
  WriteBack write_back_failure = WRITE_BACK_UNTOUCHED;
  std::string keys;
  int utf8 = 0;
  // The tick counter: while fake_ticks is set each call returns `ticks` and
  // then adds `tick_step` to it.
  int fake_ticks = 0;
  uint32_t ticks = 0;
  uint32_t tick_step = 1;
  // Every sleep, in ms; while fake_ticks is set a sleep adds its time to
  // `ticks` instead of sleeping, and the first one ends `sleep_short` ms
  // early.
  std::vector<uint32_t> sleeps;
  uint32_t sleep_short = 0;
  int key_reads = 0;  // how often a key was read
  int quiet_calls = 0;  // how often quiet_keys was called
  // Each time `timed_text` is written, whole, the counter's last reading
  // (ticks - tick_step) is noted in text_ticks: when a prompt came.
  std::string timed_text;
  std::vector<uint32_t> text_ticks;
  // With own_environment set, the environment is `variables` alone, names
  // compared exactly; otherwise the process's own.
  int own_environment = 0;
  std::map<std::string, std::string> variables;
  // How names are taken apart: the system's unless a test chooses the
  // other, so that both rules can be shown on either system.
  NameSyntax names;
  // Whether "--help", "--version" and "--" are taken: the system's unless
  // a test chooses otherwise.
  bool long_options_taken;

 private:
  struct Rule {
    int active = 0;
    int skip = 0;
    int times = 0;
    std::string path_part;
    int seen = 0;
  };
  // 1 when this call of `op` on `path` is to fail.
  bool should_fail(FakeOp op, const std::string& path);
  bool should_fail(FakeOp op, const char* path);
  std::string path_of(FileHandle file) const;
  void remember(FileHandle file, const char* path);
  void forget(FileHandle file);
  void note_timed_text(const char* data, size_t size);

  // The pass writes from a second thread: the rules and the handles are
  // taken under this lock.
  mutable std::mutex mutex_;
  Rule rules_[FAKE_OP_COUNT];
  Platform* previous_;
  Platform& real_;
  static const int kHandles = 16;
  FileHandle handles_[kHandles];
  std::string handle_paths_[kHandles];
};

#endif  // MORVELIN_TESTS_SUPPORT_FAKE_PLATFORM_H_
