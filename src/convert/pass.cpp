#include "convert/pass.h"

#include <stdlib.h>
#include <string.h>

#include "console/fatal_error.h"
#include "convert/convert_line.h"
#include "convert/convert_lines.h"
#include "convert/file_stream.h"
#include "convert/line_reader.h"
#include "convert/mb_string.h"
#include "convert/owned_string.h"
#include "convert/path_parts.h"
#include "convert/temp_name.h"
#include "platform/platform.h"
#include "run/settings.h"

namespace {

const char kTempBase[] = "morvelin";

// The prefix of temporary names for a path that begins with two
// backslashes: the root of its share followed by the base name, on the
// heap. Exhausted memory ends the program.
char* share_prefix(const char* path) {
  // root_directory may append one '\' to a bare "\\server\share", and the
  // base name follows the root: path + 1 + base + NUL.
  size_t length = strlen(path);
  char* root = static_cast<char*>(
      platform().allocate(length + 1 + sizeof kTempBase));
  if (!root) fatal_error("メモリー不足");
  memcpy(root, path, length + 1);
  root_directory(root);
  strcat(root, kTempBase);
  return root;
}

// Creates the temporary file for `path` in `out`, its name in `name`
// (kTempNameSize bytes). 1 on success; 0 when no name is left or the file
// cannot be created.
int create_temp_file(const char* path, char* name, OutStream* out) {
  // Temporary files lie in the current directory, or at the root of the
  // share for a path on a share.
  OwnedString root;
  if (starts_with(path, "\\\\")) root.text = share_prefix(path);
  TempFileNamer namer(root.text ? root.text : kTempBase);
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

}  // namespace

PassResult run_conversion_pass(const char* path, int name_column_width,
                               uint32_t* report_number) {
  *report_number = 0;
  euc_seen = settings.force_convert;

  InStream in;
  use_pass_storage(&in);
  if (!in.open(path)) return PASS_OPEN_FAILED;

  char temp_name[kTempNameSize];
  OutStream out;
  use_pass_storage(&out);
  if (!create_temp_file(path, temp_name, &out)) {
    in.close();
    return PASS_TEMP_FAILED;
  }

  PassResult result = convert_lines(&in, &out, report_number);
  // A read error ends the lines as the end of the file would; a partly
  // read file must never replace the source, so it counts as unreadable.
  if (in.error()) {
    result = PASS_OPEN_FAILED;
    *report_number = 0;
  }
  in.close();

  if (out.close() != 0) {
    if (platform().remove_file(temp_name) == 0)
      fatal_error("%-*s:作業用一時ファイル出力失敗", name_column_width, path);
    fatal_error("%-*s:作業用一時ファイル出力／削除失敗", name_column_width,
                path);
  }

  if (result <= 0) {
    if (platform().remove_file(temp_name) != 0)
      fatal_error("%-*s:作業用一時ファイル削除失敗", name_column_width, path);
    return result;
  }

  // The converted file takes the source's permission bits, so that it is
  // no more readable than the source was, and then its times; setting the
  // mode changes no time that is copied.
  platform().copy_file_mode(temp_name, path);
  if (settings.keep_file_time) platform().copy_file_times(temp_name, path);
  if (platform().remove_file(path) != 0)
    fatal_error("%-*s:元ファイル削除失敗", name_column_width, path);
  if (platform().move_file(temp_name, path) != 0)
    fatal_error("%-*s:改名失敗", name_column_width, path);
  return result;
}
