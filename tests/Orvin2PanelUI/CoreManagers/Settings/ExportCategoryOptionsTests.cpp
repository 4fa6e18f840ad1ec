// The export category table's choices and the category migrations: routes compared by their
// scrubbed, lower-cased names; folders without blanks, the first spelling winning.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Orvin2PanelUI/CoreManagers/Settings/ExportCategorySeeding.h"

namespace orvin2 {
namespace {

using ::testing::ElementsAre;
using Folder = ProToolsTemplateContent::Folder;
using TemplateTrack = ProToolsTemplateContent::TemplateTrack;

RouteOutput bus(std::string name, std::optional<std::string> mapped = std::nullopt) {
  return RouteOutput{.name = std::move(name), .type = RouteOutputType::bus, .mappedOutput = std::move(mapped)};
}

// Sets just the id and the route, so what the tests below see of these categories turns on the
// route alone.
ExportCategory routedTo(std::string id, std::optional<RouteOutput> route) {
  ExportCategory category;
  category.id = std::move(id);
  category.routeOutput = std::move(route);
  return category;
}

TEST(ExportCategorySeedingTest, MigrationCleansTaggedRoutesAndDropsTheirMappedOutput) {
  // "a" and "b" name the same bus once scrubbed, but "a" carries a state note and so loses "Out
  // 1-2", while "b" keeps it. In "d" the note sits mid-name: taking it out, trimming the ends and
  // joining the run of blanks leaves "Drums Bus".
  const auto migrated = ExportCategorySeeding::migratingRouteTags(
      {routedTo("a", bus("Active. Bus 1", "Out 1-2")), routedTo("b", bus("Bus 1", "Out 1-2")),
       routedTo("c", std::nullopt), routedTo("d", bus("  Drums Inactive.   Bus  "))});
  EXPECT_EQ(migrated[0].routeOutput->name, "Bus 1");
  EXPECT_EQ(migrated[0].routeOutput->type, RouteOutputType::bus);
  EXPECT_EQ(migrated[0].routeOutput->mappedOutput, std::nullopt);
  EXPECT_EQ(migrated[1].routeOutput->mappedOutput, "Out 1-2");  // clean already: untouched
  // No route stays no route; the migration doesn't put an empty one in its place.
  EXPECT_EQ(migrated[2].routeOutput, std::nullopt);
  EXPECT_EQ(migrated[3].routeOutput->name, "Drums Bus");
}

TEST(ExportCategorySeedingTest, FolderMatchingSkipsBasicFoldersAndBlankNames) {
  // The basic folder comes first and spells the name exactly, so a match that ignored the kind
  // would return it. The other two both match "drums" (the "ƒ " mark and the case don't count),
  // and list order decides between them.
  const std::vector<Folder> folders = {{.name = "Drums", .kind = Folder::Kind::basic},
                                       {.name = "ƒ Drums", .kind = Folder::Kind::routing},
                                       {.name = "DRUMS", .kind = Folder::Kind::routing}};
  EXPECT_EQ(ExportCategorySeeding::matchingRoutingFolder("  Drums ", folders), "ƒ Drums");
  // Blank against blank is no match, although the two strings are equal; "" is the answer for no
  // folder.
  EXPECT_EQ(ExportCategorySeeding::matchingRoutingFolder("  ", {{.name = "  ", .kind = Folder::Kind::routing}}), "");
}

// A category made from an import default routes to a bus of that name, mapped nowhere: it is the
// same route as the session's live bus (mapped output aside), so the category table offers that bus
// once, among the buses; a default whose route scrubs to nothing gets no route.
TEST(ExportCategorySeedingTest, ACategoryFromAnImportDefaultRoutesToTheBusOfThatName) {
  ImportCategoryDefault drums;
  drums.id = "drums";
  drums.name = "Drums";
  drums.route = " Active. Drums  Bus ";
  ImportCategoryDefault unrouted;
  unrouted.id = "fx";
  unrouted.name = "FX";
  unrouted.route = "Inactive.";
  // The folder list is empty, so the routes seeded here come from the defaults' own route text.
  const auto seeded = ExportCategorySeeding::fromImportPreset({drums, unrouted}, {});
  ASSERT_EQ(seeded.size(), 2u);
  ASSERT_TRUE(seeded[0].routeOutput.has_value());
  EXPECT_EQ(seeded[0].routeOutput->name, "Drums Bus");
  EXPECT_EQ(seeded[0].routeOutput->type, RouteOutputType::bus);
  EXPECT_EQ(seeded[0].routeOutput->mappedOutput, std::nullopt);
  // Equality of routes leaves mappedOutput out: nullopt on one side and "Out 3-4" on the other
  // still compare equal. That is why the mapping has its own check just before.
  EXPECT_EQ(*seeded[0].routeOutput, bus("Drums Bus", "Out 3-4")) << "the live bus of that name";
  EXPECT_EQ(seeded[1].routeOutput, std::nullopt);

  const auto options = ExportCategorySeeding::routingSourceOptions(seeded, {bus("Drums Bus", "Out 3-4")}, {});
  ASSERT_EQ(options.size(), 1u) << "offered once";
  EXPECT_EQ(options[0].type, RouteOutputType::bus);
}

TEST(ExportCategorySeedingTest, RoutingSourceOptions) {
  const std::vector<ExportCategory> categories = {routedTo("a", bus("FX Bus", "Out 5-6")), routedTo("b", bus("bus 1")),
                                                  routedTo("c", std::nullopt), routedTo("d", bus("FX bus"))};
  // The doubled "Out 1-2" is deliberate input: live routes are listed as they come, repeats
  // included.
  const std::vector<RouteOutput> live = {bus("Bus 1"), bus("Out 1-2"), bus("Out 1-2")};
  const std::vector<RouteOutput> fromTemplate = {bus("fx BUS"), bus("Reverb"), bus("Inactive. Out 1-2")};
  const auto options = ExportCategorySeeding::routingSourceOptions(categories, live, fromTemplate);
  std::vector<std::string> names;
  for (const RouteOutput& route : options) names.push_back(route.name);
  // Category routes that no live bus has come first, then the live ones, then what the template
  // adds. "bus 1" gives way to the live "Bus 1"; "FX bus" and "fx BUS" repeat "FX Bus"; "Inactive.
  // Out 1-2" scrubs to a live name. Of the template's three, "Reverb" alone is new.
  EXPECT_THAT(names, ElementsAre("FX Bus", "Bus 1", "Out 1-2", "Out 1-2", "Reverb"));
  EXPECT_EQ(options[0].mappedOutput, "Out 5-6");
}

TEST(ExportCategorySeedingTest, FolderOptions) {
  const std::vector<TemplateTrack> tracks = {{.name = "Kick", .folder = "DRUMS"},
                                             {.name = "Vox", .folder = "Vocals"},
                                             {.name = "Bass"},
                                             {.name = "Gtr", .folder = ""},
                                             {.name = "Vox 2", .folder = "vocals"}};
  // An absent folder (Bass) and an empty one (Gtr) both add nothing, and "vocals" repeats
  // "Vocals".
  EXPECT_THAT(ExportCategorySeeding::routingFolderOptions(tracks), ElementsAre("DRUMS", "Vocals"));
  const std::vector<Folder> folders = {{.name = "Drums", .kind = Folder::Kind::routing},
                                       {.name = "drums", .kind = Folder::Kind::basic},
                                       {.name = "FX", .kind = Folder::Kind::basic}};
  // Here both kinds of folder count, unlike in matchingRoutingFolder. The template's folders go
  // first, so "Drums" wins over the track's "DRUMS", and "Vocals", known from the tracks alone, is
  // added at the end.
  EXPECT_THAT(ExportCategorySeeding::folderOptions(folders, tracks), ElementsAre("Drums", "FX", "Vocals"));
}

}  // namespace
}  // namespace orvin2
