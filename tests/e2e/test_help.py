"""The help screen end to end: when it is shown, its pages, and the report
of the configuration file it ends with."""

import re

from morvelin_e2e import euc, on_wine, sjis
from test_config import CopiedCommandTestCase

PAGES_1_TO_3 = """\
EUC→シフトJIS変換コマンド  EUC to Shift JIS conversion command
morvelin Ver 1.06  DATE

{name} ［△ オプション群］□ ファイル名…

/f  ;[ON ] 強制変換モード  Forced conversion
    ;シフトJIS、EUC以外のコード、EUC-KR・GB2312 を検出せず変換
/f- ;[OFF](既定)

/t  ;[OFF]  ファイル日時保持モード  Time
/t- ;[ON ](既定)

/o  ;[ON ]  書込禁止ファイル処理モード  read Only
/o- ;[OFF](既定)

/bin  ;[OFF]  バイナリ検出モード  BINary
/bin- ;[ON ](既定)

/nl  ;[ON ]  異種改行コード検出モード  NewLine
/nl- ;[OFF](既定)

/c  ;[ON ]  失敗時続行モード  Continue
/c- ;[OFF](既定)

/u  ;[OFF]  UTF-8検出モード  Utf-8
/u- ;[ON ](既定)

/s  ;[OFF]  特定拡張子処理抑制モード  Safety
/s- ;[ON ](既定)

/v[<m>][<e>...][<m>[<e>...]...] ;表示設定  Verbose
 <m>=+ ;付加      plus
     - ;削除      minus （省略時）
     = ;強制設定  equal
 <e>=a ;すべて                  All
     c ;処理成功ファイル表示    Compelte
     u ;処理不要ファイル表示    Unchaging
     s ;処理対象外ファイル表示  Skip
     e ;処理不能ファイル表示    Error
/v ;[標準](既定) （/v=ce と同じ）

/i  ;[ON ]  各ファイル問合モード  Inquiry
/i- ;[OFF](既定)

/p  ;[ON ]  画面一時停止モード  Pause
/p- ;[OFF](既定)

/d  ;[ON ]  サブディレクトリ処理モード  Directories
/d- ;[OFF](既定)

/r  ;[ON ]  変換せず結果のみ表示  Report only
/r- ;[OFF](既定)

/l<n>[<u>] ;[任意値]  1行のバイト数  Line
/l         ;[200KB ](既定)
           ;<n>は実数で 10Kバイト以上、<u>は倍数単位で K, M, G の何れか
           ;上限は 4Gバイト-1 (4294967295)、それより大きい値は上限とみなす

/?, /help ;使用方法説明（設定ファイルに登録不可） HELP
{absolute_paths}
【終了コード】
0:エラーなし、実行成功
1:エラー発生、実行中断
2:エラー発生、実行継続

【解説】
"""

# Where '/' also begins absolute paths, the switch page says which such
# arguments are file names, and names the long options of Linux; on Windows
# every '/' argument is a switch and "--help" a file name.
ABSOLUTE_PATHS = """\
/<パス>    ;/ で始まる引数は、通常ファイルが存在するとき、または
           ;2つ目の / を含み最初の部分が / 直下のディレクトリのとき
           ;ファイル名（例 /tmp/x/a.txt）、それ以外はスイッチ（/bin）
--help     ;/? と同じ（終了コード 0）
--version  ;名前と版数を表示して終了（終了コード 0）
--         ;これより後の引数はすべてファイル名
"""


def pages_1_to_3(name):
    """The first three pages for the command name `name`."""
    return PAGES_1_TO_3.format(
        name=name, absolute_paths="" if on_wine() else ABSOLUTE_PATHS)


PAGE_8 = """
【使用例】
{name} test.html …… test.html を処理
{name} *.html    …… 拡張子html のファイルを処理
{name} * /f    …… シフトJIS を含んでいても強制的に変換
{name} * /t    …… 処理した場合にファイル日時を更新
{name} * /t-   …… 処理前のファイル日時を保持《既定》
{name} * /o    …… 書込禁止ファイル処理
{name} * /s    …… 処理抑制拡張子を無視し、すべてのファイルを処理
{name} * /bin  …… バイナリ検出せず
{name} * /bin- …… バイナリを検出した場合処理停止《既定》
{name} * /u     …… UTF-8 とみなさずに処理
{name} * /nl-  …… 異種改行コード検出せず《既定》
{name} * /nl   …… 2種類以上の改行コードを検出した場合処理停止
{name} * /c    …… 処理失敗があっても続行
{name} * /c-   …… 処理失敗があったら終了《既定》
{name} * /v=   …… 表示なし
{name} * /v-a  …… 表示なし（/v= と同じ）
{name} * /v=a  …… すべて表示
{name} * /v=c  …… 変換した場合のみ表示
{name} * /v=a-u …… 変換しない場合は表示しない
{name} * /v=a-s …… 処理対象でない場合以外表示
{name} * /p     …… 一時停止あり
{name} * /p-    …… 一時停止なし《既定》
{name} * /r     …… 変換せずに結果だけ表示
{name} *.txt /d  …… サブディレクトリ内の .txt も処理
{name} * /L500K …… 1行のバイト数を 500Kバイトで処理
{name} /? …… 使用方法説明
"""

VERSION = re.compile(rb"morvelin Ver 1\.06  (\d{4})-(\d{2})-(\d{2})\n")


class HelpTest(CopiedCommandTestCase):

    def help_text(self, stdout, name="morvelin"):
        """The output with its build date replaced by DATE, after checking
        the date's form."""
        match = VERSION.search(stdout)
        self.assertIsNotNone(match, stdout[:200])
        year, month, day = (int(x) for x in match.groups())
        self.assertTrue(year >= 2025 and 1 <= month <= 12 and 1 <= day <= 31)
        return stdout[:match.start()] + b"morvelin Ver 1.06  DATE\n" + \
            stdout[match.end():]

    def test_all_eight_pages_without_prompts_when_redirected(self):
        code, out, err = self.run_copy([])
        self.assertEqual((code, err), (1, b""))
        text = self.help_text(out)
        self.assertTrue(text.startswith(sjis(pages_1_to_3("morvelin"))), text[:400].decode("cp932"))
        self.assertTrue(text.endswith(sjis(PAGE_8.format(name="morvelin"))))
        # Pages 4 to 7 in order; page 6 follows page 5 without a blank line.
        # The language test among the notes; /f turns it off.
        headings = [sjis(h) for h in ("\n【解説】\n", "\n【注意】\n",
                                      "（EUC-KR検出、GB2312検出）。判別がつかない\n"
                                      "　場合は変換します。/f ではこの判別をしません。\n",
                                      "上書きしてから一時ファイルを削除してください。\n"
                                      "・バイナリ検出モード",
                                      "\n【設定ファイル】\n", "\n【使用例】\n")]
        positions = [text.find(h) for h in headings]
        self.assertNotIn(-1, positions)
        self.assertEqual(positions, sorted(positions))
        # No prompt and no carriage return on redirected output.
        self.assertNotIn(b"\r", out)
        self.assertEqual(text.count(b"(Continue,/All/Quit)"), 1)  # in the text

    def test_settings_report(self):
        self.write("morvelin.cfg", b"/f\n/l 500K\nskip=exe, com\n")
        code, out, _ = self.run_copy([])
        report = (sjis("\n・設定ファイル=") + self.config_path().encode() +
                  sjis("\n・現在設定=/f \"/l 500K\"\n"
                       "・処理抑制拡張子=exe,com\n"
                       "・スイッチ文字= / のみが使用可能。\n\n【使用例】\n"))
        self.assertEqual(code, 1)
        self.assertIn(report, out)

    def test_report_without_a_file_and_with_a_second_switch_character(self):
        code, out, _ = self.run_copy(["/help"])
        self.assertEqual(code, 1)
        self.assertIn(sjis("・現在設定=設定ファイルが存在しません。\n"
                           "・処理抑制拡張子=\n"), out)
        self.write("morvelin.cfg", b"switch=-\n-p-\n")
        code, out, _ = self.run_copy(["-?"])
        self.assertEqual(code, 1)
        self.assertIn(sjis(
            "・現在設定=-p-\n・処理抑制拡張子=\n"
            "  スイッチ文字は / の他 - が使用可能に設定されています。\n"
            "  /s/p と -s -p は意味が同じになります。\n"
            "  -スイッチではオプションの区切に空白が必須です。\n"), out)

    def test_which_arguments_show_the_help(self):
        cases = [
            ([], True),
            (["/f", "a.txt", "/?"], True),
            (["/?x", "a.txt"], True),
            (["/help"], True),
            (["/v", "/p-"], True),   # switches only: no file argument
            (["/v/?", "a.txt"], False),
            (["/help", "a.txt"], False),
            (["a.txt", "-?"], False),  # '-' is no switch character here
        ]
        for args, shows_help in cases:
            with self.subTest(args=args):
                self.write("a.txt", euc("変換\n"))
                code, out, err = self.run_copy(args)
                if shows_help:
                    self.assertEqual((code, err), (1, b""))
                    self.assertTrue(out.startswith(sjis("EUC→シフトJIS")))
                    self.assertEqual(self.read("a.txt"), euc("変換\n"))
                else:
                    self.assertNotIn(sjis("EUC→シフトJIS"), out)
                    self.assertEqual(self.read("a.txt"), sjis("変換\n"))

    def test_command_name_is_the_executable_s_own(self):
        # The Windows name loses its ".exe" in any case; the configuration
        # file takes the extension's place.
        executable, name = ("MV2.EXE", "MV2") if on_wine() else ("mv2", "mv2")
        self.install(executable)
        self.write("mv2.cfg", b"/f\n")
        code, out, _ = self.run_copy([])
        self.assertEqual(code, 1)
        text = self.help_text(out)
        self.assertTrue(text.startswith(sjis(pages_1_to_3(name))))
        self.assertTrue(text.endswith(sjis(PAGE_8.format(name=name))))
        self.assertIn(sjis("・設定ファイル=") +
                      self.config_path(name + ".cfg").encode() +
                      sjis("\n・現在設定=/f\n"), out)
