// The edit-session screen's rules: category colours per colour style, the reorder by import
// category, the waveform detail, and zooming to fit while tracks keep arriving.
#include <gtest/gtest.h>

#include "Orvin2PanelUI/Screens/Editor/EditSessionRules.h"
#include "Platform/Concurrency/VirtualClock.h"

namespace orvin2 {
namespace {

using namespace std::chrono_literals;
using orvin::editor::Track;
using orvin::editor::TrackCategory;
using orvin::editor::TrackClip;

ImportCategoryDefault importCategory(std::string name, std::uint32_t color, std::vector<std::string> words = {}) {
  ImportCategoryDefault category;
  category.id = name;
  category.name = std::move(name);
  category.colorArgb = color;
  for (auto& word : words) category.instruments.push_back({word, word, false});
  return category;
}

Track track(std::string name, std::string category, std::string file) {
  TrackClip clip(platform::Uuid::random(), name, 0, file, nullptr, 0, 1);
  return Track(platform::Uuid::random(), name, {clip}, 0, TrackCategory{std::move(category), 0});
}

TEST(EditSessionRulesTest, CategoriesTakeTheColourStylesColours) {
  const std::vector<ImportCategoryDefault> categories{importCategory("Drums", 0xFFAA0000),
                                                      importCategory("Vocals", 0xFF00AA00)};
  const struct {
    ColourStyle style;
    std::uint32_t drums, vocals;
  } cases[] = {{ColourStyle::colorPalette, 0xFFAA0000, 0xFF00AA00},
               {ColourStyle::monochrome, 0xFF11225F, 0xFF11225F},
               {ColourStyle::none, 0xFF2A2A2A, 0xFF2A2A2A}};
  for (const auto& c : cases) {
    EXPECT_EQ(EditSessionRules::trackCategories(categories, c.style),
              (std::vector<TrackCategory>{{"Drums", c.drums}, {"Vocals", c.vocals}}));
  }
  EXPECT_TRUE(EditSessionRules::trackCategories({}, ColourStyle::colorPalette).empty());

  for (const auto& [detail, minMax] : std::vector<std::pair<std::string, bool>>{
           {"simplified", true}, {"detailed", false}, {"", false}, {"Simplified", false}}) {
    EXPECT_EQ(EditSessionRules::drawsMinMax(detail), minMax) << detail;
  }
}

// Tracks go in import-category order; within a category those whose file has a matching
// instrument word come first; tracks of other categories keep their order after the rest.
TEST(EditSessionRulesTest, ReorderFollowsTheImportCategoriesAndKeepsStrangersLast) {
  const std::vector<ImportCategoryDefault> categories{importCategory("Drums", 0, {"kick"}),
                                                      importCategory("Vocals", 0, {"lead"})};
  const std::vector<Track> tracks{track("Pad", "Synths", "/s/pad.wav"), track("Harmony", "Vocals", "/s/harm.wav"),
                                  track("Lead", "Vocals", "/s/lead.wav"), track("FX", "Other", "/s/fx.wav"),
                                  track("Kick", "Drums", "/s/kick.wav")};
  const auto classification = [](const std::filesystem::path& file) -> std::optional<AudioClassification> {
    if (file.filename() != "lead.wav") return std::nullopt;
    AudioClassification verdict;
    verdict.instruments = {"lead"};
    return verdict;
  };
  const std::vector<platform::Uuid> order = EditSessionRules::reorderedByCategory(tracks, categories, classification);
  std::vector<std::string> names;
  for (const auto& id : order) {
    for (const auto& t : tracks) {
      if (t.id == id) names.push_back(t.name);
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Kick", "Lead", "Harmony", "Pad", "FX"}));
}

TEST(TrackArrivalZoomTest, AnEmptyEditorZoomsAsTracksKeepArrivingWithinTheWindow) {
  platform::VirtualClock clock;
  TrackArrivalZoom zoom(clock);
  EXPECT_FALSE(zoom.countChanged(0, 0));
  EXPECT_TRUE(zoom.countChanged(0, 2));  // an empty editor fills
  clock.advance(1500ms);
  EXPECT_TRUE(zoom.countChanged(2, 4));  // 1.5 s after the last arrival: still following
  clock.advance(1000ms);
  EXPECT_FALSE(zoom.countChanged(4, 3));  // removing never zooms
  EXPECT_TRUE(zoom.countChanged(3, 5));
  clock.advance(2000ms);
  EXPECT_FALSE(zoom.isFollowing());
  EXPECT_FALSE(zoom.countChanged(5, 6));  // 2 s later: the zoom stays
  EXPECT_TRUE(zoom.countChanged(0, 1));   // emptied and filled again
}

}  // namespace
}  // namespace orvin2
