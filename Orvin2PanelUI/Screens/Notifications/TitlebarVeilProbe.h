// TitlebarVeilProbe: the title-bar veil's place in the notification pop-up. The overlay carries one
// over its whole area; once it is in a window, the probe asks the host for that window's title-bar
// strip (HostTitlebar) and veils it with the pop-up's backdrop until the overlay goes away. A host
// whose strip is a Qt Quick item in the panel's own window is found by name (HostTitleStrip); a host
// with a strip of another kind hands the panel its lookup (setHostTitlebars); a window without a
// strip gets nothing, and the probe does nothing.
// GUI thread, as every view.
#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

#include "Orvin2PanelUI/Screens/Notifications/TitlebarVeil.h"

class QWindow;

namespace orvin2 {

class TitlebarVeilProbe : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // Read once, when the veil is laid: later changes are not applied.
  Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
  Q_PROPERTY(bool veiling READ veiling NOTIFY veilingChanged)
  // The pop-up's backdrop, centre first, which the band continues: the overlay paints with it.
  Q_PROPERTY(QVariantList backdrop READ backdrop CONSTANT)

 public:
  // The host's title-bar strip of a window, or none. The strip must outlive every veil on it.
  using HostTitlebars = std::function<HostTitlebar*(QWindow* window)>;

  explicit TitlebarVeilProbe(QQuickItem* parent = nullptr);
  ~TitlebarVeilProbe() override;

  // Set by the host before its panels show; an empty lookup: no window has a strip to veil. Until
  // set, HostTitleStrip::lookup().
  static void setHostTitlebars(HostTitlebars lookup);

  bool reduceMotion() const { return reduceMotion_; }
  void setReduceMotion(bool value);
  bool veiling() const { return veil_ && veil_->isInstalled(); }
  QVariantList backdrop() const;

 signals:
  void reduceMotionChanged();
  void veilingChanged();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  void arrive(QQuickWindow* window);

  bool reduceMotion_ = false;
  std::unique_ptr<TitlebarVeil> veil_;
  QMetaObject::Connection widthWatch_;
  QMetaObject::Connection heightWatch_;
};

}  // namespace orvin2
