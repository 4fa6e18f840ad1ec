// A fake host window for the title-bar veil: 800 x 600 with a 52-point title-bar strip over its
// content area, all three standard buttons enabled; it records what the veil asks of it and lets a
// test pass events through the installed filters.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Screens/Notifications/TitlebarVeil.h"

namespace orvin2::notificationtest {

class FakeHostWindow final : public HostTitlebar {
 public:
  bool toolbar = true;
  double height = 600;
  std::optional<Rect> stripRect = Rect{0, 0, 800, 52};
  Rect content{0, 52, 800, 548};
  std::map<Button, bool> enabled{{Button::close, true}, {Button::minimize, true}, {Button::zoom, true}};

  std::vector<std::string> calls;
  std::map<std::uint64_t, EventFilter> filters;
  std::optional<BandPaint> band;
  std::optional<std::chrono::milliseconds> shownWith;
  std::optional<std::chrono::milliseconds> hiddenWith;

  bool hasToolbar() const override { return toolbar; }
  double windowHeight() const override { return height; }
  std::optional<Rect> strip() const override { return stripRect; }
  Rect contentArea() const override { return content; }
  std::vector<Button> buttons() const override {
    std::vector<Button> present;
    for (const auto& [button, on] : enabled) present.push_back(button);
    return present;
  }
  bool isEnabled(Button button) const override { return enabled.at(button); }
  void setEnabled(Button button, bool on) override {
    enabled[button] = on;
    calls.push_back(std::string(on ? "enable " : "disable ") + name(button));
  }
  std::uint64_t addEventFilter(EventFilter filter) override {
    filters.emplace(++lastToken, std::move(filter));
    calls.push_back("filter");
    return lastToken;
  }
  void removeEventFilter(std::uint64_t token) override {
    filters.erase(token);
    calls.push_back("unfilter");
  }
  void showBand(const BandPaint& paint, std::chrono::milliseconds fade) override {
    band = paint;
    shownWith = fade;
    calls.push_back("show band");
  }
  void repaintBand(const BandPaint& paint) override {
    band = paint;
    calls.push_back("repaint band");
  }
  void hideBand(std::chrono::milliseconds fade) override {
    band.reset();
    hiddenWith = fade;
    calls.push_back("hide band");
  }

  // Whether the window itself would see `event` (no filter swallows it).
  bool windowSees(const Event& event) const {
    for (const auto& [token, filter] : filters) {
      if (filter(event)) return false;
    }
    return true;
  }

 private:
  static const char* name(Button button) {
    switch (button) {
      case Button::close: return "close";
      case Button::minimize: return "minimize";
      case Button::zoom: return "zoom";
    }
    return "?";
  }
  std::uint64_t lastToken = 0;
};

}  // namespace orvin2::notificationtest
