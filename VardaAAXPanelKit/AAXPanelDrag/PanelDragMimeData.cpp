/*
 * Advertises one format and calls the payload maker inside retrieveData(), so each read runs it
 * again on the stored clip.
 */
#include "VardaAAXPanelKit/AAXPanelDrag/PanelDragMimeData.h"

#include <QByteArray>

namespace varda::panelkit {

PanelDragMimeData::PanelDragMimeData(PanelDragClip clip, MakePayload makePayload)
    : clip_(std::move(clip)), makePayload_(std::move(makePayload)) {}

QStringList PanelDragMimeData::formats() const { return {QString::fromLatin1(kPanelDragMimeType)}; }

bool PanelDragMimeData::hasFormat(const QString& mimeType) const {
  return mimeType == QLatin1String(kPanelDragMimeType);
}

QVariant PanelDragMimeData::retrieveData(const QString& mimeType, QMetaType) const {
  if (!hasFormat(mimeType) || !makePayload_) return {};
  const std::optional<std::string> payload = makePayload_(clip_);
  if (!payload) return {};
  // The explicit size keeps any zero bytes, and the bytes are copied because the payload string
  // ends with this call.
  return QByteArray(payload->data(), static_cast<qsizetype>(payload->size()));
}

}  // namespace varda::panelkit
