// PluginHostDropWindow: a window holding one of the stand-in's drop targets, and the events a drag
// over it delivers. The offscreen platform carries no real drag, so tests deliver them directly.
#pragma once

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QQuickWindow>

#include <sstream>
#include <string>

#include "StandIns/PluginHost/PluginHostDropTarget.h"

namespace testsupport {

class PluginHostDropWindow {
 public:
  PluginHostDropWindow() {
    window_.resize(200, 200);
    target_ = new standin::PluginHostDropTarget(output_, window_.contentItem());
    target_->setSize(QSizeF(200, 200));
    window_.show();
  }

  // Enters, moves over and drops at the window's middle; whether the target took the drop.
  bool Drop(QMimeData& data) {
    const QPointF middle(100, 100);
    QDragEnterEvent enter(middle.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window_, &enter);
    QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window_, &drop);
    return drop.isAccepted();
  }

  std::string Output() const { return output_.str(); }

 private:
  std::ostringstream output_;
  QQuickWindow window_;
  standin::PluginHostDropTarget* target_ = nullptr;
};

}  // namespace testsupport
