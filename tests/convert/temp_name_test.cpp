#include "convert/temp_name.h"

#include <string.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "support/fake_system.h"
#include "support/temp_dir.h"

namespace {

class TempNameTest : public TempDirTest {
 protected:
  FakeSystem fake;
};

TEST_F(TempNameTest, NumbersUpwardFromTheCounter) {
  TempFileNamer namer("morvelin", fake.names.syntax());
  char name[kTempNameSize];
  EXPECT_STREQ("morvelin0.$$$", namer.next_name(name));
  EXPECT_EQ(1, namer.counter);
  // The namer goes on from its counter; whether a name is taken is the
  // exclusive create's to tell, so an existing file changes nothing here.
  write_file("morvelin1.$$$", "");
  EXPECT_STREQ("morvelin1.$$$", namer.next_name(name));
  EXPECT_EQ(2, namer.counter);
  // A fresh namer starts at 0 again.
  TempFileNamer fresh("morvelin", fake.names.syntax());
  EXPECT_STREQ("morvelin0.$$$", fresh.next_name(name));
}

TEST_F(TempNameTest, StoredPrefix) {
  struct Row {
    const char* what;
    std::string given;
    std::string stored;
  };
  const std::string name300(300, 'n');
  const Row rows[] = {
      {"short", "morvelin", "morvelin"},
      {"share root", "\\\\srv\\share\\morvelin", "\\\\srv\\share\\morvelin"},
      {"name part cut to 258", "dir/" + name300,
       "dir/" + name300.substr(0, 258)},
      {"258 kept", name300.substr(0, 258), name300.substr(0, 258)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TempFileNamer namer(row.given.c_str(), fake.names.syntax());
    EXPECT_EQ(row.stored, namer.prefix);
    EXPECT_EQ(0, namer.counter);
  }
}

// Each number once, wrapping from 65535 to 0 and coming back to where the
// counter began.
TEST_F(TempNameTest, NumberWrapsAtSixteenBits) {
  TempFileNamer namer("morvelin", fake.names.syntax());
  namer.counter = 65530;
  char name[kTempNameSize];
  std::vector<std::string> names;
  for (int i = 0; i < 65536; ++i) {
    ASSERT_NE(nullptr, namer.next_name(name));
    names.push_back(name);
  }
  EXPECT_EQ("morvelin65530.$$$", names.front());
  EXPECT_EQ("morvelin65535.$$$", names[5]);
  EXPECT_EQ("morvelin0.$$$", names[6]);
  EXPECT_EQ("morvelin65529.$$$", names.back());
  EXPECT_EQ(65530, namer.counter);
}

TEST_F(TempNameTest, NamesThatDoNotFitTheBuffer) {
  // "<prefix><number>.$$$" and its NUL in kTempNameSize bytes: behind a
  // directory part of kTempNameSize - 260 bytes, a name part of 251 bytes
  // leaves room for four digits, one of 255 for none at all.
  const std::string directory =
      kTempNameSize > 260 ? std::string(kTempNameSize - 261, 'd') + "/" : "";
  char name[kTempNameSize];
  {
    std::string prefix = directory + std::string(255, 'p');
    TempFileNamer namer(prefix.c_str(), fake.names.syntax());
    EXPECT_EQ(nullptr, namer.next_name(name));
    EXPECT_STREQ("", name);
  }
  {
    // Numbers from 10000 on are too long; after the wrap 0 fits again.
    std::string prefix = directory + std::string(251, 'p');
    TempFileNamer namer(prefix.c_str(), fake.names.syntax());
    namer.counter = 9999;
    EXPECT_EQ(prefix + "9999.$$$", namer.next_name(name));
    EXPECT_EQ(prefix + "0.$$$", namer.next_name(name));
    EXPECT_EQ(1, namer.counter);
  }
  {
    // A 258-byte name part wraps its numbers after 9; none of them fits,
    // and a counter the wrap skips still ends the search.
    std::string prefix = directory + std::string(258, 'p');
    TempFileNamer namer(prefix.c_str(), fake.names.syntax());
    namer.counter = 50;
    EXPECT_EQ(nullptr, namer.next_name(name));
  }
}

TEST_F(TempNameTest, NeedsNoHeapMemory) {
  FakeSystem fake;
  fake.fail(FAKE_ALLOCATE);
  TempFileNamer namer("morvelin", fake.names.syntax());
  char name[kTempNameSize];
  EXPECT_STREQ("morvelin0.$$$", namer.next_name(name));
  EXPECT_EQ("", fake.console.err);
}

}  // namespace
