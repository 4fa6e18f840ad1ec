// ProToolsExportSessionViewModel: mix-source and printability warnings, and why Print is disabled.
#include "Orvin2PanelUI/Screens/Export/ProToolsExportSessionViewModel.h"

namespace orvin2 {

// Gathers one snapshot of the model's state for the free warning functions, so all the queries
// below judge from the same fields. With withPrints false, inputs.prints keeps its default value.
WarningInputs ProToolsExportSessionViewModel::warningInputs(bool withPrints) const {
  WarningInputs inputs;
  if (withPrints) inputs.prints = prints_;
  inputs.selected = selectedPrintIDs_;
  inputs.routes = routes_;
  inputs.routesLoading = routesLoading_;
  inputs.mode = categorySourceMode();
  // These names are lower-cased by sessionRowNames, unlike the exact names held in the draft's
  // picks.
  inputs.sessionRows = sessionRowNames();
  inputs.defaultSource = settings_.mixSource;
  inputs.isUserChosen = mixSource_.isUserChosen;
  inputs.fallback = mixSource_.fallback;
  inputs.hasFormats = !settings_.formats.empty();
  inputs.sessionChangeNotice = sessionChangeNotice();
  inputs.readingSession = isReadingSession();
  return inputs;
}

// The print under question is passed on its own, so the list of prints is left out of the inputs.
// The orvin2:: qualifier is needed because the member's own name hides the free function.
std::optional<std::string> ProToolsExportSessionViewModel::printabilityWarning(const Print& print) const {
  return orvin2::printabilityWarning(print, warningInputs(false));
}

std::optional<std::string> ProToolsExportSessionViewModel::mixSourceWarning(const Print& print) const {
  return orvin2::mixSourceWarning(print, warningInputs(false));
}

std::optional<std::string> ProToolsExportSessionViewModel::projectMixSourceWarning() const {
  return orvin2::projectMixSourceWarning(warningInputs());
}

std::vector<std::string> ProToolsExportSessionViewModel::mixSourceWarnings() const {
  return orvin2::mixSourceWarnings(warningInputs());
}

// Takes the inputs without an explicit argument, as the other project-wide queries do, whereas the
// two single-print queries ask for no prints.
std::optional<std::string> ProToolsExportSessionViewModel::printDisabledReason() const {
  return orvin2::printDisabledReason(warningInputs());
}

}  // namespace orvin2
