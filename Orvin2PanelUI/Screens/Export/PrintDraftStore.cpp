/*
 * Writes to the print draft funnel through update(), which edits a copy, and replace(), which
 * stores the copy and emits draftChanged() when a field differs. The setters here are small edits
 * passed to update(), so one setter call gives at most one signal.
 */
#include "Orvin2PanelUI/Screens/Export/PrintDraftStore.h"

namespace orvin2 {

QStringList PrintDraft::qmlTrackNames() const {
  QStringList names;
  for (const auto& track : trackNames) names.push_back(QString::fromStdString(track));
  return names;
}

QStringList PrintDraft::qmlCategoryIDs() const {
  QStringList ids;
  for (const auto& id : categoryIDs) ids.push_back(QString::fromStdString(id));
  return ids;
}

void PrintDraftStore::replace(const PrintDraftFields& fields) {
  // Comparing as the base fields makes an equal write silent, so views that write back what they
  // were just told cause no further round.
  if (static_cast<const PrintDraftFields&>(draft_) == fields) return;
  draft_ = PrintDraft(fields);
  emit draftChanged();
}

void PrintDraftStore::update(const std::function<void(PrintDraftFields&)>& change) {
  PrintDraftFields fields = draft_;
  // `change` must not write to the store itself: `fields` was copied earlier and would overwrite
  // that write.
  change(fields);
  replace(fields);
}

void PrintDraftStore::setName(const QString& name) {
  update([&](PrintDraftFields& d) { d.name = name.toStdString(); });
}

void PrintDraftStore::setLayout(int layout) {
  if (layout < 0 || layout > static_cast<int>(PrintLayout::individualMono)) return;
  update([&](PrintDraftFields& d) { d.layout = static_cast<PrintLayout>(layout); });
}

void PrintDraftStore::setMute(bool mute) {
  update([&](PrintDraftFields& d) {
    d.mode = mute ? Mode::mute : Mode::solo;
    // Solo keeps the layout as it is; an individual layout that mute replaced does not come back.
    if (!mute) return;
    if (d.layout == PrintLayout::individualInterleaved) d.layout = PrintLayout::interleaved;
    if (d.layout == PrintLayout::individualMono) d.layout = PrintLayout::mono;
  });
}

void PrintDraftStore::setAddToFavorites(bool favorite) {
  update([&](PrintDraftFields& d) { d.addToFavorites = favorite; });
}

void PrintDraftStore::setWholeMix(bool wholeMix) {
  update([&](PrintDraftFields& d) { d.isWholeMix = wholeMix; });
}

void PrintDraftStore::setTimeRange(const QString& start, const QString& stop) {
  update([&](PrintDraftFields& d) { d.range = RangeChoice::time(start.toStdString(), stop.toStdString()); });
}

void PrintDraftStore::setNoRange() {
  update([&](PrintDraftFields& d) { d.range = RangeChoice::none(); });
}

}  // namespace orvin2
