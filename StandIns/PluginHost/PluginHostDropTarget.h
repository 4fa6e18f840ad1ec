// PluginHostDropTarget: the stand-in's place to drop a clip dragged out of the panel, as a track of
// the host would take it. It accepts only drags that offer the host's type
// "com.avid.custom-aax.dawproject" (copy action), reads that type's payload when the clip is dropped
// and prints "drop " and the clip's line (DropPayloadText) to its output; a drop whose data cannot
// be read prints "drop refused: " and the reason instead. The host window places it; tests deliver
// drag and drop events to it directly.
//
// Main thread only.
#pragma once

#include <QQuickItem>

#include <ostream>
#include <string>

namespace standin {

class PluginHostDropTarget : public QQuickItem {
 public:
  explicit PluginHostDropTarget(std::ostream& output, QQuickItem* parent = nullptr);

  // The last line printed, or empty.
  const std::string& lastLine() const { return lastLine_; }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void Print(std::string line);

  std::ostream& output_;
  std::string lastLine_;
};

}  // namespace standin
