// HoverProbe: whether the pointer rests over `target`, whether or not the target is enabled. Qt Quick
// hands a disabled item no hover, yet a disabled toolbar button's help is what says why it is
// disabled; the controls bind their tooltips to a probe instead of a HoverHandler for that reason.
// It watches the pointer's moves in the target's window (an event filter, so it costs nothing while
// the pointer stays still) and counts a hidden target as not hovered. GUI thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

namespace orvin2 {

class HoverProbe : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
  Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged)

 public:
  explicit HoverProbe(QObject* parent = nullptr);
  ~HoverProbe() override;

  QQuickItem* target() const { return target_; }
  void setTarget(QQuickItem* target);
  bool hovered() const { return hovered_; }

 signals:
  void targetChanged();
  void hoveredChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watch(QQuickWindow* window);
  void setHovered(bool hovered);

  QPointer<QQuickItem> target_;
  QPointer<QQuickWindow> window_;
  bool hovered_ = false;
};

}  // namespace orvin2
