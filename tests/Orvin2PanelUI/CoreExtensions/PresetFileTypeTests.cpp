/*
 * Checks which preset file types can be opened and saved, in what order, and which paths the two
 * preset types match by extension.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Orvin2PanelUI/CoreExtensions/PresetFileType.h"

namespace orvin2 {
namespace {

TEST(PresetFileTypeTest, OpensBothPresetFormsAndJsonAndSavesTheCurrentFormFirst) {
  // The lists are compared as vectors, so a changed order fails too.
  EXPECT_EQ(PresetFileType::openableTypes(), (std::vector<PresetFileType>{PresetFileType::orvinbusPreset(),
                                                                          PresetFileType::vardaPreset(),
                                                                          PresetFileType::json()}));
  EXPECT_EQ(PresetFileType::savableTypes(),
            (std::vector<PresetFileType>{PresetFileType::orvinbusPreset(), PresetFileType::json()}));
  // The last extension decides, in either letter case: "Band.orvinbus.json" counts as .json, and
  // "/p/orvinbus" has no extension at all.
  const struct {
    const char* path;
    bool orvinbus;
    bool varda;
  } cases[] = {
      {"/p/Band.orvinbus", true, false}, {"/p/Band.ORVINBUS", true, false}, {"/p/Old.varda", false, true},
      {"/p/orvinbus", false, false},     {"/p/Band.orvinbus.json", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PresetFileType::orvinbusPreset().matches(c.path), c.orvinbus) << c.path;
    EXPECT_EQ(PresetFileType::vardaPreset().matches(c.path), c.varda) << c.path;
  }
}

}  // namespace
}  // namespace orvin2
