// The import screen's route rules: the destinations pickers list, the routes a template brings,
// the category route prefill and the category lookup maps of the job.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ImportTestTracks.h"
#include "Orvin2PanelUI/Screens/Import/ImportRouteRules.h"
#include "Platform/Logging/LogCapture.h"

namespace orvin2 {
namespace {

using importtest::editorTrack;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Checks the route rules as plain functions, from small lists of routes, categories and editor
// tracks to the lists, maps and log texts they return. The helpers route and category build inputs
// with only the needed fields set, and names reduces routes to their names, so an expectation
// covers order and spelling but not type. Many cases differ only in letter case, since the rules
// compare names without it and keep one of the spellings given.
RouteOutput route(std::string name, std::optional<RouteOutputType> type = std::nullopt) {
  return RouteOutput{std::move(name), type, std::nullopt};
}

ImportCategoryDefault category(std::string name, std::string routeName) {
  ImportCategoryDefault result;
  // Copies name before the next line moves it away; in the other order id would read a moved-from
  // string.
  result.id = name;
  result.name = std::move(name);
  result.route = std::move(routeName);
  return result;
}

std::vector<std::string> names(const std::vector<RouteOutput>& routes) {
  std::vector<std::string> result;
  for (const auto& r : routes) result.push_back(r.name);
  return result;
}

TEST(ImportRouteRulesTest, DestinationsLeaveOutFoldersARouteAlreadyNames) {
  // The folder "Drums" goes because the route "drums" names it, and "vox" goes as a repeat of
  // "VOX", whose spelling came first. Remaining folders precede the routes.
  const auto destinations = routeDestinations({"Drums", "VOX", "vox"}, {route("drums"), route("Out 1-2")});
  EXPECT_THAT(names(destinations), ElementsAre("VOX", "drums", "Out 1-2"));
  EXPECT_EQ(destinations.front().type, RouteOutputType::routingFolder);
}

TEST(ImportRouteRulesTest, PlannedRoutesComeFirstAndWhole) {
  // The first list is kept whole, with its own duplicate. The second adds only names not yet
  // present, and "bus 1 Inactive." counts as "Bus 1".
  EXPECT_THAT(names(routesWithPlanned({route("Bus 1"), route("Bus 1")}, {route("bus 1 Inactive."), route("FX")})),
              ElementsAre("Bus 1", "Bus 1", "FX"));
  // "bus 1" is already covered by the inactive route, the empty route is skipped, and "vox bus"
  // repeats "Vox Bus".
  EXPECT_THAT(names(plannedRoutes({route("Bus 1 Inactive.")}, {category("Drums", "bus 1"), category("Vox", "Vox Bus"),
                                                                 category("Keys", ""), category("BGV", "vox bus")})),
              ElementsAre("Bus 1 Inactive.", "Vox Bus"));
  // The first of two equal category names wins, and a category without a name is left out.
  const RouteFolders folders = plannedFolders({category("Drums", "Bus 3"), category("Drums", "Bus 9"), category("", "X")});
  EXPECT_EQ(folders, (RouteFolders{{"Drums", "Bus 3"}}));
}

TEST(ImportRouteRulesTest, CategoryNamesCompareWithoutCaseBlanksOrPlural) {
  EXPECT_EQ(normalizedCategoryName(" Vocals\t"), "vocal");
  EXPECT_EQ(normalizedCategoryName("VOCAL"), "vocal");
  // The final "s" is not cut blindly: "Bus" keeps it, while "Vocals" loses it.
  EXPECT_EQ(normalizedCategoryName("Bus"), "bus");
}

TEST(ImportRouteRulesTest, PrefillReportsUnclaimedCategoriesOnce) {
  // Three spellings normalize to one category and are reported once, in the first spelling.
  // "Unclassified" is not reported.
  const std::vector<orvin::editor::Track> tracks{editorTrack("a", "Vocals"), editorTrack("b", "vocals"),
                                                 editorTrack("c", "VOCAL"), editorTrack("d", "Unclassified")};
  const auto report = prefillReport(tracks, {category("Drums", "Drum Bus")}, {route("Out 1-2", RouteOutputType::output)}, {});
  EXPECT_THAT(report.unmatchedCategories, ElementsAre("Vocals"));
  EXPECT_TRUE(report.routes.empty());
}

TEST(ImportRouteRulesTest, PrefillSubstitutesAMissingRouteOncePerRequest) {
  const auto kick = editorTrack("Kick", "Drums");
  const auto snare = editorTrack("Snare", "Snares");
  const auto bass = editorTrack("Bass", "Bass");
  // Neither spelling of "Stem Bus" is among the routes, so Kick and Snare both get the output "Out
  // 1-2". That makes two entries in fallbackByTrack but one in fellBackRoutes. "Bass Bus" exists
  // and is used as it is.
  const std::vector<ImportCategoryDefault> categories{category("Drums", "Stem Bus"), category("Snares", "stem bus"),
                                                      category("Bass", "Bass Bus")};
  const std::vector<RouteOutput> routes{route("Out 1-2", RouteOutputType::output), route("Bass Bus", RouteOutputType::bus)};
  const auto report = prefillReport({kick, snare, bass}, categories, routes, {});
  ASSERT_EQ(report.routes.size(), 3u);
  EXPECT_EQ(report.routes.at(kick.id).name, "Out 1-2");
  EXPECT_EQ(report.routes.at(bass.id).name, "Bass Bus");
  EXPECT_EQ(report.fallbackByTrack.size(), 2u);
  ASSERT_EQ(report.fellBackRoutes.size(), 1u);
  EXPECT_EQ(report.fellBackRoutes[0].requested, "Stem Bus");
  // Nothing to resolve against: no route is guessed.
  EXPECT_TRUE(prefillReport({kick}, categories, {}, {}).routes.empty());
  EXPECT_THAT(prefillLogLine(report, 3, 0, 3),
              HasSubstr("filled 3/3 track(s); routes substituted with a physical output [Stem Bus\u2192Out 1-2]"));
  // The same report gives another text when the filled count is 0.
  EXPECT_THAT(prefillLogLine(report, 0, 2, 3), HasSubstr("nothing new to fill (2/3 already routed)"));
}

TEST(ImportRouteRulesTest, CategoryMapKeepsTheFirstOfTwoNames) {
  // Must exist before categoryMap runs, or the warning would be logged with nothing capturing it.
  platform::LogCapture capture({.category = "general"});
  ImportCategoryDefault first = category("Drums", "");
  first.trackPreset = "Kit A";
  ImportCategoryDefault empty = category("Bass", "");
  ImportCategoryDefault second = category("Drums", "");
  second.trackPreset = "Kit B";
  const auto map = categoryMap<std::string>({first, empty, second},
                                            [](const ImportCategoryDefault& c) -> std::optional<std::string> {
                                              // No value means no entry: Bass is left out without
                                              // a warning, so the map holds one item.
                                              if (c.trackPreset.empty()) return std::nullopt;
                                              return c.trackPreset;
                                            });
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map.at("Drums"), "Kit A");
  EXPECT_THAT(capture.messages(),
              ElementsAre("import categories: duplicate name 'Drums' \u2014 the later entry is ignored"));
}

}  // namespace
}  // namespace orvin2
