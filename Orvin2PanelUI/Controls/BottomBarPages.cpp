/*
 * Works out the bar's page, labels and button behaviour from its values, with most answers resting
 * on current and isOnLastPage.
 */
#include "Orvin2PanelUI/Controls/BottomBarPages.h"

#include <algorithm>

namespace orvin2 {

// Only the caller's page is clamped: with 3 pages, a currentPage of 7 reads as 2.
std::uint32_t BottomBarPages::current() const {
  return currentPage ? std::min(*currentPage, lastPage()) : indicatorPage;
}

std::string BottomBarPages::trailingLabel() const {
  if (!isOnLastPage()) return pageActionLabel.value_or(kNext);
  return finalActionLabel.value_or(kNext);
}

bool BottomBarPages::isTrailingDisabled() const {
  if (!isOnLastPage()) return isPageActionDisabled.value_or(false);
  // The final disabled flag counts only together with a final label.
  return finalActionLabel.has_value() && isFinalActionDisabled;
}

BottomBarPages::Next BottomBarPages::next() const {
  if (isOnLastPage()) {
    if (finalActionLabel && hasFinalAction) return {true, current()};
    // Without both a final label and a final action, Next on the last page reports the same page
    // again.
    return {false, current()};
  }
  return {false, current() + 1};
}

BottomBarPages::BackButton BottomBarPages::backButton() const {
  if (!showsNavigationButton) return BackButton::hidden;
  if (hasExitBack) return BackButton::exitsFlow;
  return current() > 0 ? BackButton::previousPage : BackButton::hidden;
}

std::string BottomBarPages::stepDescription() const {
  // Widened to 64 bits before adding 1, so the largest page number cannot wrap to 0.
  return "Step " + std::to_string(std::uint64_t{current()} + 1) + " of " + std::to_string(maxPages);
}

double BottomBarPages::combinedHeight(const std::vector<double>& reports) {
  double combined = 0;
  for (double report : reports) combined = std::max(combined, report);
  return combined;
}

}  // namespace orvin2
