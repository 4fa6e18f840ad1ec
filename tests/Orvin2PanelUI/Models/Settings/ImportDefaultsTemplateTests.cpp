// Session templates and the import settings: attaching, applying (categories rebuilt from routing
// folders), folder names as category names, and the views of an attached template.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"

namespace orvin2 {
namespace {

using Folder = ProToolsTemplateContent::Folder;
using Track = ProToolsTemplateContent::TemplateTrack;
// Opaque black stands for "no colour given" in these tests. A folder carrying it lets the colour
// of its template track through, as the second Drums folder shows in the rebuilding test.
constexpr std::uint32_t kNone = 0xFF000000;
constexpr std::uint32_t kRed = 0xFFFF0000;

// The two paths differ in folder and file name so that a swap would show: the template file in /t
// gives templateSourcePath and the name "Band Template", while the session in /s gives
// templatePath. The single route lets the attaching test check that routes are copied.
ProToolsTemplateContent templateTestContent(std::vector<Folder> folders, std::vector<Track> tracks = {}) {
  return ProToolsTemplateContent{platform::FileUrl(std::filesystem::path("/t/Band Template.ptxt")),
                                 platform::FileUrl(std::filesystem::path("/s/Band.ptx")), std::move(folders),
                                 std::move(tracks), {RouteOutput{"Out 1-2", std::nullopt, std::nullopt}}};
}

// The defaults describe the plainest folder that can become a category: a routing folder with no
// bus and no colour. Tests spell out just what departs from that.
Folder templateTestFolder(const char* name, TemplateFolderKind kind = TemplateFolderKind::routing,
                          std::optional<std::string> bus = std::nullopt, std::uint32_t colour = kNone) {
  return Folder{name, kind, std::move(bus), colour};
}

TEST(ImportDefaultsTemplateTest, FolderNamesBecomeCategoryNames) {
  // Leading symbols, spaces and line breaks are dropped up to the first character that can begin a
  // name. A digit can, so "2 Guitars" stays whole. Characters further in are kept, which is why
  // "[BASS] " loses its opening bracket but not the closing one. A name made of symbols alone
  // becomes empty.
  const struct {
    const char* folder;
    const char* name;
  } cases[] = {
      {"\xC6\x92 Drums", "Drums"}, {"\xCE\xA3 -- Vox  ", "Vox"}, {"\n[BASS] ", "BASS] "}, {"2 Guitars", "2 Guitars"},
      {"\xC6\x91\xE2\x98\x85 ...", ""}, {"Keys & Synths", "Keys & Synths"},
  };
  for (const auto& c : cases) {
    std::string expected = c.name;
    // Trailing white space goes, so "BASS] " reads "BASS]".
    while (!expected.empty() && expected.back() == ' ') expected.pop_back();
    EXPECT_EQ(ImportDefaults::categoryName(c.folder), expected) << c.folder;
  }
}

TEST(ImportDefaultsTemplateTest, AttachingStoresTheTemplateAndKeepsTheCategories) {
  const ImportDefaults current;
  const auto content = templateTestContent({templateTestFolder("Stems", TemplateFolderKind::basic)},
                                           {Track{"Kick", kNone, "Stems", TemplateTrackKind::audio}});
  // Applying needs at least one routing folder, and "Stems" is a basic one, so there is no result.
  // Attaching the same content below still succeeds, because it does not build categories.
  EXPECT_FALSE(current.applyingProToolsTemplate(content));
  const ImportDefaults attached = current.attachingProToolsTemplate(content);
  EXPECT_EQ(attached.templatePath, "/s/Band.ptx");
  EXPECT_EQ(attached.templateSourcePath, "/t/Band Template.ptxt");
  EXPECT_EQ(attached.templateName, "Band Template");
  EXPECT_EQ(attached.templateFolders, content.folders);
  EXPECT_EQ(attached.templateTracks, content.tracks);
  EXPECT_EQ(attached.templateRoutes, content.routes);
  // Attaching records the template beside the categories; replacing them is left to
  // applyingProToolsTemplate.
  EXPECT_EQ(attached.categories, current.categories);
}

TEST(ImportDefaultsTemplateTest, ApplyingRebuildsCategoriesFromRoutingFolders) {
  ImportDefaults current;
  // One category takes the place of the ten seeds, so whatever the result inherits from the
  // current settings can come from this entry alone.
  current.categories = {ImportCategoryDefault{}};
  // The singular "Vocal" has to be matched with the template's "Vocals" folder for the preset and
  // strip settings to carry over.
  current.categories[0].name = "Vocal";
  current.categories[0].trackPreset = "Vox Chain";
  current.categories[0].stripSilence = true;
  current.categories[0].stripParams.thresholdDBFS = -40;
  // Six folders give four categories: "***" has no name left after cleaning, and "FX" is a basic
  // folder. The aux track "Verb" and the VCA "Bass VCA" are there to be passed over as template
  // tracks, since the rows expect an audio track or none.
  const auto content = templateTestContent(
      {templateTestFolder("\xC6\x92 Drums"), templateTestFolder("Drums", TemplateFolderKind::routing, "Drum Bus"),
       templateTestFolder("Bass", TemplateFolderKind::routing, "   "), templateTestFolder("Vocals", TemplateFolderKind::routing, std::nullopt, kRed),
       templateTestFolder("***"), templateTestFolder("FX", TemplateFolderKind::basic)},
      {Track{"Verb", kNone, "Drums", TemplateTrackKind::aux}, Track{"Kick", 0xFF00FF00, "Drums", TemplateTrackKind::audio},
       Track{"Lead", kNone, "Vocals", TemplateTrackKind::audio}, Track{"Bass VCA", kNone, "Bass", TemplateTrackKind::vca}});

  const auto applied = current.applyingProToolsTemplate(content);
  ASSERT_TRUE(applied);
  // Ids are the lower-case name without its final s, so "Bass" becomes "bas", and the second
  // "drum" gets "-2". A missing or blank bus makes the route fall back to the folder's raw name,
  // symbol included. Tracks are matched by that raw name too: "Kick" sits in "Drums", so the
  // first, prefixed folder gets no track. The second has no colour of its own and takes Kick's
  // green.
  const struct {
    const char* id;
    const char* name;
    std::uint32_t colour;
    const char* templateTrack;
    const char* route;
    const char* trackPreset;
  } rows[] = {
      {"drum", "Drums", kNone, "", "\xC6\x92 Drums", ""},
      {"drum-2", "Drums", 0xFF00FF00, "Kick", "Drum Bus", ""},
      {"bas", "Bass", kNone, "", "Bass", ""},
      {"vocal", "Vocals", kRed, "Lead", "Vocals", "Vox Chain"},
  };
  // The size is asserted first because the loop indexes the categories by row; a shorter result
  // must stop the test here.
  ASSERT_EQ(applied->categories.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const ImportCategoryDefault& category = applied->categories[i];
    EXPECT_EQ(category.id, rows[i].id);
    EXPECT_EQ(category.name, rows[i].name);
    EXPECT_EQ(category.colorArgb, rows[i].colour) << rows[i].id;
    EXPECT_EQ(category.templateTrack, rows[i].templateTrack) << rows[i].id;
    EXPECT_EQ(category.route, rows[i].route) << rows[i].id;
    EXPECT_EQ(category.trackPreset, rows[i].trackPreset) << rows[i].id;
  }
  // These values were set on the current "Vocal" category, so they show that strip silence travels
  // with the matched category along with its preset.
  EXPECT_TRUE(applied->categories[3].stripSilence);
  EXPECT_EQ(applied->categories[3].stripParams.thresholdDBFS, -40.0f);
  // The test gave "Vocal" no words, yet the rebuilt category must have some.
  EXPECT_FALSE(applied->categories[3].instruments.empty());
  EXPECT_EQ(applied->templateName, "Band Template");

  // Both are routing folders, but their names clean to nothing. With no category to build,
  // applying gives no result instead of settings with an empty category list.
  EXPECT_FALSE(current.applyingProToolsTemplate(templateTestContent({templateTestFolder("--"), templateTestFolder(" * ")})));
}

TEST(ImportDefaultsTemplateTest, FactoryDefaultsApplyTheBuiltInTemplateWhenThereIsOne) {
  // No template, and a template without routing folders, both fall back to the plain blank
  // settings. In the second case nothing of the template is attached either, since the whole
  // record equals ImportDefaults{}.
  EXPECT_EQ(ImportDefaults::factoryDefaults(std::nullopt), ImportDefaults{});
  EXPECT_EQ(ImportDefaults::factoryDefaults(templateTestContent({})), ImportDefaults{});
  const ImportDefaults fromTemplate = ImportDefaults::factoryDefaults(templateTestContent({templateTestFolder("Drums")}));
  ASSERT_EQ(fromTemplate.categories.size(), 1u);
  EXPECT_EQ(fromTemplate.categories[0].instruments.size(), 49u);  // inherited from the seed Drums
}

// The default session template's routing folders are the factory categories: applied to the blank
// settings and then brought through every migration the settings persistence runs, they give
// exactly those categories, no instrument word twice, and the grey of SFX on the palette's
// no-colour.
TEST(ImportDefaultsTemplateTest, TheFactoryCategoryFoldersGiveTheFactoryCategoriesWithEachWordOnce) {
  // The order matters: the rebuilt categories must come out in it, and the checks below pick
  // Percussion, SFX and Others by their positions 1, 10 and 11.
  const std::vector<std::string> names{"Drums",   "Percussion", "Bass",  "Guitars",   "Keyboards", "Vocals",
                                       "Backing Vocals", "Strings", "Brass", "Woodwinds", "SFX",     "Others"};
  std::vector<Folder> folders;
  std::vector<Track> tracks;
  for (const std::string& name : names) {
    // SFX alone gets the seed's system grey, so the colour migration has something to move. The
    // folder has to supply the colour, as the tracks below carry none.
    const std::uint32_t colour = name == "SFX" ? 0xFF8E8E93 : 0xFF4A90E2;
    folders.push_back(Folder{"\xC6\x92 " + name, TemplateFolderKind::routing, name + " Bus", colour});
    // The track names its folder with the prefix, exactly as the folder is stored; the cleaned
    // name would not match, and "SFX 1" would not be found as the template track.
    tracks.push_back(Track{name + " 1", kNone, "\xC6\x92 " + name, TemplateTrackKind::audio});
  }
  // A basic folder makes no category but is still stored with the template, which accounts for the
  // extra one in the last check: 12 names plus 1 gives 13 folders.
  folders.push_back(Folder{"Stems", TemplateFolderKind::basic, std::nullopt, kNone});

  ImportDefaults settings = ImportDefaults::factoryDefaults(templateTestContent(folders, tracks));
  settings = ImportDefaults::migratingSeedVocabularies(settings);
  settings = ImportDefaults::migratingRouteTags(settings);
  settings = ImportDefaults::migratingForeignColours(settings, {});

  // No word twice: no id twice anywhere, and no normal form in two categories ("maraca" and
  // "maracas" may share one).
  std::vector<std::string> categoryNames;
  // A multiset keeps repeated ids, so the count below can exceed one when two categories, or one
  // category twice, hold the same word.
  std::multiset<std::string> ids;
  // Each normal form maps to the names of the categories that hold it. As the names form a set,
  // two spellings within one category count once, while a form shared by two categories gives a
  // size of 2 and fails.
  std::map<std::string, std::set<std::string>> holders;
  for (const ImportCategoryDefault& category : settings.categories) {
    categoryNames.push_back(category.name);
    for (const InstrumentType& word : category.instruments) {
      ids.insert(word.id);
      holders[ImportCategoryDefault::normalizedLabel(word.id)].insert(category.name);
    }
  }
  EXPECT_EQ(categoryNames, names);
  for (const std::string& id : ids) EXPECT_EQ(ids.count(id), 1u) << id;
  for (const auto& [word, categories] : holders) EXPECT_EQ(categories.size(), 1u) << word;

  ASSERT_EQ(settings.categories.size(), names.size());
  const ImportCategoryDefault& sfx = settings.categories[10];
  EXPECT_EQ(sfx.colorArgb, 0xFF2A2A2Au);
  EXPECT_EQ(sfx.route, "SFX Bus");
  EXPECT_EQ(sfx.templateTrack, "SFX 1");
  // No seed is called Percussion, so its words are not copied from a seed of that name. A folder
  // named Drums applied alone gets 49 words; how many it gets here depends on which other folders
  // are present.
  EXPECT_EQ(settings.categories[1].instruments.size(), 35u);  // Percussion chooses before Drums
  EXPECT_TRUE(settings.categories[11].instruments.empty());   // nothing is called Others
  EXPECT_EQ(settings.templateFolders.size(), names.size() + 1);
}

TEST(ImportDefaultsTemplateTest, ViewsOfTheAttachedTemplate) {
  // The tracks cover an audio track inside a folder, an aux outside any folder and an audio track
  // outside any folder, so both views have something to keep and something to tell apart.
  const ImportDefaults attached = ImportDefaults{}.attachingProToolsTemplate(templateTestContent(
      {templateTestFolder("Drums"), templateTestFolder("Stems", TemplateFolderKind::basic)},
      {Track{"Kick", kNone, "Drums", TemplateTrackKind::audio}, Track{"Verb", kNone, std::nullopt, TemplateTrackKind::aux},
       Track{"Pad", kNone, std::nullopt, TemplateTrackKind::audio}}));
  // Folders come first and tracks after them, each group in template order. The second value of a
  // row is the folder holding the track; folder rows have none, and neither do tracks outside a
  // folder.
  EXPECT_EQ(attached.templateRows(), (std::vector<MultiTrackImportData::TemplateRow>{
                                         {"Drums", std::nullopt}, {"Stems", std::nullopt}, {"Kick", "Drums"},
                                         {"Verb", std::nullopt}, {"Pad", std::nullopt}}));
  // The aux "Verb" is left out. "Pad" in second place shows that the template order holds and that
  // a track needs no folder to be listed.
  const auto audio = attached.templateAudioTracks();
  ASSERT_EQ(audio.size(), 2u);
  EXPECT_EQ(audio[1].name, "Pad");
}

TEST(ImportDefaultsTemplateTest, RoutingDestinationsOfferEachRouteOnce) {
  // Names are compared without regard to case, doubled spaces or route tags. "drum  bus" is
  // already among the live routes and drops out, the empty route offers nothing, and "Vox Bus
  // Inactive." cleans to the "Vox Bus" listed before it.
  std::vector<ImportCategoryDefault> categories(4);
  categories[0].route = "drum  bus";
  categories[1].route = "Vox Bus";
  categories[2].route = "";
  categories[3].route = "Vox Bus Inactive.";
  // The two entries share a name but differ in type, one being a bus and the other having none, so
  // they count as different routes and both stay.
  const std::vector<RouteOutput> live{{"Drum Bus", RouteOutputType::bus, std::nullopt}, {"Drum Bus", std::nullopt, std::nullopt}};
  const std::vector<RouteOutput> fromTemplate{{"VOX BUS", std::nullopt, std::nullopt}, {"FX Bus", std::nullopt, std::nullopt}};
  std::vector<std::string> names;
  for (const auto& route : ImportDefaults::routingDestinationOptions(categories, live, fromTemplate)) names.push_back(route.name);
  // Routes known just to the categories lead, then the live ones, then what the template adds.
  // "VOX BUS" is covered by the category's "Vox Bus", which leaves "FX Bus" as the template's sole
  // contribution.
  EXPECT_EQ(names, (std::vector<std::string>{"Vox Bus", "Drum Bus", "Drum Bus", "FX Bus"}));
  EXPECT_TRUE(ImportDefaults::routingDestinationOptions({}, {}, {}).empty());
}

}  // namespace
}  // namespace orvin2
