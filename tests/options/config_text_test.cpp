// The string edits of the configuration reader, the %NAME% expansion and
// the skip list it builds.

#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "options/config.h"
#include "options/env_refs.h"
#include "options/settings.h"
#include "options/skip_list.h"
#include "options/text_edit.h"
#include "support/fake_system.h"

namespace {

TEST(TextBetween, Cases) {
  struct Case {
    const char* text;
    size_t limit;
    const char* open;
    const char* close;
    int after;  // offset of the result in text, -1 for null
    const char* out;
  };
  const Case cases[] = {
      {"a%NAME%b", 10, "%", "%", 7, "NAME"},
      {"%%", 10, "%", "%", 2, ""},
      {"a%b", 10, "%", "%", -1, ""},           // no closing delimiter
      {"ab", 10, "%", "%", -1, ""},            // no opening delimiter
      {"x%abcd%", 4, "%", "%", -1, "(kept)"},  // as long as the limit
      {"x%abc%", 4, "%", "%", 6, "abc"},       // one byte less
      {"key=value", 10, "", "=", 4, "key"},    // empty opening: from the start
      {"key=value", 10, "=", "", 9, "value"},  // empty closing: to the end
      // The second byte of 0x83 0x5C is no delimiter.
      {"\\\x83\\x\\", 10, "\\", "\\", 5, "\x83\\x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char out[16] = "(kept)";
    const char* after = text_between(c.text, out, c.limit, c.open, c.close);
    EXPECT_EQ(c.after, after ? static_cast<int>(after - c.text) : -1);
    EXPECT_STREQ(c.out, out);
  }
  EXPECT_EQ(nullptr, text_between("ab", nullptr, 1, "%", "%"));
  const char text[] = "%long name%";
  EXPECT_EQ(text + 11, text_between(text, nullptr, 1, "%", "%"));
}

TEST(TextEdits, ReplaceInsertStrip) {
  char text[32] = "a%X%b%X%";
  char* after = replace_first(text, "%X%", "longer");
  EXPECT_STREQ("alongerb%X%", text);
  EXPECT_EQ(text + 7, after);
  after = replace_first(text, "%X%", "");
  EXPECT_STREQ("alongerb", text);
  EXPECT_EQ(text + 8, after);
  EXPECT_EQ(nullptr, replace_first(text, "%X%", "y"));
  EXPECT_STREQ("alongerb", text);

  char name[16] = "NAME";
  EXPECT_EQ(name + 1, insert_text(name, 0, "%"));
  EXPECT_STREQ("%NAME", name);
  EXPECT_EQ(name + 7, insert_text(name, 5, "%%"));
  EXPECT_STREQ("%NAME%%", name);

  char spaced[16] = " \t\v\f-x ";
  EXPECT_EQ(spaced, strip_leading_space(spaced));
  EXPECT_STREQ("-x ", spaced);
}

class ExpandTest : public ::testing::Test {
 protected:
  void SetUp() override { fake.process.own_environment = 1; }

  std::string expand(const std::string& line, size_t name_limit = 1023) {
    std::vector<char> buffer(10241);
    memcpy(buffer.data(), line.c_str(), line.size() + 1);
    std::vector<char> name(name_limit + 2);
    expand_env_refs(buffer.data(), buffer.size(), name.data(), name_limit,
                    fake.process);
    return buffer.data();
  }
  FakeSystem fake;
};

TEST_F(ExpandTest, References) {
  fake.process.variables = {{"HOME", "C:\\home"},
                            {"OPTS", "/f /p"},
                            {"A", "aaa"},
                            {"PCT", "%HOME%"},
                            {"EXTS", "EXE,Com"}};
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"%HOME%\\x", "C:\\home\\x"},
      {"%NONE%", ""},
      {"%OPTS%", "/f /p"},
      {"skip=%EXTS%", "skip=EXE,Com"},
      {"100% of %A%", "100A%"},           // "% of %" names the variable " of "
      {"%PCT%%HOME%", "%HOME%C:\\home"},  // a value is not scanned again
      {"%%x", "x"},                       // the empty name is not set
      {"a%b", "a%b"},
      {"%A%%A%%A%", "aaaaaaaaa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(c.out, expand(c.in));
  }
}

TEST_F(ExpandTest, NameLimitAndBufferEnd) {
  const std::string name1022(1022, 'N');
  const std::string name1023(1023, 'M');
  fake.process.variables[name1022] = "/p";
  fake.process.variables[name1023] = "/p";
  EXPECT_EQ("/p", expand("%" + name1022 + "%"));
  EXPECT_EQ("%" + name1023 + "%", expand("%" + name1023 + "%"));
  // The report's smaller limit.
  EXPECT_EQ("%" + name1022 + "%", expand("%" + name1022 + "%", 1022));

  // A value that would carry the line past 10240 bytes stops the
  // expansion there; what came before is expanded.
  fake.process.variables["FITS"] = std::string(10239, 'v');
  fake.process.variables["BIG"] = std::string(10240, 'v');
  EXPECT_EQ(std::string(10239, 'v') + "x", expand("%FITS%x"));
  EXPECT_EQ("%BIG%x", expand("%BIG%x"));
  fake.process.variables["B"] = "b";
  EXPECT_EQ("b%BIG%%B%", expand("%B%%BIG%%B%"));

  // A line of percent signs only: every pair is an unset empty name.
  EXPECT_EQ("", expand(std::string(10240, '%')));
  EXPECT_EQ("%", expand(std::string(10239, '%')));
  // Many references whose values fill the buffer to the last byte.
  fake.process.variables["V"] = std::string(100, 'w');
  std::string many;
  for (int i = 0; i < 3000; ++i) many += "%V%";
  // 9000 bytes grow by 97 with each value: twelve fit, the thirteenth
  // would need 10261.
  std::string rest;
  for (int i = 12; i < 3000; ++i) rest += "%V%";
  EXPECT_EQ(std::string(1200, 'w') + rest, expand(many));
}

class SkipListTest : public ::testing::Test {
 protected:
  std::string items() const {
    std::string text;
    const SkipList& list = settings.skip_extensions;
    for (int i = 0; i < list.count; ++i)
      text += std::string(i ? "|" : "") + list.items[i];
    return std::to_string(list.count) + "[" + text + "]";
  }

  RunSettings settings;
  FakeSystem fake;
};

TEST_F(SkipListTest, ValuesAndTheirItems) {
  struct Case {
    const char* value;
    bool stored;
    const char* items;
  };
  const Case cases[] = {
      {"exe, com ,dll", true, "3[exe|com|dll]"},
      {"exe,com,", true, "2[exe|com]"},
      {"exe,,com", true, "3[exe||com]"},
      {",", true, "1[]"},  // one empty item
      {"tar gz", true, "1[tar gz]"},
      {" \t exe , ", true, "1[exe]"},
      {", ,", true, "2[|]"},
      {"", false, "0[]"},
      {"  \t", false, "0[]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.stored,
              add_skip_items(settings.skip_extensions, c.value, fake.memory));
    EXPECT_EQ(c.items, items());
    settings.skip_extensions = SkipList();
  }
  EXPECT_TRUE(add_skip_items(settings.skip_extensions, "exe", fake.memory));
  EXPECT_TRUE(add_skip_items(settings.skip_extensions, "com", fake.memory));
  EXPECT_FALSE(add_skip_items(settings.skip_extensions, " ", fake.memory));
  EXPECT_EQ("2[exe|com]", items());
}

TEST_F(SkipListTest, ExhaustedMemoryLeavesTheListAsItWas) {
  FakeSystem fake;
  // The first list: nothing is stored.
  fake.fail(FAKE_ALLOCATE, 0, 1);
  EXPECT_FALSE(
      add_skip_items(settings.skip_extensions, "exe,com", fake.memory));
  EXPECT_EQ("0[]", items());
  // A later line: the old items stay, whichever allocation fails.
  EXPECT_TRUE(add_skip_items(settings.skip_extensions, "exe", fake.memory));
  for (int skip = 0; skip < 3; ++skip) {
    SCOPED_TRACE(skip);
    fake.fail(FAKE_ALLOCATE, skip, 1);
    EXPECT_FALSE(
        add_skip_items(settings.skip_extensions, "com,dll", fake.memory));
    EXPECT_EQ("1[exe]", items());
  }
  fake.fail(FAKE_ALLOCATE, 0, 0);
  EXPECT_TRUE(add_skip_items(settings.skip_extensions, "com,dll", fake.memory));
  EXPECT_EQ("3[exe|com|dll]", items());
}

}  // namespace
