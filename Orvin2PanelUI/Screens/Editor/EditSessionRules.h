// EditSessionRules: the edit-session screen's decisions that need no window: the track categories
// it offers the timeline (coloured by the naming-and-colour style), the order "Reorder by Varda
// Rename" puts the tracks in, and the waveform detail and zoom-to-fit rules.
//
// Used by EditSessionScreen; tested as tables.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Classification/AudioClassification.h"
#include "Orvin2Shared/Models/Import/ImportCategoryDefault.h"
#include "Orvin2Shared/Models/Import/ImportTrackVocabulary.h"
#include "OrvinEditorEngine/Models/Track.h"
#include "OrvinEditorEngine/Models/TrackCategory.h"
#include "Platform/Concurrency/Clock.h"

namespace orvin2 {

struct EditSessionRules {
  static constexpr std::uint32_t kMonochromeColor = 0xFF11225F;
  static constexpr std::uint32_t kNoColor = 0xFF2A2A2A;
  static constexpr const char* kReorderActionTitle = "Reorder by Varda Rename";

  // One category per import category, in order: its own colour for the colour palette, one colour
  // for all under monochrome and under none.
  static std::vector<orvin::editor::TrackCategory> trackCategories(const std::vector<ImportCategoryDefault>& categories,
                                                                   ColourStyle style);

  using ClassificationOf = std::function<std::optional<AudioClassification>(const std::filesystem::path&)>;
  // The track ids ordered by the import categories (the track's category name), then by the
  // instrument words of its first clip's file; tracks of other categories keep their relative
  // order after the rest.
  static std::vector<platform::Uuid> reorderedByCategory(const std::vector<orvin::editor::Track>& tracks,
                                                         const std::vector<ImportCategoryDefault>& categories,
                                                         const ClassificationOf& classification);

  // "simplified" draws min/max waveforms; anything else, full ones.
  static bool drawsMinMax(const std::string& waveformDetail);
};

// The zoom to fit as tracks arrive: an empty editor that fills zooms to fit, and so does every
// further rise of the track count within kWindow of the previous qualifying one.
class TrackArrivalZoom {
 public:
  static constexpr std::chrono::milliseconds kWindow{1500};

  explicit TrackArrivalZoom(const platform::Clock& clock) : clock_(clock) {}

  // The track count went from `before` to `after`: whether to zoom to fit now.
  bool countChanged(std::size_t before, std::size_t after);
  bool isFollowing() const;

 private:
  const platform::Clock& clock_;
  std::optional<platform::Clock::TimePoint> lastArrival_;
};

}  // namespace orvin2
