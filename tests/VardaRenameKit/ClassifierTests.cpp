/*
 * Checks the classifier from a raw track name to its categories, matches and new name, and then
 * how results are encoded. Most tests share one classifier over the fixture knowledge base; those
 * that need a model resolver or a resources folder build their own. The batch and thread tests
 * take single classify() calls as the reference, so they show that splitting the work changes
 * nothing in the results. The coding tests send results through JSON and back, and check which
 * keys may be absent.
 */
#include "VardaRenameKit/VardaClassifier.h"

#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/JsonCoding.h"

#include "RenameTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <functional>
#include <system_error>
#include <thread>

namespace varda::rename {
namespace {

using test::fixtureKB;

// The function-local static is built on first use and then shared, so the tests that use it must
// not depend on the order they run in.
const VardaClassifier& classifier() {
  static const VardaClassifier instance(fixtureKB());
  return instance;
}

using Strings = std::vector<std::string>;

TEST(VardaClassifierTest, EmptyNameGivesAnEmptyUncertainResult) {
  const auto result = classifier().classify("", ProcessingLevel::rename);
  EXPECT_TRUE(result.categories.empty());
  EXPECT_TRUE(result.instruments.empty());
  EXPECT_TRUE(result.keywords.empty());
  EXPECT_TRUE(result.matches.empty());
  EXPECT_TRUE(result.categoryScores.empty());
  EXPECT_EQ(result.confidence, 0);
  EXPECT_TRUE(result.isUncertain);
  // At the rename level an empty input still fills in both names, as empty strings; an absent name
  // would mean that the level did not ask for it.
  EXPECT_EQ(result.name, std::string());
  EXPECT_EQ(result.cleanedName, std::string());
  EXPECT_EQ(result.topCategory(), std::nullopt);
}

TEST(VardaClassifierTest, ClassifiesNames) {
  struct Case {
    std::string input;
    Strings categories;
    Strings instruments;
    Strings keywords;
    bool uncertain;
    std::string name;
  };
  // Columns are input, categories, instruments, keywords, uncertain and new name. "Kick Bass" is
  // uncertain because its hits lie in two categories, while "Kick Snare" stays within DRUMS and is
  // certain. "Room" has no instrument hit at all, so its lists are empty and it is uncertain, yet
  // it still gets a name.
  const Case cases[] = {
      {"Kick_In 01.wav", {"DRUMS"}, {"Kick"}, {"kick"}, false, "KICK"},
      {"Kick Snare", {"DRUMS"}, {"DRUMS"}, {"kick snare"}, false, "KICK SNARE"},   // one category: merged
      {"Kick Bass", {"DRUMS", "BASS"}, {"Kick", "Bass"}, {"kick", "bass"}, true, "KICK BASS"},
      {"Drums Kick", {"DRUMS"}, {"Kick"}, {"kick"}, false, "KICK"},               // the general term goes
      {"Shaker", {"DRUMS"}, {"Shaker"}, {"shaker"}, false, "SHAKER"},             // percussion merged
      {"Conga", {"PERCUSSION"}, {"Conga"}, {"conga"}, false, "CONGA"},           // promoted, unmerged
      {"Riser", {"FX"}, {"FX"}, {"riser"}, false, "RISER"},                     // no instrument: the category
      {"Vox Kick 2", {"VOCALS"}, {"Lead Vocals"}, {"vox"}, false, "VOX KICK 2"},  // the strong hit wins
      {"Gtr L.aif", {"GUITAR"}, {"Guitar"}, {"guitar"}, false, "GUITAR L"},
      {"Misc stuff", {"OTHERS"}, {"Misc"}, {"misc"}, false, "MISC STUFF"},
      {"Snare Top 2", {"DRUMS"}, {"Snare"}, {"snare"}, false, "SNARE TOP 2"},
      {"Room", {}, {}, {}, true, "ROOM"},
  };
  for (const auto& c : cases) {
    const auto result = classifier().classify(c.input, ProcessingLevel::rename);
    // The input comes back untouched, with its extension and its case, even though the new name
    // drops the one and changes the other.
    EXPECT_EQ(result.input, c.input);
    EXPECT_EQ(result.categories, c.categories) << c.input;
    EXPECT_EQ(result.instruments, c.instruments) << c.input;
    EXPECT_EQ(result.keywords, c.keywords) << c.input;
    EXPECT_EQ(result.isUncertain, c.uncertain) << c.input;
    EXPECT_EQ(result.name, c.name) << c.input;
  }
}

// Each level adds to the one before: classify gives categories and confidence, clean adds the
// matches and the cleaned name, and rename adds the new name.
TEST(VardaClassifierTest, LevelsDecideWhatIsFilledIn) {
  const auto classify = classifier().classify("Kick 01", ProcessingLevel::classify);
  EXPECT_TRUE(classify.matches.empty());
  EXPECT_EQ(classify.cleanedName, std::nullopt);
  EXPECT_EQ(classify.name, std::nullopt);
  EXPECT_EQ(classify.topCategory(), "DRUMS");
  const auto clean = classifier().classify("Kick 01", ProcessingLevel::clean);
  EXPECT_EQ(clean.cleanedName, "KICK 01");
  EXPECT_EQ(clean.name, std::nullopt);
  ASSERT_EQ(clean.matches.size(), 1u);
  // The range {0, 4} is where "Kick" stands in the name. The matched text keeps the case of the
  // input, while the keyword is in lower case.
  EXPECT_EQ(clean.matches[0], (InstrumentMatch{"DRUMS", "Kick", "kick", "Kick", {0, 4}, 0.684}));
  // The level decides what is filled in, not how the name is scored.
  EXPECT_EQ(clean.confidence, classify.confidence);
}

TEST(VardaClassifierTest, MatchesAreOrderedByConfidence) {
  const auto result = classifier().classify("Kick Strings", ProcessingLevel::clean);
  ASSERT_EQ(result.matches.size(), 2u);
  // "Strings" stands second in the name but scores higher, so it leads the matches.
  EXPECT_EQ(result.matches[0].keyword, "strings");
  EXPECT_EQ(result.matches[1].keyword, "kick");
  EXPECT_EQ(result.categories, (Strings{"DRUMS", "STRINGS"}));  // list order, not score order

  const auto merged = classifier().classify("Kick Snare", ProcessingLevel::clean);
  ASSERT_EQ(merged.matches.size(), 1u);
  // Two hits merged into one no longer have a single place in the name, so the range is {0, 0} and
  // the text is the joined keywords.
  EXPECT_EQ(merged.matches[0].range, (std::vector<std::int64_t>{0, 0}));
  EXPECT_EQ(merged.matches[0].matchedText, "kick snare");
  EXPECT_NEAR(merged.confidence, 0.82, 1e-12);
}

TEST(VardaClassifierTest, ModelResolverAnswersOnlyWithoutInstrumentHits) {
  // Declared before the classifier because the resolver keeps a reference to it and writes to it
  // during classify().
  std::vector<ResolutionContext> calls;
  const VardaClassifier withResolver(fixtureKB(), [&calls](const ResolutionContext& context) {
    calls.push_back(context);
    return std::optional<ModelGuess>(ModelGuess{"guitar", "Electric Guitar", 0.7});
  });
  (void)withResolver.classify("Kick", ProcessingLevel::rename);
  // "Kick" is an instrument hit, so the resolver is not asked.
  EXPECT_TRUE(calls.empty());

  const auto result = withResolver.classify("Room take 2.wav", ProcessingLevel::rename);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].cleanedName, "ROOM TAKE 2");
  // "room" and "take" are known words but name no instrument. They are handed to the resolver as
  // hints and leave its candidate categories empty.
  EXPECT_EQ(calls[0].generalInfoKeywords, (Strings{"room", "take"}));
  EXPECT_TRUE(calls[0].candidateCategories.empty());
  // The guess says "guitar" and the result says "GUITAR": the category is brought to upper case.
  // It becomes the sole category with a score of 1.0, while the confidence is the 0.7 of the guess
  // itself. No keyword is reported, because none was found in the name.
  EXPECT_EQ(result.categories, Strings{"GUITAR"});
  EXPECT_EQ(result.instruments, Strings{"Electric Guitar"});
  EXPECT_TRUE(result.keywords.empty());
  EXPECT_EQ(result.categoryScores, (std::map<std::string, double>{{"GUITAR", 1.0}}));
  EXPECT_EQ(result.confidence, 0.7);
  EXPECT_FALSE(result.isUncertain);

  // A resolver may decline by returning nothing; the result then stays empty and uncertain, as it
  // would be without a resolver.
  const VardaClassifier declining(fixtureKB(), [](const ResolutionContext&) { return std::optional<ModelGuess>(); });
  const auto unchanged = declining.classify("Room", ProcessingLevel::classify);
  EXPECT_TRUE(unchanged.categories.empty());
  EXPECT_TRUE(unchanged.isUncertain);
}

TEST(VardaClassifierTest, BuildsFromTheCallersResourcesFolderThroughTheCache) {
  test::TemporaryFolder folder;
  // The cache root must be redirected before the first classifier is built. Otherwise the compiled
  // file would go to the user's own cache, and a file left there could turn the expected miss into
  // a hit.
  test::ScopedEnvironment cache("XDG_CACHE_HOME", (folder.path() / "cache").string());
  std::filesystem::copy_file(test::fixturePath(), folder.path() / "knowledge_base.json");
  const VardaClassifier first({}, folder.path());
  EXPECT_EQ(first.knowledgeBase().cacheOutcome(), KBCache::Outcome::miss);
  EXPECT_EQ(first.classify("Kick 2", ProcessingLevel::rename).name, "KICK 2");
  const VardaClassifier second({}, folder.path());
  EXPECT_EQ(second.knowledgeBase().cacheOutcome(), KBCache::Outcome::hit);
  // The second classifier works from the cached file and the first from a fresh compile; equal
  // results show that nothing is lost on the way through the file.
  EXPECT_EQ(second.classify("Kick 2", ProcessingLevel::rename), first.classify("Kick 2", ProcessingLevel::rename));
}

// Combines 13 seeds with 7 number suffixes. The two counts share no factor, so the names repeat
// only after 91, and the lists of 120 and 200 contain duplicates. The suffix comes after the seed,
// so "Kick In 01.wav" becomes "Kick In 01.wav 0" and no longer ends in its extension; the empty
// seed gives a blank and a digit.
std::vector<std::string> manyNames(std::size_t count) {
  const Strings seeds{"Kick In 01.wav", "Snare Top", "Bass DI", "Gtr L", "Vox Lead 2", "Pad 120bpm", "Room",
                      "Strings Hi", "Shaker 3", "Misc", "", "Caf\xC3\xA9 Piano", "zzz"};
  std::vector<std::string> names;
  for (std::size_t i = 0; i < count; ++i) names.push_back(seeds[i % seeds.size()] + " " + std::to_string(i % 7));
  return names;
}

TEST(VardaClassifierTest, BatchesGiveTheSameResultsInInputOrder) {
  for (const std::size_t count : {std::size_t{0}, std::size_t{63}, std::size_t{64}, std::size_t{200}}) {
    const auto names = manyNames(count);
    const auto batch = classifier().classifyBatch(names, ProcessingLevel::rename);
    ASSERT_EQ(batch.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      // Comparing by index checks the order as well as the content: a batch that put its parts
      // together in the wrong order would fail here.
      EXPECT_EQ(batch[i], classifier().classify(names[i], ProcessingLevel::rename)) << names[i];
    }
  }
}

TEST(VardaClassifierTest, ABatchWhoseThreadsCannotStartIsClassifiedOnTheCallingThread) {
  struct Case {
    const char* what;
    int threadsThatStart;  // the starter starts this many, then reports that the system has no more
  };
  const Case cases[] = {
      {"no thread can be started", 0},
      {"only the first thread starts", 1},
  };
  // The batch must be large enough to ask for a thread, or the starter would not be called and no
  // refusal would be counted.
  const auto names = manyNames(200);
  for (const auto& c : cases) {
    int attempts = 0;
    int refusals = 0;
    const VardaClassifier::ThreadStarter starter = [&](std::function<void()> work) {
      // The count goes up on each call, refused or not. With threadsThatStart at 1, the first call
      // compares 0 with 1 and starts a thread, and the second compares 1 with 1 and throws.
      if (attempts++ >= c.threadsThatStart) {
        ++refusals;
        // The same exception and error code that std::thread throws when the system cannot give it
        // a thread.
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                "cannot start a thread");
      }
      return VardaClassifier::standardThreadStarter(std::move(work));
    };
    std::vector<RenameResult> batch;
    ASSERT_NO_THROW(batch = classifier().classifyBatch(names, ProcessingLevel::rename, starter)) << c.what;
    ASSERT_EQ(batch.size(), names.size()) << c.what;
    for (std::size_t i = 0; i < names.size(); ++i) {
      // Names meant for a thread that did not start must still be classified, in their own places.
      ASSERT_EQ(batch[i], classifier().classify(names[i], ProcessingLevel::rename)) << c.what << ": " << names[i];
    }
    // One refusal is enough to stop asking for more (a batch plans one thread per core, so the
    // second case reaches its refusal on any machine with two cores or more).
    if (c.threadsThatStart == 0 || std::thread::hardware_concurrency() >= 2) {
      EXPECT_EQ(refusals, 1) << c.what;
    }
  }
}

TEST(VardaClassifierTest, OneClassifierServesManyThreadsAtOnce) {
  const auto names = manyNames(120);
  std::vector<RenameResult> expected;
  // The reference results are made on one thread first, which also builds the shared classifier
  // before the threads begin.
  for (const auto& name : names) expected.push_back(classifier().classify(name, ProcessingLevel::rename));

  constexpr int kThreads = 8;
  std::barrier start(kThreads);
  std::atomic<int> mismatches{0};
  {
    // Leaving this block destroys the jthreads, which joins them, so the count is read after all
    // the work is done.
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        // The barrier holds the threads until all eight have arrived, so that their calls overlap.
        start.arrive_and_wait();
        for (int round = 0; round < 5; ++round) {
          for (std::size_t i = 0; i < names.size(); ++i) {
            // Each thread starts at another name: thread 1 at 17, thread 7 at 119, the last of the
            // 120. At any moment the threads are thus likely to be working on different names.
            const std::size_t k = (i + static_cast<std::size_t>(t) * 17) % names.size();
            if (classifier().classify(names[k], ProcessingLevel::rename) != expected[k]) ++mismatches;
          }
        }
      });
    }
  }
  EXPECT_EQ(mismatches.load(), 0);
}

TEST(RenameResultCodingTest, RoundTripsAndLeavesOutAbsentNames) {
  const auto result = classifier().classify("Kick 01", ProcessingLevel::classify);
  const std::string json = platform::JsonCoding::write(result.encode());
  // An absent optional leaves its key out altogether, while an empty list is still written as [].
  // The decoder needs that difference: a missing name is allowed, a missing list is not.
  EXPECT_EQ(json.find("cleanedName"), std::string::npos);
  EXPECT_EQ(json.find("\"name\""), std::string::npos);
  EXPECT_NE(json.find("\"matches\":[]"), std::string::npos);
  EXPECT_EQ(platform::decodeValue<RenameResult>(platform::JsonCoding::read(json)), result);

  // This name fills in both optional names and has two matches, so their scores must also survive
  // being written as text.
  const auto renamed = classifier().classify("Kick Strings 2", ProcessingLevel::rename);
  EXPECT_EQ(platform::decodeValue<RenameResult>(platform::JsonCoding::read(platform::JsonCoding::write(renamed.encode()))),
            renamed);
}

TEST(RenameResultCodingTest, RefusesUnknownLevelsAndMissingKeys) {
  auto encoded = classifier().classify("Kick", ProcessingLevel::clean).encode();
  auto withLevel3 = encoded;
  withLevel3.dictionaryIf()->set("level", 3);
  EXPECT_THROW(platform::decodeValue<RenameResult>(withLevel3), platform::DecodingError);
  auto withoutMatches = encoded;
  withoutMatches.dictionaryIf()->erase("matches");
  EXPECT_THROW(platform::decodeValue<RenameResult>(withoutMatches), platform::DecodingError);
  // An unknown raw level gives nothing here, and the decoder turns the same value into a
  // DecodingError.
  EXPECT_EQ(processingLevelFromRaw(3), std::nullopt);
  EXPECT_EQ(processingLevelFromRaw(1), ProcessingLevel::clean);
  EXPECT_LT(ProcessingLevel::classify, ProcessingLevel::rename);
}

TEST(RenameResultCodingTest, TopCategoryIsTheFirstCategory) {
  RenameResult result;
  EXPECT_EQ(result.topCategory(), std::nullopt);
  result.categories = {"DRUMS", "GUITAR", "DRUMS"};
  EXPECT_EQ(result.topCategory(), "DRUMS");
  // Both results hold the same two matches in opposite order. They must differ, because the order
  // of the matches carries their ranking.
  RenameResult reordered = result;
  reordered.matches = {InstrumentMatch{"A", {}, "a", "a", {0, 1}, 1}, InstrumentMatch{"B", {}, "b", "b", {1, 2}, 1}};
  result.matches = {reordered.matches[1], reordered.matches[0]};
  EXPECT_NE(result, reordered);
}

}  // namespace
}  // namespace varda::rename
