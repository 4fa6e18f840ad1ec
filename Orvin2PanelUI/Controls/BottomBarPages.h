// BottomBarPages: the page rules of the bottom navigation bar of the step-by-step screens: which
// page it shows, whether that is the last one, what its primary button reads and does, where Back
// goes, whether the back and secondary buttons show and whether the back button takes Escape.
//
// The bar either keeps its own page (`indicatorPage`, moved only by Next and Back) or shows the
// page its caller owns (`currentPage`, clamped to the last page); every move is still stored in
// its own page and reported to the caller, who moves `currentPage` from that report. Pure rules over
// the bar's values; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvin2 {

struct BottomBarPages {
  std::uint32_t maxPages = 0;
  std::optional<std::uint32_t> currentPage;  // the caller's page, when it owns one
  std::uint32_t indicatorPage = 0;           // the bar's own page
  std::optional<std::string> finalActionLabel;
  bool hasFinalAction = false;
  bool isFinalActionDisabled = false;
  // What the caller's label and disabled functions give for the current page (absent when the
  // function is not given or gives nothing).
  std::optional<std::string> pageActionLabel;
  std::optional<bool> isPageActionDisabled;
  bool showsNavigationButton = false;
  bool hasExitBack = false;
  std::optional<std::string> secondaryActionLabel;
  bool hasSecondaryAction = false;
  bool escapeAsksHome = false;

  static constexpr const char* kNext = "Next";

  std::uint32_t lastPage() const { return maxPages == 0 ? 0 : maxPages - 1; }
  std::uint32_t current() const;
  bool isOnLastPage() const { return std::uint64_t{current()} + 1 >= maxPages; }

  std::string trailingLabel() const;
  bool isTrailingDisabled() const;

  // What Next does: run the final action (and nothing else), or move to `page` and report it.
  struct Next {
    bool runsFinalAction = false;
    std::uint32_t page = 0;
  };
  Next next() const;
  // The page Back moves to and reports.
  std::uint32_t back() const { return current() == 0 ? 0 : current() - 1; }

  enum class BackButton { hidden, exitsFlow, previousPage };
  BackButton backButton() const;
  // Whether the back button (when shown) answers Escape: not while the screen takes Escape itself.
  bool backTakesEscape() const { return backButton() != BackButton::hidden && !escapeAsksHome; }
  bool showsSecondaryAction() const {
    return isOnLastPage() && secondaryActionLabel.has_value() && hasSecondaryAction;
  }
  // The spoken step of the indicator: "Step 2 of 3".
  std::string stepDescription() const;

  // The combined measured bar heights a screen reads: the largest report, 0 with none.
  static double combinedHeight(const std::vector<double>& reports);
};

}  // namespace orvin2
