#include "console/output.h"

#include <string>

#include "gtest/gtest.h"
#include "options/settings.h"
#include "run/report.h"
#include "support/cp932.h"
#include "support/fake_system.h"
#include "support/pass_results.h"

namespace {

// The fake captures the command's own texts in braces while texts go out in
// another character set, so these tests see which bytes were taken for text and
// which for arguments, and that the count stays in code page 932 bytes.

TEST(Output, WholeLineAsItIsWhenTextsKeepTheirBytes) {
  FakeSystem fake;
  int n = out_printf(fake.console, OUTPUT_STDOUT,
                     cp932(u8"%-*s:存在せず\n").c_str(), 8, "a.txt");
  EXPECT_EQ(fake.console.out, cp932(u8"a.txt   :存在せず\n"));
  EXPECT_EQ(n, static_cast<int>(fake.console.out.size()));
}

TEST(Output, OwnTextAndArgumentsToldApart) {
  FakeSystem fake;
  fake.console.recoded = 1;
  // \x95\x5C is a name byte pair (表) that must pass through untouched.
  const char* name = "\x95\x5C.txt";
  int n = out_printf(fake.console, OUTPUT_STDOUT,
                     cp932(u8"%-*s:存在せず\n").c_str(), 8, name);
  EXPECT_EQ(fake.console.out, "\x95\x5C.txt  " + cp932(u8"{:存在せず\n}"));
  EXPECT_EQ(n, 8 + 1 + 8 + 1);  // code page 932 bytes, as when not recoded
}

TEST(Output, EveryKindOfDirective) {
  struct Row {
    const char* format;
    long number;
    const char* plain;
    const char* pieces;
  };
  const Row rows[] = {
      {u8"第%lu行", 12, u8"第12行", u8"{第}12{行}"},
      {"%ld", -3, "-3", "-3"},
      {"[%5d]", 42, "[   42]", "{[}   42{]}"},
      {"%%%ld%%", 7, "%7%", "{%}7{%}"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.format);
    for (int recoded : {0, 1}) {
      FakeSystem fake;
      fake.console.recoded = recoded;
      const std::string format = cp932(r.format);
      const std::string plain = cp932(r.plain);
      int n = format.find("%ld") != std::string::npos
                  ? out_printf(fake.console, OUTPUT_STDERR, format.c_str(),
                               r.number)
              : format.find("%lu") != std::string::npos
                  ? out_printf(fake.console, OUTPUT_STDERR, format.c_str(),
                               static_cast<unsigned long>(r.number))
                  : out_printf(fake.console, OUTPUT_STDERR, format.c_str(),
                               static_cast<int>(r.number));
      EXPECT_EQ(fake.console.err, recoded ? cp932(r.pieces) : plain);
      EXPECT_EQ(n, static_cast<int>(plain.size()));
    }
  }
  FakeSystem fake;
  fake.console.recoded = 1;
  out_printf(fake.console, OUTPUT_STDOUT, "%cs %cp %s", '-', '-', "x");
  EXPECT_EQ(fake.console.out, "-{s }-{p }x");
}

TEST(Output, ResultLinesKeepTheirNumbersAndNamesOutOfTheText) {
  RunSettings settings;
  RunState run;
  run.name_column_width = 6;
  FakeSystem fake;
  fake.console.recoded = 1;
  report_outcome(fake.console, settings, run, REPORT_PASS, "b.txt",
                 refused(PASS_BINARY, 3));
  report_outcome(fake.console, settings, run, REPORT_PASS, "b.txt",
                 converted(12));
  report_outcome(fake.console, settings, run, REPORT_PASS, "b.txt",
                 refused(PASS_LINE_TOO_LONG, 20000));
  EXPECT_EQ(fake.console.out, cp932(u8"b.txt {:第}3{行バイナリ検出\n}"
                                    u8"b.txt {:}12{\n}"
                                    u8"b.txt {:要/l}20000{\n}"));
}

}  // namespace
