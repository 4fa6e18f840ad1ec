// ProToolsImportSessionViewModel: where the import lands (always the session open in Pro Tools)
// and the open session's tracks as template-track rows.
#include "Orvin2PanelUI/Screens/Import/ProToolsImportSessionViewModel.h"

namespace orvin2 {

// Has just two outcomes, so an empty result means that no session is open, and makeImportPayload
// uses it to refuse a plain import.
std::optional<ImportDestination> ProToolsImportSessionViewModel::destination(bool hasCurrentSession) const {
  if (!hasCurrentSession) return std::nullopt;
  return ImportDestination(ImportDestination::CurrentSession{});
}

std::string ProToolsImportSessionViewModel::destinationSummary(bool hasCurrentSession) const {
  return destination(hasCurrentSession) ? "into the session open in Pro Tools" : "into Pro Tools";
}

QString ProToolsImportSessionViewModel::destinationSummaryText(bool hasCurrentSession) const {
  return QString::fromStdString(destinationSummary(hasCurrentSession));
}

// Rows keep the anchors' order but can be fewer than the anchors, so a row's index must not be
// used to look up sessionPlacementAnchors_.
std::vector<ProToolsTemplateContent::TemplateTrack> ProToolsImportSessionViewModel::openSessionRows() const {
  using varda::protools::TrackType;
  std::vector<ProToolsTemplateContent::TemplateTrack> rows;
  for (const auto& anchor : sessionPlacementAnchors_) {
    ProToolsTemplateContent::TemplateTrack row;
    row.name = anchor.name;
    row.colorArgb = 0;
    switch (anchor.kind) {
      case TrackType::audio: row.kind = TemplateTrackKind::audio; break;
      case TrackType::aux: row.kind = TemplateTrackKind::aux; break;
      case TrackType::vca: row.kind = TemplateTrackKind::vca; break;
      // Here continue acts on the for loop, not the switch, so a track of another kind skips the
      // push_back and leaves no half-filled row behind.
      default: continue;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace orvin2
