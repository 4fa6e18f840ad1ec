// SliderModel: an accessibility slider of the workstation as the driver tests build it in a
// TreeBackend: a numeric "AXValue" in "AXMinValue" … "AXMaxValue" that "AXIncrement" and
// "AXDecrement" move by one step, with the faults the drivers must survive (a slider that does not
// move, stops short, refuses actions, does not clamp, has no range or no readable value).
#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

#include "Platform/Accessibility/TreeBackend.h"

namespace orvin2::testsupport {

struct SliderModel {
  double min = -100;
  double max = 100;
  double step = 5;
  double value = 0;
  bool clamps = true;
  bool moves = true;
  bool refuses = false;
  bool readable = true;
  bool hasRange = true;
  // Increments go no higher than this.
  std::optional<double> stopsAt;
  // Every action after this many is refused.
  std::optional<int> refusesAfter;
  int increments = 0;
  int decrements = 0;
  int refused = 0;

  int actions() const { return increments + decrements; }
};

// Adds `model`'s slider under `parent`, its top edge at `y`, and keeps it in step with the model.
inline platform::ax::Element addSlider(platform::ax::TreeBackend& tree, const platform::ax::Element& parent,
                                       std::shared_ptr<SliderModel> model, double y = 0) {
  namespace ax = platform::ax;
  const ax::Element slider = tree.addElement(parent, "AXSlider");
  tree.setAttribute(slider, "AXPosition", ax::Value::fromPoint({10, y}));
  tree.setAttribute(slider, "AXSize", ax::Value::fromSize({200, 20}));
  if (model->hasRange) {
    tree.setAttribute(slider, "AXMinValue", ax::Value::fromNumber(model->min));
    tree.setAttribute(slider, "AXMaxValue", ax::Value::fromNumber(model->max));
  }
  const auto publish = [&tree, slider, model] {
    if (model->readable) {
      tree.setAttribute(slider, "AXValue", ax::Value::fromNumber(model->value));
    } else {
      tree.setNoValue(slider, "AXValue");
    }
  };
  publish();
  const auto move = [slider, model, publish](bool up) {
    if (model->refuses || (model->refusesAfter && model->actions() >= *model->refusesAfter)) {
      model->refused += 1;
      return ax::AxError::cannotComplete;
    }
    (up ? model->increments : model->decrements) += 1;
    if (model->moves) {
      double next = model->value + (up ? model->step : -model->step);
      if (model->clamps) next = std::clamp(next, model->min, model->max);
      if (up && model->stopsAt && next > *model->stopsAt) next = std::max(model->value, *model->stopsAt);
      model->value = next;
    }
    publish();
    return ax::AxError::success;
  };
  tree.setAction(slider, "AXIncrement", [move] { return move(true); });
  tree.setAction(slider, "AXDecrement", [move] { return move(false); });
  return slider;
}

}  // namespace orvin2::testsupport
