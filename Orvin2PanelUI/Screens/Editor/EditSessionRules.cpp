/*
 * Turns import categories into timeline categories, sorts tracks by category and instrument, and
 * decides when arriving tracks should zoom the view. The static rules keep no state;
 * TrackArrivalZoom remembers the time of the last arrival that qualified, which each later rise is
 * measured against.
 */
#include "Orvin2PanelUI/Screens/Editor/EditSessionRules.h"

namespace orvin2 {

std::vector<orvin::editor::TrackCategory> EditSessionRules::trackCategories(
    const std::vector<ImportCategoryDefault>& categories, ColourStyle style) {
  std::vector<orvin::editor::TrackCategory> made;
  made.reserve(categories.size());
  for (const ImportCategoryDefault& category : categories) {
    std::uint32_t color = category.colorArgb;
    if (style == ColourStyle::monochrome) color = kMonochromeColor;
    if (style == ColourStyle::none) color = kNoColor;
    made.push_back({category.name, color});
  }
  return made;
}

std::vector<platform::Uuid> EditSessionRules::reorderedByCategory(const std::vector<orvin::editor::Track>& tracks,
                                                                  const std::vector<ImportCategoryDefault>& categories,
                                                                  const ClassificationOf& classification) {
  struct Item {
    platform::Uuid id;
    std::string category;
    std::vector<std::string> instruments;
  };
  std::vector<Item> items;
  items.reserve(tracks.size());
  for (const orvin::editor::Track& track : tracks) {
    std::optional<AudioClassification> verdict;
    // A track without clips, or a call without a classification function, gets no instrument words
    // and is placed by its category name alone.
    if (!track.clips.empty() && classification) verdict = classification(track.clips.front().sourceURL);
    items.push_back({track.id, track.category.name, verdict ? verdict->instruments : std::vector<std::string>{}});
  }
  items = ImportCategoryDefault::ordered(
      std::move(items), [](const Item& item) { return item.category; },
      [](const Item& item) { return item.instruments; }, categories);
  std::vector<platform::Uuid> order;
  order.reserve(items.size());
  for (const Item& item : items) order.push_back(item.id);
  return order;
}

bool EditSessionRules::drawsMinMax(const std::string& waveformDetail) { return waveformDetail == "simplified"; }

bool TrackArrivalZoom::countChanged(std::size_t before, std::size_t after) {
  if (after <= before) return false;
  if (before != 0 && !isFollowing()) return false;
  lastArrival_ = clock_.now();
  return true;
}

// The window includes its end, so exactly 1500 ms still counts; before the first arrival the
// answer is false.
bool TrackArrivalZoom::isFollowing() const { return lastArrival_ && clock_.now() - *lastArrival_ <= kWindow; }

}  // namespace orvin2
