// StripSilenceWindow: the workstation's floating "Strip Silence" window, toggled by "Edit" > "Strip
// Silence" (it shows and goes after its delays).
//
// Four "AXSlider"s, top to bottom, each with AXValue (a number, settable), AXMinValue, AXMaxValue,
// AXValueDescription and the actions AXIncrement/AXDecrement (one step, clamped at the ends):
//   threshold               -96 ... 0 dB, step 0.1   "-48.0 dB"     (AXIdentifier "threshold")
//   minimum strip duration  0 ... 4000 ms, step 1    "1000 ms"      ("minDuration")
//   clip start pad          0 ... 4000 ms, step 1    "5 ms"         ("startPad")
//   clip end pad            0 ... 4000 ms, step 1    "20 ms"        ("endPad")
// Their values are the session's Strip Silence settings. Then the buttons "Strip", "Extract",
// "Separate" and "Rename…", and the close button. "Strip" strips the selected clips of the selected
// tracks with the sliders' values (StripSilence); the other buttons take the press and do nothing.
//
// "AXFloatingWindow" by default (a switch makes it "AXDialog"); never the key window unless it is a
// dialog. Switches also make a slider stuck, stop short of its ends, unreadable or without range,
// leave out the fourth slider, make Strip inert or refused, and keep the window from closing.
//
// Not thread-safe: see UiWindow.
#pragma once

#include <string>

#include "StandIns/ProTools/SessionDocument.h"
#include "StandIns/ProTools/UI/UiWindow.h"

namespace standin::ui {

class StripSilenceWindow final : public UiWindow {
 public:
  static constexpr std::string_view kTitle = "Strip Silence";
  static constexpr Frame kFrame{1000, 300, 320, 260};

  // One slider's range and step.
  struct SliderSpec {
    std::string_view identifier;
    double minimum;
    double maximum;
    double step;
    std::string_view unit;
  };
  static constexpr SliderSpec kSliders[4] = {{"threshold", -96, 0, 0.1, "dB"},
                                             {"minDuration", 0, 4000, 1, "ms"},
                                             {"startPad", 0, 4000, 1, "ms"},
                                             {"endPad", 0, 4000, 1, "ms"}};

  // What "Edit" > "Strip Silence" does: opens the window after its delay, or closes it after its
  // delay when it is up.
  static platform::ax::AxError menuPressed(UiModel& model);

  explicit StripSilenceWindow(std::string subrole);

  std::string title(const UiModel&) const override { return std::string(kTitle); }
  std::optional<std::string> subrole() const override { return subrole_; }
  Frame frame() const override { return kFrame; }
  bool isModal() const override { return subrole_ == "AXDialog"; }

  // The value of slider `index` in `settings`, and the slider's text ("-48.0 dB").
  static double& value(StandInStripSilence& settings, std::size_t index);
  static std::string describe(double value, std::size_t index);

 protected:
  void buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel& model) override;

 private:
  static platform::ax::AxError strip(UiModel& model);

  std::string subrole_;
};

}  // namespace standin::ui
