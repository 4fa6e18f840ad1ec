/*
 * An item that veils the title strip of the window it enters. itemChange notices the window and
 * hands it to arrive, which looks up the strip, installs a TitlebarVeil and ties it to the
 * window's size changes. The veil then lasts until the probe is destroyed.
 */
#include "Orvin2PanelUI/Screens/Notifications/TitlebarVeilProbe.h"

#include "Orvin2PanelUI/Screens/Notifications/HostTitleStrip.h"

#include <QColor>
#include <QQuickWindow>

#include <utility>

namespace orvin2 {

namespace {

// Returned by reference so that setHostTitlebars can replace the lookup for the whole process;
// veils already made are unaffected.
TitlebarVeilProbe::HostTitlebars& hostTitlebars() {
  // A host that draws its header strip in the panel's own window (the plug-in host's) is found there.
  static TitlebarVeilProbe::HostTitlebars lookup = HostTitleStrip::lookup();
  return lookup;
}

}  // namespace

TitlebarVeilProbe::TitlebarVeilProbe(QQuickItem* parent) : QQuickItem(parent) {}

TitlebarVeilProbe::~TitlebarVeilProbe() {
  // The resize handlers dereference veil_, so they are cut off before it is reset.
  disconnect(widthWatch_);
  disconnect(heightWatch_);
  veil_.reset();
}

void TitlebarVeilProbe::setHostTitlebars(HostTitlebars lookup) { hostTitlebars() = std::move(lookup); }

QVariantList TitlebarVeilProbe::backdrop() const {
  QVariantList colors;
  for (const HostTitlebar::Color& color : TitlebarVeil::popupBackdrop()) {
    colors.append(QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                                   static_cast<float>(color.blue), static_cast<float>(color.alpha)));
  }
  return colors;
}

void TitlebarVeilProbe::setReduceMotion(bool value) {
  if (reduceMotion_ == value) return;
  // Read when the veil is made; a later change does not reach an existing veil.
  reduceMotion_ = value;
  emit reduceMotionChanged();
}

void TitlebarVeilProbe::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  // Leaving a scene reports a null window and is ignored, so the veil stays.
  if (change == ItemSceneChange && value.window != nullptr) arrive(value.window);
}

void TitlebarVeilProbe::arrive(QQuickWindow* window) {
  // One veil per probe, whatever window it later moves to.
  if (veil_) return;
  // An empty lookup counts as no strip. veil_ then stays unset, and a later window is tried
  // afresh.
  HostTitlebar* strip = hostTitlebars() ? hostTitlebars()(window) : nullptr;
  if (strip == nullptr) return;
  veil_ = std::make_unique<TitlebarVeil>(TitlebarVeil::popupBackdrop(), reduceMotion_);
  veil_->install(*strip);
  if (!veil_->isInstalled()) return;
  const auto resized = [this] { veil_->windowResized(); };
  widthWatch_ = connect(window, &QWindow::widthChanged, this, resized);
  heightWatch_ = connect(window, &QWindow::heightChanged, this, resized);
  emit veilingChanged();
}

}  // namespace orvin2
