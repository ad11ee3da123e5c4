"""Under a locale of another character set than UTF-8 the POSIX build writes
its own texts in that set, '?' for a character the set lacks, and code page
932 as it is where the set is that or unknown; names pass through as the
bytes they are."""

import os

from morvelin_e2e import euc, posix_only, sjis
from test_config import CopiedCommandTestCase

# Environments, each with the codec its texts are written in; None for code
# page 932 as it is. An empty variable is an unset one.
CHARSETS = [
    ({"LC_ALL": "ja_JP.eucJP"}, "euc_jp"),
    ({"LC_ALL": "en_US.ISO-8859-1"}, "latin-1"),
    # The set is the locale's own, not the name's: en_US is ISO-8859-1.
    ({"LC_ALL": "", "LC_CTYPE": "", "LANG": "en_US"}, "latin-1"),
    ({"LC_ALL": "", "LC_CTYPE": "ja_JP.eucJP", "LANG": "C"}, "euc_jp"),
    ({"LC_ALL": "POSIX"}, None),
    ({"LC_ALL": "ja_JP.SJIS"}, None),
    ({"LC_ALL": "xx_XX.NO-SUCH-SET"}, None),
]


def euc_of_cp932(data):
    """Code page 932 text in EUC-JP, each character with its JIS code:
    a pair (s1, s2) is JIS row r and cell c,
      r = 2 * (s1 - 0x81, or s1 - 0xC1 from 0xE0 on) + 0x21, one more for
          s2 >= 0x9F;
      c = s2 - 0x7E for s2 >= 0x9F, else s2 - 0x1F (one less from 0x80 on);
    half-width katakana take the single shift 0x8E."""
    out = bytearray()
    i = 0
    while i < len(data):
        b = data[i]
        if 0xA1 <= b <= 0xDF:
            out += bytes([0x8E, b])
        elif 0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC:
            s1, s2 = b - (0x81 if b <= 0x9F else 0xC1), data[i + 1]
            row = 2 * s1 + 0x21 + (s2 >= 0x9F)
            cell = s2 - 0x7E if s2 >= 0x9F else s2 - 0x1F - (s2 >= 0x80)
            out += bytes([row | 0x80, cell | 0x80])
            i += 1
        else:
            out.append(b)
        i += 1
    return bytes(out)


def recoded(cp932_bytes, codec):
    """Code page 932 output as it reads in `codec`, '?' for a character
    the codec lacks."""
    if codec is None:
        return cp932_bytes
    if codec == "euc_jp":
        return euc_of_cp932(cp932_bytes)
    return cp932_bytes.decode("cp932").encode(codec, errors="replace")


class CharsetTest(CopiedCommandTestCase):

    @posix_only("the Windows console shows code page 932 as it is")
    def test_result_lines_in_the_locale_s_set_with_names_as_given(self):
        # An EUC-JP name stays its bytes whatever the texts become.
        name = euc("名前.txt")
        for env, codec in CHARSETS:
            with self.subTest(env=env):
                with open(os.path.join(os.fsencode(self.dir), name),
                          "wb") as f:
                    f.write(euc("漢字\n"))
                self.write("bin.txt", b"x\x01\n")
                result = self.run_command([name, "bin.txt", "gone.txt", "/c"],
                                          env=env)
                self.assertEqual(result, (2, name + b":1\n" + recoded(
                    sjis("bin.txt :第1行バイナリ検出\ngone.txt:存在せず\n"),
                    codec), b""))

    @posix_only("the Windows console shows code page 932 as it is")
    def test_help_screen_in_the_locale_s_set(self):
        plain = self.run_command(["/?"])
        self.assertEqual(plain[0], 1)
        for env, codec in CHARSETS:
            with self.subTest(env=env):
                self.assertEqual(self.run_command(["/?"], env=env),
                                 (1, recoded(plain.stdout, codec), b""))
        # A character to a '?', not a byte: 【使用例】 is five.
        latin = self.run_command(["/?"], env=CHARSETS[1][0]).stdout
        self.assertIn(b"\n?????\n", latin)

    @posix_only("the Windows console shows code page 932 as it is")
    def test_fatal_message_in_the_locale_s_set(self):
        self.install()
        self.write("morvelin.cfg", b"/f\n\x01\n")
        code, out, err = self.run_copy(["a.txt"], env=CHARSETS[0][0])
        self.assertEqual((code, out), (1, b""))
        self.assertEqual(err, b"\n\a" + euc("処理停止:設定ファイル\"")
                         + self.config_path().encode()
                         + euc("\"が異常です。2行目にバイナリ・データを検出しました。")
                         + b"\n")
