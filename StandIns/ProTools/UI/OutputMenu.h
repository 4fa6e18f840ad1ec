// OutputMenu: the menu a track strip's output pop-up opens (a click on it, Shift+Option-click for
// the apply-to-all-selected mode, or AXPress).
//
// Items, top to bottom: "no output", "Search Outputs", then the submenus "interface" (the session's
// output paths) and "bus" (its buses). It opens with its first item highlighted; Up and Down move
// the highlight and stop at the ends; Return or keypad Enter choose the highlighted item; Escape
// closes it; every item also takes AXPress and a click. Choosing "Search Outputs" closes the menu
// and opens the "Search Outputs" window after its delay; choosing a path routes the track (and,
// in the Shift+Option mode while the track is selected, every selected track).
//
// By default it is published as an application child of role "AXMenu", outside AXWindows; a
// switch makes it an untitled "AXDialog" window holding the menu, whose frame contains the click
// point. It takes the keys before the key window (an open pop-up menu). Not thread-safe: see
// UiWindow.
#pragma once

#include <string>
#include <vector>

#include "StandIns/ProTools/UI/UiWindow.h"

namespace standin::ui {

class OutputMenu final : public UiWindow {
 public:
  static constexpr std::string_view kSearchOutputs = "Search Outputs";
  static constexpr std::string_view kNoOutput = "no output";
  static constexpr double kItemHeight = 18;
  static constexpr double kWidth = 200;

  // Opens the menu of the output pop-up of the track `trackId`, clicked at `point` (`toSelected`:
  // Shift+Option), unless the switches keep it shut; closes any other open output menu first.
  // What happened, for the input log.
  static std::string open(UiModel& model, const std::string& trackId, platform::ax::Point point, bool toSelected);

  OutputMenu(std::string trackId, platform::ax::Point point, bool toSelected, bool asWindow);

  std::string title(const UiModel&) const override { return {}; }
  std::string role() const override { return asWindow_ ? "AXWindow" : "AXMenu"; }
  std::optional<std::string> subrole() const override;
  Frame frame() const override;
  bool isPopUpMenu() const override { return true; }
  bool hasCloseButton() const override { return false; }
  bool listedInWindows() const override { return asWindow_; }

  std::optional<std::string> key(UiModel& model, const KeyPress& press) override;

  std::size_t highlighted() const { return highlighted_; }

 protected:
  void buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel& model) override;

 private:
  // The top-level items.
  static const std::vector<std::string>& items();
  // Chooses the top-level item at `index`; what it did.
  std::string choose(UiModel& model, std::size_t index);

  std::string trackId_;
  platform::ax::Point point_;
  bool toSelected_ = false;
  bool asWindow_ = false;
  std::size_t highlighted_ = 0;
};

// Routes the track `trackId` to `route` as a choice in the output menu or "Search Outputs" does
// (the refusal switch, the clicked-only switch, the journal); what it did.
std::string chooseRoute(UiModel& model, const std::string& trackId, const std::string& route, bool toSelected);

}  // namespace standin::ui
