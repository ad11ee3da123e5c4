#include "cmdline/arg_list.h"

#include <stdlib.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/memory.h"

namespace {

TEST(CompareNames, Order) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  const Case cases[] = {
      {"_x.txt", "A.txt", -1},  // 0x5F against 'a' (0x61)
      {"A.txt", "b.TXT", -1},
      {"a.txt", "a.txt.bak", -1},  // a prefix first
      {"", "a", -1},
      {"Z", "[", 1},                 // 'z' (0x7A) after '[' (0x5B)
      {"\x95\x5C", "\x95\x7C", -1},  // second bytes are not folded
      {"\x82\xA0", "a", 1},          // unsigned bytes
      {"\x81\x41", "\x81\x61", -1},  // nor is 0x41 after a lead byte
      // Equal when folded: the bytes as they are decide.
      {"A.txt", "a.txt", -1},
      {"abC", "abc", -1},
      {"same", "same", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(compare_names(c.a, c.b), c.order);
    EXPECT_EQ(compare_names(c.b, c.a), -c.order);
  }
}

// The exchange sort: each node's text against every later one, swapping
// whenever the later one sorts strictly lower.
void exchange_sort(std::vector<std::string>& names) {
  for (size_t i = 0; i < names.size(); ++i)
    for (size_t j = i + 1; j < names.size(); ++j)
      if (compare_names(names[j].c_str(), names[i].c_str()) < 0)
        std::swap(names[i], names[j]);
}

// Builds a list of `before` followed by the group `names`, sorts the group
// and returns the whole list's texts, checking the tail.
std::vector<std::string> sort_group(const std::vector<std::string>& before,
                                    std::vector<std::string> names) {
  HeapMemory memory;
  ArgList list = {nullptr, nullptr};
  std::vector<std::string> texts(before);
  texts.insert(texts.end(), names.begin(), names.end());
  ArgNode** first = &list.head;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i == before.size()) first = list.tail ? &list.tail->next : &list.head;
    EXPECT_TRUE(append_argument(&list, &texts[i][0], memory));
  }
  sort_matches(&list, first);
  std::vector<std::string> result;
  ArgNode* last = nullptr;
  for (ArgNode* node = list.head; node; node = node->next) {
    result.push_back(node->text);
    last = node;
  }
  EXPECT_EQ(list.tail, last);
  free_arguments(&list);
  return result;
}

TEST(SortMatches, SameOrderAsTheExchangeSort) {
  std::mt19937 rng(7);
  const char alphabet[] = "aAbB_.1\x95\x5C\x82";
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> names;
    size_t count = std::uniform_int_distribution<size_t>(1, 40)(rng);
    for (size_t i = 0; i < count; ++i) {
      std::string name;
      size_t length = std::uniform_int_distribution<size_t>(0, 5)(rng);
      for (size_t k = 0; k < length; ++k)
        name += alphabet[std::uniform_int_distribution<size_t>(0, 9)(rng)];
      names.push_back(name);
    }
    std::vector<std::string> expected = names;
    exchange_sort(expected);
    // Where the exchange sort leaves names equal under folding in the
    // order they came, the group orders them by their bytes.
    for (size_t i = 1; i < expected.size(); ++i)
      for (size_t j = i; j > 0 && compare_names(expected[j].c_str(),
                                                expected[j - 1].c_str()) < 0;
           --j)
        std::swap(expected[j], expected[j - 1]);
    expected.insert(expected.begin(), {"zz", "A"});
    SCOPED_TRACE(round);
    EXPECT_EQ(sort_group({"zz", "A"}, names), expected);
  }
}

TEST(SortMatches, HundredThousandNamesInNLogN) {
  // Reverse order, worst case of an exchange sort: 5e9 comparisons there,
  // about 1.7e6 here.
  std::vector<std::string> names;
  for (int i = 99999; i >= 0; --i) {
    char name[16];
    snprintf(name, sizeof name, "f%06d.txt", i);
    names.push_back(name);
  }
  std::vector<std::string> sorted = sort_group({}, names);
  ASSERT_EQ(sorted.size(), 100000u);
  for (size_t i = 1; i < sorted.size(); ++i)
    ASSERT_LT(compare_names(sorted[i - 1].c_str(), sorted[i].c_str()), 0);
}

}  // namespace
