/*
 * Puts the pop-up's dimming on a host window's title strip and takes it off again. install checks
 * the window, shows the band, disables buttons and adds an event filter; remove undoes this and
 * also runs from the destructor. window_ is set just between the two, and the resize handler and
 * the filter do nothing while it is null.
 */
#include "Orvin2PanelUI/Screens/Notifications/TitlebarVeil.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvin2 {

std::vector<HostTitlebar::Color> TitlebarVeil::popupBackdrop() {
  return {HostTitlebar::Color{0, 0, 0, 0.38}, HostTitlebar::Color{0, 0, 0, 0.72}};
}

TitlebarVeil::TitlebarVeil(std::vector<HostTitlebar::Color> colors, bool reduceMotion)
    : colors_(std::move(colors)), reduceMotion_(reduceMotion) {}

TitlebarVeil::~TitlebarVeil() { remove(); }

bool TitlebarVeil::isTitlebarStrip(const HostTitlebar::Rect& strip, double windowHeight) {
  // Strictly less than a third: in a window 900 high a strip of 299 passes and one of 300 does
  // not.
  return strip.height > 0 && windowHeight / 3 > strip.height;
}

HostTitlebar::BandPaint TitlebarVeil::bandPaint(const HostTitlebar::Rect& strip, const HostTitlebar::Rect& content,
                                                const std::vector<HostTitlebar::Color>& colors) {
  HostTitlebar::BandPaint paint;
  // Window coordinates become the band's by taking off the strip's origin. With the strip at 0, 0
  // and content of 800 by 600 at 0, 50, the centre is 400, 350 and the radius 500.
  paint.centre = {content.x + content.width / 2 - strip.x, content.y + content.height / 2 - strip.y};
  paint.radius = std::max(1.0, std::hypot(content.width, content.height) / 2);
  paint.stops = colors;
  return paint;
}

void TitlebarVeil::install(HostTitlebar& window) {
  if (arrived_) return;
  if (!window.hasToolbar()) return;
  const std::optional<HostTitlebar::Rect> strip = window.strip();
  if (!strip || !isTitlebarStrip(*strip, window.windowHeight())) return;
  // Set only once the checks have passed, so a refused window leaves a later install possible.
  // remove does not reset it.
  arrived_ = true;
  window_ = &window;
  window.showBand(bandPaint(*strip, window.contentArea(), colors_), fade());
  for (const HostTitlebar::Button button : window.buttons()) {
    // A button the host had already disabled is not recorded, so remove does not enable it.
    if (!window.isEnabled(button)) continue;
    disabled_.push_back(button);
    window.setEnabled(button, false);
  }
  // The filter captures this, so it has to be gone before the veil is; the destructor sees to
  // that.
  filter_ = window.addEventFilter([this](const HostTitlebar::Event& event) { return hidesFromWindow(event); });
}

bool TitlebarVeil::hidesFromWindow(const HostTitlebar::Event& event) const {
  if (window_ == nullptr || !event.ofThisWindow || event.kind == HostTitlebar::EventKind::other) return false;
  const std::optional<HostTitlebar::Rect> strip = window_->strip();
  return strip && strip->contains(event.location);
}

void TitlebarVeil::windowResized() {
  if (window_ == nullptr) return;
  if (const std::optional<HostTitlebar::Rect> strip = window_->strip()) {
    window_->repaintBand(bandPaint(*strip, window_->contentArea(), colors_));
  }
}

void TitlebarVeil::remove() {
  // Clearing window_ first makes a second call, such as the destructor's after an explicit remove,
  // return at once.
  HostTitlebar* window = std::exchange(window_, nullptr);
  if (window == nullptr) return;
  if (filter_) window->removeEventFilter(*std::exchange(filter_, std::nullopt));
  for (const HostTitlebar::Button button : std::exchange(disabled_, {})) window->setEnabled(button, true);
  window->hideBand(fade());
}

}  // namespace orvin2
