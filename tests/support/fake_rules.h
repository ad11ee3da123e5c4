// The failure rules the fakes share: which call of which operation fails,
// and how often each was called.

#ifndef MORVELIN_TESTS_SUPPORT_FAKE_RULES_H_
#define MORVELIN_TESTS_SUPPORT_FAKE_RULES_H_

#include <mutex>
#include <string>

enum FakeOp {
  FAKE_ALLOCATE,  // FakeMemory
  // FakeFiles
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
  FAKE_FILE_STATE,     // fails open_read where the state is asked for
  FAKE_STATE_BY_NAME,  // fails file_state
  FAKE_REPLACEMENT_PATH,
  FAKE_PREPARE_REPLACEMENT,
  FAKE_SET_TIMES,
  FAKE_FILE_CHANGED,  // fails as a file another process changed
  FAKE_REPLACE,
  FAKE_WRITE_BACK,
  // get_file_attributes, and the attribute word a FakeNames lookup reports
  FAKE_GET_ATTRIBUTES,
  FAKE_SET_ATTRIBUTES,
  FAKE_OPEN_EXCLUSIVE,  // fails as a sharing violation
  FAKE_FIND_FIRST,      // FakeNames
  FAKE_OPEN_FOLDER,
  FAKE_EXECUTABLE_PATH,  // FakeProcess
  FAKE_OP_COUNT
};

/// The rules of one test. The pass writes from a second thread: they are
/// kept under a lock.
class FakeRules {
 public:
  /// Makes `op` fail from its (skip + 1)-th call on, for `times` calls
  /// (-1: for ever). With `path_part` set, only calls whose path contains
  /// it count (operations on a handle count the path it was opened with).
  void fail(FakeOp op, int skip = 0, int times = -1,
            const char* path_part = nullptr);

  /// How often `op` was called (counted calls only, see fail).
  int calls(FakeOp op) const;

  /// True when this call of `op` on `path` (null: none) is to fail; counts
  /// the call.
  bool should_fail(FakeOp op, const char* path);
  bool should_fail(FakeOp op, const std::string& path) {
    return should_fail(op, path.c_str());
  }

  /// True when a test made `op` fail.
  bool failing(FakeOp op) const;

  /// The path part `op`'s rule is bound to, empty when none.
  std::string path_part(FakeOp op) const;

 private:
  struct Rule {
    bool active = false;
    int skip = 0;
    int times = 0;
    std::string path_part;
    int seen = 0;
  };
  mutable std::mutex mutex_;
  Rule rules_[FAKE_OP_COUNT];
};

#endif  // MORVELIN_TESTS_SUPPORT_FAKE_RULES_H_
