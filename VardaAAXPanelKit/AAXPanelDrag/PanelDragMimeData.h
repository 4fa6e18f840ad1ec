// PanelDragMimeData: the data of a clip dragged out of the panel. It offers exactly one type, the
// host's "com.avid.custom-aax.dawproject", and makes the payload only when a drop target asks for
// it, anew at every request (the plug-in builds it from the clip, which may take a moment, and
// nothing is made for a drag that is never dropped). No file URL or text is offered.
//
// Main thread only, like every drag-and-drop object of Qt.
#pragma once

#include <QMimeData>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <string>

#include "VardaAAXPanelKit/AAXPanel/PanelDragClip.h"

namespace varda::panelkit {

// The host's type for a dragged clip.
inline constexpr const char* kPanelDragMimeType = "com.avid.custom-aax.dawproject";

class PanelDragMimeData : public QMimeData {
 public:
  // Builds the host payload of a clip, or none when it cannot.
  using MakePayload = std::function<std::optional<std::string>(const PanelDragClip&)>;

  // `clip` has passed its drag-time check.
  PanelDragMimeData(PanelDragClip clip, MakePayload makePayload);

  const PanelDragClip& clip() const { return clip_; }

  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;

 protected:
  // The payload's UTF-8 bytes for the host's type; nothing for any other type or when the payload
  // cannot be made.
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  PanelDragClip clip_;
  MakePayload makePayload_;
};

}  // namespace varda::panelkit
