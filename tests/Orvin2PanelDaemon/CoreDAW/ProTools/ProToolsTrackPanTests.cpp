// Tests of stepping a mono pan slider to hard left or hard right, against sliders shaped as the
// Edit window's: −100 … 100, 5 units per action, clamped at the ends, and their faults.
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackPan.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Accessibility/TreeBackend.h"
#include "tests/Orvin2PanelDaemon/CoreDAW/ProTools/SliderModel.h"

namespace orvin2 {
namespace {

using testsupport::SliderModel;

struct PanCase {
  std::string name;
  SliderModel slider;
  int target;
  // The rounded value drive() ends on, or nullopt when the slider's value can't be read. It can
  // differ from the target without being an error.
  std::optional<int> reached;
  // Actions the model counted. A refused action leaves the count at 0.
  int actions;
};

TEST(ProToolsTrackPanTest, StepsTheSliderUntilItReachesTheTargetOrStopsMakingSense) {
  const auto panSlider = [](SliderModel model) {
    model.min = -100;
    model.max = 100;
    return model;
  };
  // Rows without a step move 5 units, so 0 to 100 takes 100 / 5 = 20 actions. Stopping at 98 takes
  // 21: 19 reach 95, the 20th reaches 98 and the 21st changes nothing, which ends the drive. With
  // step 1, 60 actions lead from -100 to -40. Without clamping, step 2 goes 99, 101, 99 and so on,
  // and after an even 60 actions is back at 99.
  const std::vector<PanCase> cases = {
      {"centre to hard right in 20 steps", panSlider({.value = 0}), 100, 100, 20},
      {"centre to hard left in 20 steps", panSlider({.value = 0}), -100, -100, 20},
      {"hard left to hard right in 40 steps", panSlider({.value = -100}), 100, 100, 40},
      {"already at the target", panSlider({.value = 100}), 100, 100, 0},
      {"99.5 rounds to the target", panSlider({.value = 99.5}), 100, 100, 0},
      {"-99.5 rounds to the target", panSlider({.value = -99.5}), -100, -100, 0},
      {"unreadable value", panSlider({.value = 0, .readable = false}), 100, std::nullopt, 0},
      {"refuses the first action", panSlider({.value = 12.4, .refuses = true}), 100, 12, 0},
      {"stops short at 98", panSlider({.value = 0, .stopsAt = 98}), 100, 98, 21},
      {"stops moving", panSlider({.value = 40, .moves = false}), -100, 40, 1},
      {"needs more than 60 actions", panSlider({.step = 1, .value = -100}), 100, -40, 60},
      {"swings around the target by 2 units", panSlider({.step = 2, .value = 99, .clamps = false}), 100, 99, 60},
  };
  for (const PanCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ax::TreeBackend tree;
    // The row is copied so that each case counts its own actions.
    const auto model = std::make_shared<SliderModel>(c.slider);
    const AXUIElement slider(tree, testsupport::addSlider(tree, tree.application(), model));

    EXPECT_EQ(ProToolsTrackPan::drive(slider, c.target), c.reached);
    EXPECT_EQ(model->actions(), c.actions);
    EXPECT_LE(model->actions(), ProToolsTrackPan::kMaxActions);
  }
}

}  // namespace
}  // namespace orvin2
