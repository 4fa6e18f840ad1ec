// HostTitleStrip: the HostTitlebar over a header strip the host draws in the panel's own window
// with Qt Quick (the plug-in host's `HostTitleStrip` item, its buttons `HostTitleStripClose`,
// `HostTitleStripMinimize` and `HostTitleStripZoom`, and its controls row
// `HostTitleStripControls`). It finds them by name, filters the window's input ahead of the window,
// turns the buttons' `enabled` off and on, and lays the band as an item over the strip, above
// everything in it. GUI thread, as the window.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdint>
#include <map>

#include "Orvin2PanelUI/Screens/Notifications/TitlebarVeil.h"
#include "Orvin2PanelUI/Screens/Notifications/TitlebarVeilProbe.h"

class QPropertyAnimation;

namespace orvin2 {

class HostTitleStrip final : public QObject, public HostTitlebar {
  Q_OBJECT

 public:
  // `strip` is the host's strip item in `window`.
  HostTitleStrip(QQuickWindow& window, QQuickItem& strip);
  ~HostTitleStrip() override;

  // The strip of a window whose host drew one, kept with the window; none otherwise.
  static HostTitlebar* of(QWindow* window);
  // The lookup the panel hands the veil.
  static TitlebarVeilProbe::HostTitlebars lookup() { return &HostTitleStrip::of; }

  bool hasToolbar() const override;
  double windowHeight() const override;
  std::optional<Rect> strip() const override;
  Rect contentArea() const override;
  std::vector<Button> buttons() const override;
  bool isEnabled(Button button) const override;
  void setEnabled(Button button, bool enabled) override;
  std::uint64_t addEventFilter(EventFilter filter) override;
  void removeEventFilter(std::uint64_t token) override;
  void showBand(const BandPaint& paint, std::chrono::milliseconds fade) override;
  void repaintBand(const BandPaint& paint) override;
  void hideBand(std::chrono::milliseconds fade) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QQuickItem* button(Button button) const;
  void fadeBand(double to, std::chrono::milliseconds fade, bool thenRemove);

  QQuickWindow& window_;
  QPointer<QQuickItem> strip_;
  // Always the strip's band item.
  QPointer<QQuickItem> band_;
  QPointer<QPropertyAnimation> fading_;
  std::map<std::uint64_t, EventFilter> filters_;
  std::uint64_t nextToken_ = 1;
  QPointF lastPointer_;
};

}  // namespace orvin2
