// PanelUndockGrower: an invisible item behind the root view's content that grows, once, a window the
// panel fills on its own (PanelUndockGrowth has the rule). It decides whenever it enters a window
// and whenever its size or its window's size changes.
//
// The windows already grown are kept for the whole process (forgotten only when a window is
// destroyed, so a new window never inherits an old one's place), so the user's later resizing and
// further panels in the same window leave a grown window alone. GUI thread.
#pragma once

#include <QMetaObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace orvin2 {

class PanelUndockGrower : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit PanelUndockGrower(QQuickItem* parent = nullptr);
  ~PanelUndockGrower() override;

  // Whether `window` was grown by a panel of this process.
  static bool wasGrown(const QWindow* window);

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  void watch(QQuickWindow* window);
  void growIfUndocked();

  QMetaObject::Connection windowWidth_;
  QMetaObject::Connection windowHeight_;
};

}  // namespace orvin2
