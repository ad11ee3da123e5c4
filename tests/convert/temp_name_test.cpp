#include "convert/temp_name.h"

#include <string.h>

#include <string>

#include "convert/pass_fixture.h"
#include "gtest/gtest.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

namespace {

class TempNameTest : public TempDirTest {};

TEST_F(TempNameTest, LowestFreeNumberUpward) {
  write_file("morvelin0.$$$", "");
  write_file("morvelin2.$$$", "");
  TempFileNamer namer("morvelin");
  char name[kTempNameSize];
  EXPECT_STREQ("morvelin1.$$$", namer.next_name(name));
  EXPECT_EQ(2, namer.counter);
  // The namer goes on from its counter, past the next name taken.
  EXPECT_STREQ("morvelin3.$$$", namer.next_name(name));
  EXPECT_EQ(4, namer.counter);
  // A fresh namer starts at 0 again.
  TempFileNamer fresh("morvelin");
  EXPECT_STREQ("morvelin1.$$$", fresh.next_name(name));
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
    TempFileNamer namer(row.given.c_str());
    EXPECT_EQ(row.stored, namer.prefix);
    EXPECT_EQ(0, namer.counter);
  }
}

TEST_F(TempNameTest, EveryNumberTakenGivesNull) {
  ProbePlatform fake;
  fake.answer = ProbePlatform::PROBE_ALL_TAKEN;
  TempFileNamer namer("morvelin");
  namer.counter = 65530;
  char name[kTempNameSize];
  EXPECT_EQ(nullptr, namer.next_name(name));
  EXPECT_STREQ("", name);
  // Each number once, wrapping from 65535 to 0 and ending before 65530.
  ASSERT_EQ(65536u, fake.probed.size());
  EXPECT_EQ("morvelin65530.$$$", fake.probed.front());
  EXPECT_EQ("morvelin65535.$$$", fake.probed[5]);
  EXPECT_EQ("morvelin0.$$$", fake.probed[6]);
  EXPECT_EQ("morvelin65529.$$$", fake.probed.back());
}

TEST_F(TempNameTest, NumberWrapsAtSixteenBits) {
  ProbePlatform fake;
  fake.answer = ProbePlatform::PROBE_ALL_FREE;
  fake.taken.insert("morvelin65535.$$$");
  TempFileNamer namer("morvelin");
  namer.counter = 65535;
  char name[kTempNameSize];
  EXPECT_STREQ("morvelin0.$$$", namer.next_name(name));
  EXPECT_EQ(1, namer.counter);
}

TEST_F(TempNameTest, NamesThatDoNotFitTheBuffer) {
  // "<prefix><number>.$$$" and its NUL in kTempNameSize bytes: behind a
  // directory part of kTempNameSize - 260 bytes, a name part of 251 bytes
  // leaves room for four digits, one of 255 for none at all.
  const std::string directory =
      kTempNameSize > 260 ? std::string(kTempNameSize - 261, 'd') + "/" : "";
  char name[kTempNameSize];
  {
    ProbePlatform fake;
    fake.answer = ProbePlatform::PROBE_ALL_TAKEN;
    std::string prefix = directory + std::string(255, 'p');
    TempFileNamer namer(prefix.c_str());
    EXPECT_EQ(nullptr, namer.next_name(name));
    EXPECT_STREQ("", name);
    EXPECT_TRUE(fake.probed.empty());
  }
  {
    // Numbers from 10000 on are too long; after the wrap 0 fits again.
    ProbePlatform fake;
    fake.answer = ProbePlatform::PROBE_ALL_FREE;
    std::string prefix = directory + std::string(251, 'p');
    TempFileNamer namer(prefix.c_str());
    namer.counter = 9999;
    fake.taken.insert(prefix + "9999.$$$");
    EXPECT_EQ(prefix + "0.$$$", namer.next_name(name));
    EXPECT_EQ(2u, fake.probed.size());
    EXPECT_EQ(1, namer.counter);
  }
  {
    // A 258-byte name part wraps its numbers after 9; none of them fits,
    // and a counter the wrap skips still ends the search.
    ProbePlatform fake;
    std::string prefix = directory + std::string(258, 'p');
    TempFileNamer namer(prefix.c_str());
    namer.counter = 50;
    EXPECT_EQ(nullptr, namer.next_name(name));
    EXPECT_TRUE(fake.probed.empty());
  }
}

TEST_F(TempNameTest, NeedsNoHeapMemory) {
  FakePlatform fake;
  fake.fail(FAKE_ALLOCATE);
  TempFileNamer namer("morvelin");
  char name[kTempNameSize];
  EXPECT_STREQ("morvelin0.$$$", namer.next_name(name));
  EXPECT_EQ("", fake.err);
}

}  // namespace
