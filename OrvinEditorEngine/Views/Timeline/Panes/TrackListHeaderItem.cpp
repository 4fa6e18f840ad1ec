/*
 * Keeps the header's counts, flags and callbacks in one Content value, derives the titles from it,
 * and signals each change through contentChanged, which makes QML read all the bound properties
 * again.
 */
#include "OrvinEditorEngine/Views/Timeline/Panes/TrackListHeaderItem.h"

namespace orvin::editor {

void TrackListHeaderItem::setContent(Content content) {
  // Replaces counts and callbacks together, and signals even for equal content, since
  // std::function members cannot be compared.
  content_ = std::move(content);
  emit contentChanged();
}

void TrackListHeaderItem::setDark(bool dark) {
  if (dark == dark_) return;
  dark_ = dark;
  emit contentChanged();
}

QString TrackListHeaderItem::accessibleTitle() const {
  if (content_.trackCount == 1) return QStringLiteral("Track list, 1 track");
  return QStringLiteral("Track list, %1 tracks").arg(content_.trackCount);
}

QString TrackListHeaderItem::removeTitle() const {
  // Zero selected tracks also give the singular.
  return content_.selectedTrackCount > 1 ? QStringLiteral("Remove Selected Tracks")
                                         : QStringLiteral("Remove Selected Track");
}

void TrackListHeaderItem::addTrack() {
  if (content_.onAddTrack) content_.onAddTrack();
}
void TrackListHeaderItem::removeSelectedTracks() {
  // Checked here as well, so a call without a selection does nothing.
  if (canRemove() && content_.onRemoveSelectedTracks) content_.onRemoveSelectedTracks();
}
void TrackListHeaderItem::clearAllMutes() {
  if (content_.hasAnyMute && content_.onClearAllMutes) content_.onClearAllMutes();
}
void TrackListHeaderItem::clearAllSolos() {
  if (content_.hasAnySolo && content_.onClearAllSolos) content_.onClearAllSolos();
}

}  // namespace orvin::editor
