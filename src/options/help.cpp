#include "options/help.h"
#include "options/settings_report.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "console/help_pager.h"
#include "console/output.h"
#include "console/pager_prompt.h"
#include "options/config.h"
#include "options/settings.h"
#include "platform/platform.h"
#include "text/case_fold.h"
#include "text/mb_string.h"
#include "text/owned_string.h"
#include "text/path_parts.h"
#include "text/temp_prefix.h"

namespace {


// The help's lines, a page at a time. Each line is a format whose one
// possible argument is the command name; "" is a blank line.
const char* const kPage1[] = {
    "EUC→シフトJIS変換コマンド  EUC to Shift JIS conversion command",
    nullptr,  // the version line
    "",
    "%s ［△ オプション群］□ ファイル名…",
    "",
    "/f  ;[ON ] 強制変換モード  Forced conversion",
    "/f- ;[OFF](既定)",
    "",
    "/t  ;[OFF]  ファイル日時保持モード  Time",
    "/t- ;[ON ](既定)",
    "",
    "/o  ;[ON ]  書込禁止ファイル処理モード  read Only",
    "/o- ;[OFF](既定)",
    "",
    "/bin  ;[OFF]  バイナリ検出モード  BINary",
    "/bin- ;[ON ](既定)",
    "",
    "/nl  ;[ON ]  異種改行コード検出モード  NewLine",
    "/nl- ;[OFF](既定)",
    "",
    "/c  ;[ON ]  失敗時続行モード  Continue",
    "/c- ;[OFF](既定)",
};

const char* const kPage2[] = {
    "",
    "/s  ;[OFF]  特定拡張子処理抑制モード  Safety",
    "/s- ;[ON ](既定)",
    "",
    "/v[<m>][<e>...][<m>[<e>...]...] ;表示設定  Verbose",
    " <m>=+ ;付加      plus",
    "     - ;削除      minus （省略時）",
    "     = ;強制設定  equal",
    " <e>=a ;すべて                  All",
    "     c ;処理成功ファイル表示    Compelte",
    "     u ;処理不要ファイル表示    Unchaging",
    "     s ;処理対象外ファイル表示  Skip",
    "     e ;処理不能ファイル表示    Error",
    "/v ;[標準](既定) （/v=ce と同じ）",
};

const char* const kPage3[] = {
    "",
    "/i  ;[ON ]  各ファイル問合モード  Inquiry",
    "/i- ;[OFF](既定)",
    "",
    "/p  ;[ON ]  画面一時停止モード  Pause",
    "/p- ;[OFF](既定)",
    "",
    "/l<n>[<u>] ;[任意値]  1行のバイト数  Line",
    "/l         ;[200KB ](既定)",
    "           ;<n>は実数で 10Kバイト以上、<u>は倍数単位で K, M, G の何れか",
    "           ;上限は 4Gバイト-1 (4294967295)、それより大きい値は上限とみなす",
    "",
    "/?, /help ;使用方法説明（設定ファイルに登録不可） HELP",
    nullptr,  // where '/' also begins absolute paths, which of them are names
    "",
    "【終了コード】",
};

const char* const kPage4[] = {
    "",
    "【解説】",
    "・EUC漢字コードのファイルをシフトJIS漢字コードのファイルに変換します。",
    "・ファイルごとに、ファイル名とEUCからシフトJISに変換した行数を表示します。",
    "・ファイル名は複数指定でき、ワイルドカード ? と * が使用できます。",
    "・数値<n>を指定するオプションで<n>を省略した場合は 0 とみなします。",
    "・オプションが矛盾する場合は、設定ファイルよりコマンドラインが優先され、",
    "　後から指定したもの（設定ファイルでは下の行、コマンドラインでは右側）が",
    "　有効になります。例：「/v=c /v=a」では /v=a が有効です。",
    "・/p で結果を1画面ずつ表示します。画面の終わりの (Continue,/All/Quit) では",
    "　C(Enter)で続行、Aで一時停止をやめて最後まで実行、Q(Esc)で中止します。",
    "　出力をリダイレクトした場合は、/p- と同じく一時停止しません。",
    "・/L の値の末尾に倍数単位 K（キロ）、M（メガ）、G（ギガ）を付けられます。",
    "  K=1024, M=1024*1024, G=1024*1024*1024",
};

const char* const kPage5[] = {
    "",
    "【注意】",
    "・次のコードを改行とみなします。出力ファイルは入力ファイルの改行コードを",
    "　保持します。",
    "  0A  (CTRL-J)       :UNIX系テキスト・ファイル",
    "  0D  (CTRL-M)       :Macintosh系テキスト・ファイル",
    "  0D0A(CTRL-M CTRL-J):MS-DOS/Windows系テキスト・ファイル",
    "・異種改行コード検出モード（/nl）では、1つのファイルに2種類以上の",
    "　改行コードを検出すると処理を停止します。",
    "・EUCの第1バイトは 8E, 90～9F, A1～FE、第2バイトは A0～FE です。",
    "　EUCの第1バイトのうち 8E, 90～9F, E0～FC はシフトJISの第1バイトでもあり、",
    "　EUCの第2バイトのうち A0～FC はシフトJISの第2バイトでもあるため、",
    "　1文字だけではEUCかシフトJISか判別できない場合があります。",
    "　そのために強制変換モード（/f）があります。",
    "・EUC漢字コードを含むファイルは、そのファイル自身を書き換えます。",
    "・変換する行があるファイルに限り、そのファイル自身のディレクトリ",
    "　（シンボリック・リンクではリンク先のファイルのディレクトリ）に",
    nullptr,  // the temporary file, named with its fixed prefix
    "・異常終了した場合は一時ファイルが残ることがあります。その場合は変換中だった",
    "　ファイルの内容を確認し、一時ファイルを削除してください。",
};

const char* const kPage6[] = {
    "・バイナリ検出モード（/bin-）では、01～06, 0E～1A, 1C～1F, 7F, FF の",
    "　バイトを検出したファイルをバイナリとみなして処理を停止します。",
    "　ただし、ファイル末尾の 1A は除きます。",
    "・ファイルを書き換えるため、EXEや画像などのバイナリ・ファイルを変換すると",
    "　ファイルが壊れます。/bin- のバイナリ検出で防げますが、これらのバイトを",
    "　含まないバイナリ・ファイルは判別できません。処理しない拡張子を設定ファイルに",
    "　登録してください。登録した拡張子のファイルは処理されません。",
    "・/L の値が 10Kバイト未満の場合は 10Kバイトとみなします。",
    "・/L の値より長い行があるファイルは処理せず、必要なスイッチの値を",
    "　表示します。",
    "・オープン中（使用中）のファイルは処理しません。",
    "・Windowsではファイル名の大文字・小文字を区別しません。",
    "  TEST1.txt, test2.TxT, TEST3.TXT という 3つのファイルがあった場合に、",
    "  「%s *.TXT」を実行すると、3つとも処理されます。",
    "・8.3形式の短いファイル名（~ を含むもの）は、自動的に長いファイル名に",
    "　変換してから処理します。",
};

const char* const kPage7[] = {
    "",
    "【設定ファイル】",
    "・設定ファイルはオプションなどの設定を記述するテキスト・ファイルです。",
    "　テキスト・エディタで変更でき、起動時にコマンドと同じディレクトリから",
    "　読み込まれます。",
    "・ワイルドカード使用時に、EXEや画像などのバイナリ・ファイルを処理しないよう",
    "　拡張子を登録できます。登録した拡張子のファイルは処理されません。",
    "　登録は「skip=」の後に拡張子を半角のカンマで区切って記述します。",
    "　「skip=」は何回でも記述できます。",
    "",
};

const char* const kPage8[] = {
    "",
    "【使用例】",
    "%s test.html …… test.html を処理",
    "%s *.html    …… 拡張子html のファイルを処理",
    "%s * /f    …… シフトJIS を含んでいても強制的に変換",
    "%s * /t    …… 処理した場合にファイル日時を更新",
    "%s * /t-   …… 処理前のファイル日時を保持《既定》",
    "%s * /o    …… 書込禁止ファイル処理",
    "%s * /s    …… 処理抑制拡張子を無視し、すべてのファイルを処理",
    "%s * /bin  …… バイナリ検出せず",
    "%s * /bin- …… バイナリを検出した場合処理停止《既定》",
    "%s * /nl-  …… 異種改行コード検出せず《既定》",
    "%s * /nl   …… 2種類以上の改行コードを検出した場合処理停止",
    "%s * /c    …… 処理失敗があっても続行",
    "%s * /c-   …… 処理失敗があったら終了《既定》",
    "%s * /v=   …… 表示なし",
    "%s * /v-a  …… 表示なし（/v= と同じ）",
    "%s * /v=a  …… すべて表示",
    "%s * /v=c  …… 変換した場合のみ表示",
    "%s * /v=a-u …… 変換しない場合は表示しない",
    "%s * /v=a-s …… 処理対象でない場合以外表示",
    "%s * /p     …… 一時停止あり",
    "%s * /p-    …… 一時停止なし《既定》",
    "%s * /L500K …… 1行のバイト数を 500Kバイトで処理",
    "%s /? …… 使用方法説明",
};

// Prints the lines of one page with the command name, each with its line
// feed; a null line is printed by `special`.
template <size_t N, typename Special>
void print_page(const char* const (&lines)[N], const char* name,
                Special special) {
  for (const char* line : lines) {
    if (!line) {
      special();
      continue;
    }
    out_printf(OUTPUT_STDOUT, line, name);
    out_printf(OUTPUT_STDOUT, "\n");
  }
}

template <size_t N>
void print_page(const char* const (&lines)[N], const char* name) {
  print_page(lines, name, [] {});
}

// Where '/' also begins absolute paths: which such arguments are file names.
void print_absolute_path_note() {
  if (platform().name_syntax() != NAMES_POSIX) return;
  out_printf(OUTPUT_STDOUT,
             "/<パス>    ;/ で始まる引数は、通常ファイルが存在するとき、または\n");
  out_printf(OUTPUT_STDOUT,
             "           ;2つ目の / を含み最初の部分が / 直下のディレクトリのとき\n");
  out_printf(OUTPUT_STDOUT,
             "           ;ファイル名（例 /tmp/x/a.txt）、それ以外はスイッチ（/bin）\n");
}

// Where the system's commands take them: the long options.
void print_long_options_note() {
  if (!platform().long_options()) return;
  out_printf(OUTPUT_STDOUT, "--help     ;/? と同じ\n");
  out_printf(OUTPUT_STDOUT,
             "--version  ;名前と版数を表示して終了（終了コード 0）\n");
  out_printf(OUTPUT_STDOUT,
             "--         ;これより後の引数はすべてファイル名\n");
}

// The report of the configuration file that read_config read, and of what
// it set. Without a program path read_config read none: the report names
// no file and opens none, not even one of the same name elsewhere. A
// damaged file, or exhausted memory, ends the report; that is returned.
ConfigError print_settings_report(const char* program_path,
                                  const RunSettings& settings) {
  ConfigError error;
  if (program_path[0]) {
    error.path.text = config_path(program_path);
    if (!error.path.text) {
      error.fault = CONFIG_NO_MEMORY;
      return error;
    }
  }
  const char* path = error.path.text;
  unsigned char switch_char = settings.switch_char;
  out_printf(OUTPUT_STDOUT, "・設定ファイル=%s\n", path ? path : "");
  out_printf(OUTPUT_STDOUT, "・現在設定=");
  error.fault = list_config_switches(path, switch_char, &error.line);
  if (error.fault != CONFIG_OK) return error;
  out_printf(OUTPUT_STDOUT, "・処理抑制拡張子=");
  list_skip_extensions(settings.skip_extensions);
  // With no second switch character (a "switch=" line without a value)
  // only '/' starts a switch, as with the default.
  if (switch_char == '/' || switch_char == '\0') {
    out_printf(OUTPUT_STDOUT, "・スイッチ文字= / のみが使用可能。\n");
  } else {
    out_printf(OUTPUT_STDOUT,
               "  スイッチ文字は / の他 %c が使用可能に設定されています。\n",
               switch_char);
    out_printf(OUTPUT_STDOUT, "  /s/p と %cs %cp は意味が同じになります。\n",
               switch_char, switch_char);
    out_printf(OUTPUT_STDOUT,
               "  %cスイッチではオプションの区切に空白が必須です。\n",
               switch_char);
  }
  return error;
}

}  // namespace

char* command_name(const char* program_path) {
  size_t end = strlen(program_path);
  // Only a final ".exe" is dropped: a POSIX executable has no extension.
  if (end >= 4 && equals_ignore_case(program_path + end - 4, ".exe")) end -= 4;
  size_t start = end;
  while (start > 0) {
    unsigned char b = static_cast<unsigned char>(program_path[start - 1]);
    if (b == '/') break;
    // In a POSIX name '\' is an ordinary byte.
    if (b == '\\' && platform().name_syntax() != NAMES_POSIX &&
        mb_byte_class(program_path, static_cast<unsigned>(start - 1)) !=
            MB_TRAIL)
      break;
    --start;
  }
  size_t length = end - start;
  char* name = static_cast<char*>(platform().allocate(length + 1));
  if (!name) return nullptr;
  memcpy(name, program_path + start, length);
  name[length] = '\0';
  return name;
}

const char* format_build_date(const char* compile_date) {
  static char date[64];
  static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  // The month is one more than the three letters' index in kMonths read
  // in steps of three: "Jan" 1 ... "Dec" 12; none of them gives 13.
  int month = 13;
  for (int i = 0; i < 12; ++i) {
    if (strncmp(compile_date, kMonths + 3 * i, 3) == 0) {
      month = i + 1;
      break;
    }
  }
  size_t length = strlen(compile_date);
  int day = length > 4 ? atoi(compile_date + 4) : 0;
  const char* year = length > 7 ? compile_date + 7 : "";
  snprintf(date, sizeof date, "%s-%02d-%02d", year, month, day);
  return date;
}

const char* build_date() { return format_build_date(__DATE__); }

void print_version() {
  out_printf(OUTPUT_STDOUT, "morvelin %s\n", MORVELIN_VERSION);
}

ConfigError show_help(const char* program_path, const RunSettings& settings) {
  if (!program_path) program_path = "";
  OwnedString command(command_name(program_path));
  if (!command.text) {
    ConfigError error;
    error.fault = CONFIG_NO_MEMORY;
    return error;
  }
  const char* name = command.text[0] ? command.text : "morvelin";

  HelpPager pager;
  help_pager_setup(pager);
  // Quit at a prompt ends the screen there, with nothing more printed and
  // nothing wrong.
  auto quit = [&pager] {
    return help_pager_prompt(pager, kContinuePrompt) == PAGER_QUIT;
  };
  print_page(kPage1, name, [] {
    out_printf(OUTPUT_STDOUT, "morvelin Ver %s  %s\n", MORVELIN_VERSION,
               build_date());
  });
  if (quit()) return ConfigError();
  print_page(kPage2, name);
  if (quit()) return ConfigError();
  print_page(kPage3, name, [] {
    print_absolute_path_note();
    print_long_options_note();
  });
  out_printf(OUTPUT_STDOUT, "%d:エラーなし、実行成功\n", 0);
  out_printf(OUTPUT_STDOUT, "%d:エラー発生、実行中断\n", 1);
  out_printf(OUTPUT_STDOUT, "%d:エラー発生、実行継続\n", 2);
  if (quit()) return ConfigError();
  print_page(kPage4, name);
  if (quit()) return ConfigError();
  print_page(kPage5, name, [] {
    out_printf(OUTPUT_STDOUT,
               "　作業用の一時ファイル「%s数字列.$$$」を作成し、終了時に削除します。\n",
               kTempPrefix);
  });
  if (quit()) return ConfigError();
  print_page(kPage6, name);
  if (quit()) return ConfigError();
  print_page(kPage7, name);
  ConfigError error = print_settings_report(program_path, settings);
  if (error.fault != CONFIG_OK) return error;
  if (quit()) return ConfigError();
  print_page(kPage8, name);
  return error;
}
