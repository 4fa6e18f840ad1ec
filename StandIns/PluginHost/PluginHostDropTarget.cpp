/*
 * Accepts a drag when it offers the panel's MIME type and allows copying, and ignores it
 * otherwise. Enter, move and drop all pass through AcceptAsCopy, so the three answer alike. A drop
 * then reads the payload, and DropPayloadLine turns it into the text that Print writes and keeps.
 */
#include "StandIns/PluginHost/PluginHostDropTarget.h"

#include <QByteArray>
#include <QDropEvent>
#include <QMimeData>

#include <exception>

#include "StandIns/PluginHost/DropPayloadText.h"
#include "VardaAAXPanelKit/AAXPanelBoundary/AAXPanelBoundary.h"

namespace standin {

namespace {

bool OffersDawProject(const QMimeData* data) {
  return data != nullptr && data->hasFormat(QString::fromLatin1(AAXPANEL_DRAG_MIME_TYPE));
}

void AcceptAsCopy(QDropEvent* event) {
  if (!OffersDawProject(event->mimeData()) || !(event->possibleActions() & Qt::CopyAction)) {
    event->ignore();
    return;
  }
  // Overrides the proposed action: a drag that proposes a move but permits a copy is taken as a
  // copy.
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

}  // namespace

PluginHostDropTarget::PluginHostDropTarget(std::ostream& output, QQuickItem* parent)
    : QQuickItem(parent), output_(output) {
  setFlag(QQuickItem::ItemAcceptsDrops, true);
}

void PluginHostDropTarget::dragEnterEvent(QDragEnterEvent* event) { AcceptAsCopy(event); }

void PluginHostDropTarget::dragMoveEvent(QDragMoveEvent* event) { AcceptAsCopy(event); }

void PluginHostDropTarget::dropEvent(QDropEvent* event) {
  AcceptAsCopy(event);
  if (!event->isAccepted()) return;
  const QByteArray payload = event->mimeData()->data(QString::fromLatin1(AAXPANEL_DRAG_MIME_TYPE));
  if (payload.isEmpty()) {
    Print("drop refused: the drag gave no data for " + std::string(AAXPANEL_DRAG_MIME_TYPE));
    return;
  }
  // An exception from DropPayloadLine ends here as a refusal line, since Qt does not support
  // exceptions passing through its event loop.
  try {
    Print("drop " + DropPayloadLine(std::string_view(payload.constData(), static_cast<std::size_t>(payload.size()))));
  } catch (const std::exception& error) {
    Print(std::string("drop refused: ") + error.what());
  }
}

void PluginHostDropTarget::Print(std::string line) {
  output_ << line << std::endl;
  lastLine_ = std::move(line);
}

}  // namespace standin
