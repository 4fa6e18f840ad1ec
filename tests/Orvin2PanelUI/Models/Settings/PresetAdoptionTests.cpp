// Adopting a preset's import settings: everything comes from the preset except the attached
// template, and template tracks the current template lacks are cleared unless the preset recalls
// track presets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"

namespace orvin2 {
namespace {

// Each case builds current settings and a preset with different template data, calls
// adoptingPreset on the current settings, and compares the result field by field with both. The
// category template tracks are looked up in the current template's tracks, so the case table
// varies those tracks, the preset's mode and the names the preset asks for. The helpers fill the
// remaining fields with fixed values that show which side a result came from.
ImportDefaults adoptionTestCurrent(std::vector<ProToolsTemplateContent::TemplateTrack> tracks) {
  ImportDefaults current;
  current.templateName = "Current";
  current.templatePath = "/s/Current.ptx";
  current.templateSourcePath = "/t/Current.ptxt";
  current.templateTracks = std::move(tracks);
  current.templateFolders = {ProToolsTemplateContent::Folder{"DRUMS", TemplateFolderKind::routing, "Drum Bus", 0xFF000000}};
  current.templateRoutes = {RouteOutput{"Drum Bus", std::nullopt, std::nullopt}};
  return current;
}

ImportDefaults adoptionTestPreset(ImportMode mode, std::vector<std::string> templateTracks) {
  ImportDefaults preset;
  preset.mode = mode;
  preset.moveIntoMatchingFolders = false;
  preset.templateName = "Other";
  preset.templatePath = "/s/Other.ptx";
  // This track belongs to the preset's own template and must not take part in the lookup. No case
  // asks for "Other Kick", and a lookup in this list instead of the current one would clear names
  // the cases expect to keep.
  preset.templateTracks = {ProToolsTemplateContent::TemplateTrack{"Other Kick", 0xFF000000, std::nullopt, TemplateTrackKind::audio}};
  preset.naming.rename = RenameMode::keepOriginal;
  // One default category per requested name has to exist before the loop assigns by index; an
  // empty list leaves the preset without categories.
  preset.categories.resize(templateTracks.size());
  for (std::size_t i = 0; i < templateTracks.size(); ++i) {
    preset.categories[i].id = "c" + std::to_string(i);
    preset.categories[i].templateTrack = templateTracks[i];
    // A distinct value per category lets the test see that clearing a template track leaves the
    // track preset of the same category alone.
    preset.categories[i].trackPreset = "Preset " + std::to_string(i);
  }
  return preset;
}

ProToolsTemplateContent::TemplateTrack adoptionTestTrack(const char* name, TemplateTrackKind kind = TemplateTrackKind::audio) {
  return {name, 0xFF000000, std::nullopt, kind};
}

TEST(PresetAdoptionTest, TemplateTracksAreKeptOnlyWhereTheCurrentTemplateHasThem) {
  // An empty string in the expected list means cleared. In the routing case "kick" matches "Kick"
  // and stays in the preset's spelling, while "Snare" has no match and becomes "", so the result
  // is {"kick", ""}.
  const struct {
    const char* description;
    ImportMode mode;
    std::vector<ProToolsTemplateContent::TemplateTrack> currentTracks;
    std::vector<std::string> presetTracks;
    std::vector<std::string> expected;
  } cases[] = {
      {"track presets keep every template track", ImportMode::trackPreset, {}, {"Kick", "Snare"}, {"Kick", "Snare"}},
      {"another letter case keeps the preset's text", ImportMode::matchTemplate, {adoptionTestTrack("KICK")}, {"Kick"}, {"Kick"}},
      {"routing mode checks too", ImportMode::routing, {adoptionTestTrack("Kick")}, {"kick", "Snare"}, {"kick", ""}},
      {"no template attached clears all", ImportMode::matchTemplate, {}, {"Kick", "Snare"}, {"", ""}},
      {"the kind of the track does not matter", ImportMode::matchTemplate, {adoptionTestTrack("Verb", TemplateTrackKind::aux)},
       {"Verb"}, {"Verb"}},
      {"no categories", ImportMode::matchTemplate, {adoptionTestTrack("Kick")}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    const ImportDefaults current = adoptionTestCurrent(c.currentTracks);
    const ImportDefaults preset = adoptionTestPreset(c.mode, c.presetTracks);
    const ImportDefaults adopted = current.adoptingPreset(preset);
    // Clearing never drops a category, so the sizes must agree; the assertion also guards the
    // indexing below.
    ASSERT_EQ(adopted.categories.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(adopted.categories[i].templateTrack, c.expected[i]);
      EXPECT_EQ(adopted.categories[i].trackPreset, preset.categories[i].trackPreset);
    }
    // Everything else from the preset, the template from the current settings.
    EXPECT_EQ(adopted.mode, c.mode);
    EXPECT_FALSE(adopted.moveIntoMatchingFolders);
    EXPECT_EQ(adopted.naming.rename, RenameMode::keepOriginal);
    EXPECT_EQ(adopted.templateName, "Current");
    EXPECT_EQ(adopted.templatePath, "/s/Current.ptx");
    EXPECT_EQ(adopted.templateSourcePath, "/t/Current.ptxt");
    // Compared with the current settings rather than a literal because the tracks differ per case,
    // including cases where the current template has none and the preset's single track must not
    // slip in.
    EXPECT_EQ(adopted.templateTracks, current.templateTracks);
    EXPECT_EQ(adopted.templateFolders, current.templateFolders);
    EXPECT_EQ(adopted.templateRoutes, current.templateRoutes);
  }
}

}  // namespace
}  // namespace orvin2
