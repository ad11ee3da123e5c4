// The values that pass between the program and the system: open files and
// what they showed, the attribute word, the kinds of result of the calls
// in files.h, names.h and console.h, and the sizes the system sets.

#ifndef MORVELIN_PLATFORM_PLATFORM_TYPES_H_
#define MORVELIN_PLATFORM_PLATFORM_TYPES_H_

#include <stddef.h>
#include <stdint.h>

/// An open file: a POSIX descriptor or a Win32 HANDLE, as an integer.
typedef intptr_t FileHandle;
const FileHandle kNoFile = -1;

/// The bits of the attribute word, in the Win32 sense (POSIX makes them
/// from the mode bits and the name).
const uint32_t kAttributeReadOnly = 0x01;
const uint32_t kAttributeHidden = 0x02;
const uint32_t kAttributeDirectory = 0x10;
/// The word of a file that has none of the other bits.
const uint32_t kAttributeNormal = 0x80;
/// The attribute word of a file that cannot be read.
const uint32_t kInvalidAttributes = 0xFFFFFFFFu;

/// What an exclusive open of an existing file found.
enum ExclusiveOpen {
  EXCLUSIVE_OK = 0,       // it opened (and was closed again)
  EXCLUSIVE_SHARING = 1,  // another process holds the file
  EXCLUSIVE_FAILED = 2,   // any other failure: no access, no such file
};

/// Where the command's own texts go.
enum OutputStream { OUTPUT_STDOUT = 1, OUTPUT_STDERR = 2 };

/// How the writes to the standard streams have gone.
enum OutputFault {
  OUTPUT_WRITTEN = 0,  // every write went out (or waits in a buffer)
  OUTPUT_FAILED,       // a write failed: a full disk, a closed stream
  OUTPUT_CLOSED,       // a pipe whose reader has gone, and nothing else
};

/// How a system's names are taken apart. A value the entry takes from the
/// system's Names once and hands to the text helpers.
enum NameSyntax {
  // UTF-8 text, which Windows' own UTF-16 names become: '\' and '/'
  // separate, "C:" begins a drive and "\\server\share" a share. No byte of
  // a multi-byte character is an ASCII one, so none is ever taken for a
  // separator or a wildcard.
  NAMES_WIN32 = 0,
  // Bytes in the user's encoding: only '/' separates, and a leading '/'
  // begins an absolute path; no byte pairs with the next, '\' and ':' are
  // ordinary bytes.
  NAMES_POSIX = 1,
};

/// The longest name a directory search reports, with its NUL: the 259
/// UTF-16 units a Windows search has room for, as UTF-8 (3 bytes a unit
/// at most; a surrogate pair is 4 bytes for 2 units), or the 255 bytes of
/// a Linux name.
const int kMaxName = 259 * 3 + 1;

/// The longest path the system takes, with its NUL: that of the "\\?\"
/// paths of Windows (32767 UTF-16 units; as UTF-8 the program keeps as
/// many bytes), PATH_MAX on Linux.
#ifdef _WIN32
const int kMaxPath = 32768;
#else
const int kMaxPath = 4096;
#endif

/// The block files are read and written in, by the streams and by the
/// copies the system's files make themselves (128 KiB).
const size_t kFileBlock = 131072;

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

/// Which file a file is, whatever its names: POSIX device and inode,
/// Windows volume serial and file index. An inode of 0 names no file.
struct FileId {
  uint64_t device = 0;
  uint64_t inode = 0;
};

/// The identity in `state`.
inline FileId file_id_of(const FileState& state) {
  FileId id;
  id.device = state.device;
  id.inode = state.inode;
  return id;
}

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
  // The name no longer held the file that was read, or that file was
  // changed since: nothing was written.
  WRITE_BACK_CHANGED,
};

/// What replace_file did.
enum Replacement {
  REPLACEMENT_DONE = 0,  // the name holds the converted file
  REPLACEMENT_FAILED,    // nothing changed; the temporary file is complete
  // The name no longer held the file that was read, as it was read: it
  // holds what another process put there, and the temporary file is still
  // the converted one.
  REPLACEMENT_NAME_TAKEN,
  // As REPLACEMENT_NAME_TAKEN, but what another process put in the name
  // could not be given its name back: the name holds the converted file,
  // and the temporary file's name that other file.
  REPLACEMENT_NOT_UNDONE,
  // Replaced, but the old text could not be removed: it lies under the
  // temporary file's name.
  REPLACEMENT_OLD_LEFT,
};

/// How a converted file takes the place of its source.
enum ReplaceMethod {
  REPLACE_BY_RENAME,      // the temporary file is renamed over the source
  REPLACE_BY_WRITE_BACK,  // its text is written back into the source
  REPLACE_FAILED,         // the temporary file could not be made ready
};

#endif  // MORVELIN_PLATFORM_PLATFORM_TYPES_H_
