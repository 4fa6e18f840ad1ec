/*
 * Builds the window from the session's Strip Silence settings and writes slider moves straight
 * back to them, so the window itself holds no values. Each way of moving a slider ends in
 * moveSlider(), and strip() later reads the same settings. Opening and closing are scheduled on
 * the model, so the state is looked up again when a delay has passed. The model's switches are
 * consulted at each step to vary how the window responds.
 */
#include "StandIns/ProTools/UI/StripSilenceWindow.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "StandIns/ProTools/UI/StripSilence.h"
#include "StandIns/ProTools/UI/UiModel.h"

namespace standin::ui {
namespace {

using platform::ax::AxError;
using platform::ax::Value;

// How far short of its ends a slider that stops short stops, in steps.
constexpr double kShortSteps = 10;

// Gives an empty text both for a slider without an entry and for one set to "none", so callers
// need only compare with the faults they handle.
std::string sliderFault(UiModel& model, std::string_view identifier) {
  const auto& faults = model.switches().stripSilenceSliderFaults;
  const auto it = faults.find(std::string(identifier));
  return it == faults.end() || it->second == "none" ? std::string() : it->second;
}

// Sets slider `index` to `wanted` as far as the slider lets it.
AxError moveSlider(UiModel& model, std::size_t index, const std::function<double(double)>& wanted) {
  // `wanted` receives the current value and returns the target, which lets a relative step and an
  // absolute write share the same limits, rounding and notification.
  auto* session = model.session();
  if (!session) return AxError::cannotComplete;
  const auto& spec = StripSilenceWindow::kSliders[index];
  const std::string fault = sliderFault(model, spec.identifier);
  // Success is reported although nothing moves; a caller notices only by reading the value again.
  if (fault == "stuck") return AxError::success;
  double low = spec.minimum;
  double high = spec.maximum;
  // The threshold's range shrinks from -96 ... 0 to -95 ... -1, and that of the millisecond
  // sliders to 10 ... 3990.
  if (fault == "stopsShort") {
    low += kShortSteps * spec.step;
    high -= kShortSteps * spec.step;
  }
  // A reference into the session's settings, so the assignment below changes the session itself.
  double& value = StripSilenceWindow::value(session->view.stripSilence, index);
  // Kept on the slider's steps, so that a tenth of a dB stays a tenth after many steps.
  const double next = std::round(std::clamp(wanted(value), low, high) / spec.step) * spec.step;
  // A step beyond the upper end is clamped back to the same value and reports no change.
  if (next != value) {
    value = next;
    // Only the slider and its label show the value: the tree as it stands takes it, so that a run
    // of steps does not build the whole interface again for each.
    if (const auto* window = model.first<StripSilenceWindow>()) {
      // These element keys must match the ones buildContent() uses. Any further element that shows
      // the value has to be updated here too, or it would keep the old text.
      const std::string identifier(spec.identifier);
      const std::string shown = StripSilenceWindow::describe(next, index);
      model.sessionChangedInPlace(
          {{window->elementKey("slider/" + identifier), "AXValue",
            fault == "unreadable" ? std::nullopt : std::optional(Value::fromNumber(next))},
           {window->elementKey("slider/" + identifier), "AXValueDescription", Value::fromString(shown)},
           {window->elementKey("label/" + identifier), "AXValue", Value::fromString(shown)}});
    } else {
      // With no window up there is no element to update in place, so the general change notice is
      // given.
      model.sessionChanged();
    }
  }
  return AxError::success;
}

}  // namespace

StripSilenceWindow::StripSilenceWindow(std::string subrole) : subrole_(std::move(subrole)) {}

AxError StripSilenceWindow::menuPressed(UiModel& model) {
  auto& switches = model.switches();
  if (auto* open = model.first<StripSilenceWindow>()) {
    if (switches.stripSilenceNeverCloses) return AxError::success;
    // The instance number is captured rather than the pointer, because the window may already be
    // gone when the delay has passed.
    const int instance = open->instance();
    model.after(UiModel::milliseconds(switches.stripSilenceCloseDelayMs),
                [instance](UiModel& m) { m.close(instance, "Edit > Strip Silence"); });
    return AxError::success;
  }
  model.after(UiModel::milliseconds(switches.stripSilenceOpenDelayMs), [](UiModel& m) {
    // Checked again after the delay: two presses before the window appears schedule two openings,
    // and the second must not add another window.
    if (!m.first<StripSilenceWindow>()) {
      m.open(std::make_unique<StripSilenceWindow>(m.switches().stripSilenceSubrole));
    }
  });
  return AxError::success;
}

// The order must follow kSliders, since the same index selects the range and the setting. Any
// index above 2 means the end pad.
double& StripSilenceWindow::value(StandInStripSilence& settings, std::size_t index) {
  switch (index) {
    case 0: return settings.thresholdDb;
    case 1: return settings.minDurationMs;
    case 2: return settings.startPadMs;
    default: return settings.endPadMs;
  }
}

std::string StripSilenceWindow::describe(double value, std::size_t index) {
  if (index == 0) return fmt::format("{:.1f} dB", value);
  return fmt::format("{} ms", static_cast<std::int64_t>(std::llround(value)));
}

void StripSilenceWindow::buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel& model) {
  const Frame f = kFrame;
  auto* session = model.session();
  // A copy for display only; without a session the sliders show the default settings.
  StandInStripSilence settings = session ? session->view.stripSilence : StandInStripSilence{};
  // Only the last slider, the end pad, can be left out. Its stored value still applies when
  // stripping.
  const std::size_t count = static_cast<std::size_t>(std::clamp(model.switches().stripSilenceSliders, 3, 4));
  for (std::size_t i = 0; i < count; ++i) {
    const auto& spec = kSliders[i];
    const std::string fault = sliderFault(model, spec.identifier);
    const double current = value(settings, i);
    UiElement slider;
    slider.role = "AXSlider";
    slider.frame = f.offset(100, 40 + 36 * static_cast<double>(i), 200, 20);
    slider.with("AXIdentifier", Value::fromString(std::string(spec.identifier)))
        .with("AXValue", fault == "unreadable" ? std::nullopt : std::optional(Value::fromNumber(current)));
    if (fault != "noRange") {
      slider.with("AXMinValue", Value::fromNumber(spec.minimum)).with("AXMaxValue", Value::fromNumber(spec.maximum));
    }
    slider.with("AXValueDescription", Value::fromString(describe(current, i))).with("AXEnabled", Value::fromBool(true));
    const double step = spec.step;
    // Index and step are captured by value because the action runs long after this loop has ended.
    slider.action("AXIncrement", [i, step](UiModel& m) { return moveSlider(m, i, [step](double v) { return v + step; }); });
    slider.action("AXDecrement", [i, step](UiModel& m) { return moveSlider(m, i, [step](double v) { return v - step; }); });
    slider.settable("AXValue", [i](UiModel& m, const Value& v) {
      const auto number = v.asNumber();
      // Infinite values and NaN are refused here, since clamping cannot bring NaN into the range
      // and it would end up in the settings.
      if (!number || !std::isfinite(*number)) return AxError::illegalArgument;
      return moveSlider(m, i, [wanted = *number](double) { return wanted; });
    });
    builder.add(windowId, elementKey(std::string("slider/") + std::string(spec.identifier)), std::move(slider));
    builder.add(windowId, elementKey(std::string("label/") + std::string(spec.identifier)),
                staticText(describe(current, i), f.offset(10, 40 + 36 * static_cast<double>(i), 80, 20)));
  }
  builder.add(windowId, elementKey("strip"), button("Strip", f.offset(10, 210, 70, 24), &StripSilenceWindow::strip));
  const auto nothing = [](UiModel&) { return AxError::success; };
  builder.add(windowId, elementKey("extract"), button("Extract", f.offset(85, 210, 70, 24), nothing));
  builder.add(windowId, elementKey("separate"), button("Separate", f.offset(160, 210, 70, 24), nothing));
  builder.add(windowId, elementKey("rename"), button("Rename\u2026", f.offset(235, 210, 75, 24), nothing));
}

// Runs on the session's current settings. A refusal or a missing session returns before anything
// is journaled; every other press leaves one record, even if no clip changed.
AxError StripSilenceWindow::strip(UiModel& model) {
  const auto& mode = model.switches().stripSilenceStrip;
  if (mode == "refused") return AxError::cannotComplete;
  auto* session = model.session();
  if (!session) return AxError::cannotComplete;
  const auto& settings = session->view.stripSilence;
  // Filled before stripping, with the present clip count as both "before" and "after", so an inert
  // press records equal counts.
  StripSilenceRecord record{model.nowMs(), settings.thresholdDb, settings.minDurationMs, settings.startPadMs,
                            settings.endPadMs, {}, session->clips.size(), session->clips.size(), ""};
  if (mode == "inert") {
    record.result = "inert (switch)";
  } else {
    // The copy tells whether stripping altered any clip; if not, no change is announced.
    const auto before = session->clips;
    record.tracks = StripSilence::apply(*session, settings);
    record.clipsAfter = session->clips.size();
    record.result = "stripped";
    if (session->clips != before) model.sessionChanged();
  }
  model.journal().add(std::move(record));
  return AxError::success;
}

}  // namespace standin::ui
