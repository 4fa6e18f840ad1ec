// SearchOutputsWindow: the workstation's "Search Outputs" window, opened from the output pop-up's
// menu. A dialog (the key window) holding a focused "AXTextField" and a list of one entry per
// output path and bus of the session, titled "<name> (Output)" or "<name> (Bus)", in I/O Setup
// order, filtered as the user types (case-insensitive containment). No other element of it carries
// " (" in its title, so the entries are exactly what a search for that text finds.
//
// A click on an entry highlights it; Return or keypad Enter applies the highlighted entry (the
// first listed one when none is) and closes the window; Escape or the close button close it without
// change. Applying routes the track whose pop-up opened the menu and, when the menu was opened
// with Shift+Option and that track is selected, every selected track. Switches leave entries out,
// make a route refused, or apply to the clicked track only (UiSwitches).
//
// Not thread-safe: see UiWindow.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "StandIns/ProTools/UI/TextFieldState.h"
#include "StandIns/ProTools/UI/UiWindow.h"

namespace standin::ui {

class SearchOutputsWindow final : public UiWindow {
 public:
  static constexpr std::string_view kTitle = "Search Outputs";
  static constexpr Frame kFrame{540, 220, 360, 360};
  static constexpr double kEntryHeight = 18;

  struct Entry {
    std::string route;
    std::string title;  // "<route> (Output)" or "<route> (Bus)"
  };

  SearchOutputsWindow(std::string trackId, bool toSelected);

  std::string title(const UiModel&) const override { return std::string(kTitle); }
  std::optional<std::string> subrole() const override { return "AXDialog"; }
  Frame frame() const override { return kFrame; }
  bool isModal() const override { return true; }

  std::optional<std::string> focusedControl() const override;
  std::optional<std::string> key(UiModel& model, const KeyPress& press) override;

  // The entries shown now.
  std::vector<Entry> entries(UiModel& model) const;
  const TextFieldState& field() const { return field_; }

 protected:
  void buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel& model) override;

 private:
  std::string apply(UiModel& model, const std::string& how);

  std::string trackId_;
  bool toSelected_ = false;
  TextFieldState field_;
  // The route of the highlighted entry.
  std::optional<std::string> highlighted_;
};

}  // namespace standin::ui
