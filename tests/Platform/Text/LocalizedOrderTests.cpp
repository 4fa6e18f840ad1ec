/*
 * Pins down how names are ordered and searched for display. compare() yields a weak ordering in
 * which different spellings can be equivalent, less() feeds std::stable_sort, and contains() is a
 * looser match that ignores case, accents and width. Tables drive the rules through the shared
 * instance; the last test lets four threads use one separate instance at once and expects the same
 * result as the shared one.
 */
#include "Platform/Text/LocalizedOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

// Folds the ordering to -1, 0 or 1, because std::weak_ordering compares only with a literal zero
// and not with the table's integers.
int sign(std::weak_ordering order) { return order < 0 ? -1 : (order > 0 ? 1 : 0); }

TEST(LocalizedOrderTest, ComparesLikeAFileBrowser) {
  struct Case {
    const char* a;
    const char* b;
    int expected;  // sign of compare(a, b)
  };
  const Case cases[] = {
      {"Track 2", "Track 10", -1},       // digits by value
      {"file9", "file10", -1},
      {"Bus 2", "bus 10", -1},           // value before case
      {"a", "B", -1},                    // letters before case
      {"B", "a", 1},
      {"apple", "Apple", -1},            // case breaks the tie, lower case first
      {"cote", "c\u00F4te", -1},         // accents break ties too
      {"c\u00F4te", "coter", -1},        // but only after the letters
      {"caf\u00E9", "cafe\u0301", 0},    // canonically equivalent spellings are equal
      {"Mix", "Mix", 0},
      {"", "a", -1},
      {"Take 007", "Take 7", 0},         // same value: leading zeros are ignored
  };
  const LocalizedOrder& order = LocalizedOrder::shared();
  for (const auto& c : cases) {
    EXPECT_EQ(sign(order.compare(c.a, c.b)), c.expected) << c.a << " / " << c.b;
    // Swapping the arguments must negate the sign: "a" / "B" gives -1 and "B" / "a" gives 1, while
    // an equal pair stays 0 both ways.
    EXPECT_EQ(sign(order.compare(c.b, c.a)), -c.expected) << c.b << " / " << c.a;
  }
}

TEST(LocalizedOrderTest, SortsAListStably) {
  std::vector<std::string> names{"Track 10", "track 1", "Track 2", "\u00C9cho", "echo", "Bus", "Track 2"};
  const LocalizedOrder& order = LocalizedOrder::shared();
  std::stable_sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) { return order.less(a, b); });
  EXPECT_EQ(names, (std::vector<std::string>{"Bus", "echo", "\u00C9cho", "track 1", "Track 2", "Track 2", "Track 10"}));
}

TEST(LocalizedOrderTest, ContainsIgnoresCaseDiacriticsAndWidth) {
  struct Case {
    const char* haystack;
    const char* needle;
    bool found;
  };
  // "STRASSE" matches although ß is a single letter in the haystack. An empty needle counts as not
  // found, unlike std::string::find, which would report position 0.
  const Case cases[] = {
      {"B\u00E4cker Vox", "ACK", true},
      {"Stra\u00DFe", "STRASSE", true},
      {"Lead Vox", "vox", true},
      {"\uFF2C\uFF45\uFF41\uFF44", "lead", true},   // full-width letters
      {"Cafe\u0301", "CAFE", true},
      {"Kick In", "kick out", false},
      {"Kick", "", false},
      {"", "kick", false},
  };
  const LocalizedOrder& order = LocalizedOrder::shared();
  for (const auto& c : cases) EXPECT_EQ(order.contains(c.haystack, c.needle), c.found) << c.haystack << " / " << c.needle;
}

TEST(LocalizedOrderTest, OneOrderServesSeveralThreads) {
  const std::vector<std::string> input{"Track 10", "track 1", "\u00C9cho", "Track 2", "echo", "Bus 3", "bus 20"};
  std::vector<std::string> expected = input;
  std::stable_sort(expected.begin(), expected.end(),
                   [](const std::string& a, const std::string& b) { return LocalizedOrder::shared().less(a, b); });

  // The expected list came from shared(), so the first use of this instance happens inside the
  // threads.
  LocalizedOrder order;
  std::vector<std::vector<std::string>> results(4, input);
  std::vector<std::thread> threads;
  // results keeps its size from here on, so the captured references stay valid, and each thread
  // writes only its own element.
  for (auto& result : results) {
    threads.emplace_back([&order, &result] {
      for (int i = 0; i < 100; ++i) {
        // Reversing makes each round sort afresh. No two input names are equivalent, so the
        // reversed order cannot show through the stable sort.
        std::reverse(result.begin(), result.end());
        std::stable_sort(result.begin(), result.end(),
                         [&](const std::string& a, const std::string& b) { return order.less(a, b); });
        if (!order.contains(result.front(), "bus")) return;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& result : results) EXPECT_EQ(result, expected);
}

}  // namespace
}  // namespace platform
