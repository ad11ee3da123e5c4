#include "convert/pass.h"

#include <stdlib.h>
#include <string.h>

#include "console/fatal_error.h"
#include "convert/convert_line.h"
#include "convert/convert_lines.h"
#include "convert/file_stream.h"
#include "convert/line_reader.h"
#include "convert/owned_string.h"
#include "convert/path_parts.h"
#include "convert/temp_name.h"
#include "platform/platform.h"
#include "run/settings.h"

namespace {

const char kTempBase[] = "morvelin";

// The prefix of temporary names for `target`: its directory part followed
// by the base name, on the heap, so that the temporary file lies beside the
// file it replaces and takes its place without a move between file
// systems. Exhausted memory ends the program.
char* temp_prefix(const char* target) {
  size_t directory = static_cast<size_t>(file_name_part(target) - target);
  char* prefix = static_cast<char*>(
      platform().allocate(directory + sizeof kTempBase));
  if (!prefix) fatal_error("メモリー不足");
  memcpy(prefix, target, directory);
  memcpy(prefix + directory, kTempBase, sizeof kTempBase);
  return prefix;
}

// Creates the temporary file for `target` in `out`, its name in `name`
// (kTempNameSize bytes). 1 on success; 0 when no name is left or the file
// cannot be created.
int create_temp_file(const char* target, char* name, OutStream* out) {
  OwnedString prefix(temp_prefix(target));
  TempFileNamer namer(prefix.text);
  // A name found free may be taken before it is created (or be a link that
  // leads nowhere): then the next name is tried, at most once per number.
  for (unsigned tried = 0; tried < 65536u; ++tried) {
    if (!namer.next_name(name)) return 0;
    int exists = 0;
    if (out->create(name, &exists)) return 1;
    if (!exists) return 0;
  }
  name[0] = '\0';
  return 0;
}

// Ends the program when the temporary file could not be completed: it is
// removed, and the source was never touched.
[[noreturn]] void temp_file_failed(const char* temp_name, const char* path,
                                   int name_column_width) {
  if (platform().remove_file(temp_name) == 0)
    fatal_error("%-*s:作業用一時ファイル出力失敗", name_column_width, path);
  fatal_error("%-*s:作業用一時ファイル出力／削除失敗", name_column_width,
              path);
}

// Removes the temporary file that is not needed; failing that, ends the
// program.
void remove_temp_file(const char* temp_name, const char* path,
                      int name_column_width) {
  if (platform().remove_file(temp_name) != 0)
    fatal_error("%-*s:作業用一時ファイル削除失敗", name_column_width, path);
}

// The temporary file, made when the first line that changes is found: the
// unchanged bytes before that line come from the open source.
class TempOutput : public OutputStart {
 public:
  TempOutput(const char* path, InStream* in, OutStream* out)
      : path_(path), in_(in), out_(out) {}

  PassResult start(uint64_t unchanged) override {
    // The file to replace: a symbolic link's target, beside which the
    // temporary file is made. A path that does not fit leaves no room for
    // a temporary name either.
    size_t length = platform().replacement_path(path_, target, sizeof target);
    if (length == 0 || length >= sizeof target) return PASS_TEMP_FAILED;
    if (!create_temp_file(target, name, out_)) return PASS_TEMP_FAILED;
    created = 1;
    // A read error counts as one of the line loop would.
    if (out_->copy_start(in_->handle(), unchanged) != 0)
      return PASS_OPEN_FAILED;
    return 0;
  }

  char target[kTempNameSize];
  char name[kTempNameSize];
  int created = 0;

 private:
  const char* path_;
  InStream* in_;
  OutStream* out_;
};

}  // namespace

PassResult run_conversion_pass(const char* path, int name_column_width,
                               uint64_t* report_number, FileHandle opened,
                               const FileState* opened_state) {
  *report_number = 0;
  euc_seen = settings.force_convert;

  // The times come with the open file, before the first byte is read,
  // which moves the access time.
  InStream in;
  FileState start;
  use_pass_storage(&in);
  if (opened != kNoFile) {
    start = *opened_state;
    in.adopt(opened, start);
  } else if (!in.open(path, &start)) {
    return PASS_OPEN_FAILED;
  }

  OutStream out;
  use_pass_storage(&out);
  TempOutput temp(path, &in, &out);
  PassResult result =
      convert_lines(&in, &out, report_number, LINES_BY_BLOCK, &temp);
  // A read error ends the lines as the end of the file would; a partly
  // read file must never replace the source, so it counts as unreadable.
  if (in.error()) {
    result = PASS_OPEN_FAILED;
    *report_number = 0;
  }
  // Nothing changed before the end or the refusal: nothing was written.
  if (!temp.created) return result;
  const char* target = temp.target;
  const char* temp_name = temp.name;
  // The source stays open until the temporary file is complete, so that on
  // Windows nobody writes to it meanwhile.
  if (out.close() != 0) temp_file_failed(temp_name, path, name_column_width);
  in.close();

  if (result <= 0) {
    remove_temp_file(temp_name, path, name_column_width);
    return result;
  }

  // The converted file takes everything but the text from the source: its
  // mode, owner and attributes, then its times from before the run.
  ReplaceMethod method = platform().prepare_replacement(temp_name, target);
  if (method == REPLACE_FAILED)
    temp_file_failed(temp_name, path, name_column_width);
  if (method == REPLACE_BY_RENAME && settings.keep_file_time)
    platform().set_file_times(temp_name, start);

  // What another process wrote meanwhile is not lost: the file is left as
  // that process made it and reported as in use.
  if (platform().file_changed(target, start)) {
    remove_temp_file(temp_name, path, name_column_width);
    return PASS_IN_USE;
  }

  if (method == REPLACE_BY_RENAME) {
    if (platform().replace_file(target, temp_name) != 0) {
      // Should the source be gone after all, the temporary file holds the
      // only copy of the text and stays.
      if (platform().get_file_attributes(target) != kInvalidAttributes)
        platform().remove_file(temp_name);
      fatal_error("%-*s:改名失敗", name_column_width, path);
    }
    return result;
  }

  // Written back into the source itself, which keeps its links and owner.
  // Interrupted, the complete temporary file is still there.
  if (platform().write_back(target, temp_name) != 0)
    fatal_error("%-*s:改名失敗", name_column_width, path);
  if (settings.keep_file_time) platform().set_file_times(target, start);
  remove_temp_file(temp_name, path, name_column_width);
  return result;
}
