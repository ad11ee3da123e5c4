#include "run/run_error.h"

#include "console/fatal_error.h"

void print_no_memory() { print_fatal_error("メモリー不足"); }

void print_file_stop(const FileStop& stop, int name_column_width) {
  // Each message is a format of its own, so that the command's text is
  // written as text and the path as the bytes it is.
  const int width = name_column_width;
  const char* path = stop.path.text;
  if (stop.no_memory) {
    print_no_memory();
  } else if (stop.pass == PASS_TEMP_WRITE_FAILED) {
    print_fatal_error("%-*s:作業用一時ファイル出力失敗", width, path);
  } else if (stop.pass == PASS_TEMP_WRITE_REMOVE_FAILED) {
    print_fatal_error("%-*s:作業用一時ファイル出力／削除失敗", width, path);
  } else if (stop.pass == PASS_TEMP_REMOVE_FAILED) {
    print_fatal_error("%-*s:作業用一時ファイル削除失敗", width, path);
  } else if (stop.pass == PASS_WRITE_BACK_INTERRUPTED) {
    // The file holds part old, part new text: the message names the file
    // that holds the whole new text.
    print_fatal_error("%-*s:書込途中失敗 変換結果:%s", width, path, stop.temp);
  } else {
    print_fatal_error("%-*s:改名失敗", width, path);
  }
}

void print_config_error(const ConfigError& error) {
  switch (error.fault) {
    case CONFIG_OK: return;
    case CONFIG_NO_MEMORY: print_no_memory(); return;
    case CONFIG_BINARY:
      print_fatal_error("設定ファイル\"%s\"が異常です。%lu行目にバイナリ・データを検出しました。",
                        error.path.text, error.line);
      return;
    case CONFIG_MIXED_NEWLINE:
      print_fatal_error("設定ファイル\"%s\"が異常です。%lu行目に異なる改行コードを検出しました。",
                        error.path.text, error.line);
      return;
  }
}
