/*
 * Checks, through tables of cases, how a requested route name is matched against live mix-source
 * names, turned into a route, and replaced by a main output when nothing matches. Name matching
 * settles which spelling comes back, resolving adds the origin of the result, and the default
 * pickers work from the route list alone. The tables are plain values built afresh in each test,
 * so the tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/ProTools/ProToolsNameMatching.h"
#include "Orvin2Shared/ProTools/RouteResolver.h"

namespace orvin2 {
namespace {

using Origin = RouteResolution::Origin;
using Folders = std::map<std::string, std::string>;

// Leaving out the mapping gives nullopt, which also lets expected values name a route without
// repeating its mapping.
RouteOutput output(std::string name, std::optional<std::string> mapped = std::nullopt) {
  return {.name = std::move(name), .type = RouteOutputType::output, .mappedOutput = std::move(mapped)};
}
RouteOutput bus(std::string name, std::optional<std::string> mapped = std::nullopt) {
  return {.name = std::move(name), .type = RouteOutputType::bus, .mappedOutput = std::move(mapped)};
}

TEST(ProToolsNameMatchingTest, MatchesScrubbedNamesAndParenthesisedSuffixes) {
  struct Case {
    std::string requested;
    std::vector<std::string> live;
    std::optional<std::string> expected;
  };
  // The spelling returned depends on what differs. Against "bus 1-2 Active." the live spelling
  // wins, less its status word, but against "BUS 1-2 (Stereo)" the request's own "Bus 1-2" comes
  // back. A shared prefix is no match, so "Bus 1" must not find "Bus 1-2".
  const std::vector<Case> cases = {
      {"Bus 1-2", {"bus 1-2 Active."}, "bus 1-2"},
      {"Bus 1-2 (Stereo)", {"Bus 1-2"}, "Bus 1-2"},
      {"Bus 1-2", {"BUS 1-2 (Stereo)"}, "Bus 1-2"},
      {"Bus 1", {"Bus 1-2"}, std::nullopt},
      {"Bus Ä", {"Bus Ö"}, std::nullopt},
      {"Bus Ä", {"bus ä"}, "bus ä"},
      {"Caf\u00e9", {"Cafe\u0301"}, "Cafe\u0301"},  // composed and decomposed
      {"", {}, std::nullopt},
      {"Drums/Perc", {"Drums/Perc Inactive."}, "Drums/Perc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProToolsNameMatching::resolvedMixSourceName(c.requested, c.live), c.expected) << c.requested;
  }
  EXPECT_EQ(ProToolsNameMatching::strippingFormatTag(" Vox (Stereo) "), "Vox");
  EXPECT_EQ(ProToolsNameMatching::strippingFormatTag("Surround (7.1.4)"), "Surround");
  // Only a channel format counts as a tag; other text in parentheses is part of the name and must
  // stay.
  EXPECT_EQ(ProToolsNameMatching::strippingFormatTag("Vox (Take 2)"), "Vox (Take 2)");
}

TEST(RouteResolverTest, ResolvesEveryRequestToARouteWithItsOrigin) {
  const std::vector<RouteOutput> catalogue = {output("Out 1-2 Active.", "A 1-2"), bus("FX Bus", "Out 1-2"),
                                              bus("Verb (Stereo)", "Out 1-2"), bus("verb", "Out 3-4")};
  // "Drums" sorts before "drums" in the map, so taking the first match that ignores case would
  // return the wrong folder for "drums". "FX Bus" is also a catalogue route, which must win over
  // the folder.
  const Folders folders = {{"Drums", "Bus 9"}, {"drums", "Bus 10"}, {"Keys", "Bus 11"}, {"FX Bus", "Bus 12"}};
  struct Case {
    std::string requested;
    std::vector<RouteOutput> routes;
    Folders folders;
    RouteResolution expected;
  };
  // The first expected field is the request cleaned of status word and extra spaces but with its
  // case kept, so "KEYS" stays "KEYS" while its route is "Keys". One folder and no routes still
  // count as something to check against, giving the "Out 1-2" fallback; only when both are empty
  // is the result unverifiable.
  const std::vector<Case> cases = {
      // exact: a catalogue route, as it stands (its own kind and mapping)
      {"Out 1-2", catalogue, folders, {"Out 1-2", catalogue[0], Origin::exact}},
      {"FX Bus Inactive.", catalogue, folders, {"FX Bus", catalogue[1], Origin::exact}},  // not the folder
      {"Verb", catalogue, folders, {"Verb", catalogue[2], Origin::exact}},               // the earlier match
      // exact: a routing folder, in its own spelling, the exact spelling first
      {"drums", catalogue, folders, {"drums", RouteOutput{"drums", RouteOutputType::routingFolder, {}}, Origin::exact}},
      {"KEYS", catalogue, folders, {"KEYS", RouteOutput{"Keys", RouteOutputType::routingFolder, {}}, Origin::exact}},
      // fell back
      {"Nowhere", catalogue, folders, {"Nowhere", catalogue[0], Origin::fellBackToMainOutput}},
      {"Nowhere", {}, {{"Keys", "Bus 11"}}, {"Nowhere", output("Out 1-2"), Origin::fellBackToMainOutput}},
      // unverifiable: the request as passed
      {"  Lead  Vox Active. ", {}, {}, {"Lead Vox", RouteOutput{"  Lead  Vox Active. "}, Origin::unverifiable}},
      // bad input: no crash, still a route
      {std::string(10000, 'x'), catalogue, folders, {std::string(10000, 'x'), catalogue[0], Origin::fellBackToMainOutput}},
      {"Bus\x01\n/\x7f", {}, {}, {"Bus\x01\n/\x7f", RouteOutput{"Bus\x01\n/\x7f"}, Origin::unverifiable}},
  };
  for (const Case& c : cases) {
    const RouteResolution got = RouteResolver::resolve(c.requested, c.routes, c.folders);
    EXPECT_EQ(got, c.expected) << c.requested.substr(0, 40);
    // Route equality does not cover the mapping, as the expected "Mix Bus" in the next test shows,
    // so it is compared separately.
    EXPECT_EQ(got.resolved->mappedOutput, c.expected.resolved->mappedOutput) << c.requested.substr(0, 40);
  }
}

TEST(RouteResolverTest, PicksTheDefaultMixSourceAndTheMainOutput) {
  struct Case {
    std::string label;
    std::vector<RouteOutput> routes;
    std::optional<RouteOutput> mixSource;
    std::optional<RouteOutput> mainOutput;
  };
  // Only an active bus with a usable mapping can be the mix source, and it also beats plain
  // outputs as main output. Otherwise the order is by rank before position: "out 1-2 Active." is
  // chosen although "Out 3-4" comes earlier. In the last row A has no usable path, so B wins over
  // C by coming first.
  const std::vector<Case> cases = {
      {"empty", {}, std::nullopt, std::nullopt},
      {"a bus with a mapping qualifies",
       {output("Out 3-4"), bus("Mix Bus", "Out 1-2")},
       bus("Mix Bus"),
       bus("Mix Bus")},
      {"inactive, unmapped, empty and path n/a are skipped; Out 1-2 is next",
       {bus("Old Inactive.", "Out 1-2"), bus("A"), bus("B", ""), bus("C", "Path N/A"), output("Out 3-4"),
        output("out 1-2 Active.")},
       std::nullopt,
       output("out 1-2 Active.")},
      {"then the first active output path",
       {bus("A"), output("Main"), output("Alt")},
       std::nullopt,
       output("Main")},
      {"then any usable mapping, inactive ones included",
       {bus("A Inactive.", "path n/a"), bus("B Inactive.", "Out 5-6"), bus("C Inactive.", "Out 7-8")},
       std::nullopt,
       bus("B Inactive.")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RouteResolver::defaultMixSource(c.routes), c.mixSource) << c.label;
    EXPECT_EQ(RouteResolver::resolvedMainOutput(c.routes), c.mainOutput) << c.label;
  }
}

}  // namespace
}  // namespace orvin2
