/*
 * Presents a title strip made of Qt Quick items, found by object name, through the HostTitlebar
 * interface. The adapter made by of() lives as a named child of its window and is found there
 * again by later calls. Window mouse events pass through eventFilter, which translates them and
 * offers them to the registered filters. The colour band is a child item of the strip; showBand
 * and hideBand both end in fadeBand, which owns the running animation and the band's removal.
 */
#include "Orvin2PanelUI/Screens/Notifications/HostTitleStrip.h"

#include <QColor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QQuickPaintedItem>
#include <QRadialGradient>

#include <utility>

namespace orvin2 {

namespace {

const char* const kStripName = "HostTitleStrip";
const char* const kKeeperName = "HostTitleStripVeilSeam";

// The band: the pop-up's backdrop continued over the strip. It takes every click and hover on it.
class StripBand final : public QQuickPaintedItem {
 public:
  explicit StripBand(QQuickItem* strip) : QQuickPaintedItem(strip) {
    setObjectName(QStringLiteral("HostTitleStripBand"));
    setAcceptedMouseButtons(Qt::AllButtons);
    setAcceptHoverEvents(true);
    // High enough to lie above the strip's own controls, so the band gets their clicks first.
    setZ(1e6);
  }
  void setPaint(HostTitlebar::BandPaint paint) {
    paint_ = std::move(paint);
    update();
  }
  void paint(QPainter* painter) override {
    QRadialGradient gradient(QPointF(paint_.centre.x, paint_.centre.y), paint_.radius);
    const std::size_t count = paint_.stops.size();
    for (std::size_t index = 0; index < count; ++index) {
      const HostTitlebar::Color& color = paint_.stops[index];
      // Stops are spread evenly: three colours land at 0, 0.5 and 1. A single colour goes to 0,
      // which avoids dividing by zero.
      gradient.setColorAt(count == 1 ? 0.0 : static_cast<double>(index) / static_cast<double>(count - 1),
                          QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                                           static_cast<float>(color.blue), static_cast<float>(color.alpha)));
    }
    gradient.setSpread(QGradient::PadSpread);
    painter->fillRect(QRectF(0, 0, width(), height()), gradient);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void hoverMoveEvent(QHoverEvent* event) override { event->accept(); }

 private:
  HostTitlebar::BandPaint paint_;
};

const char* buttonName(HostTitlebar::Button button) {
  switch (button) {
    case HostTitlebar::Button::close:
      return "HostTitleStripClose";
    case HostTitlebar::Button::minimize:
      return "HostTitleStripMinimize";
    case HostTitlebar::Button::zoom:
      return "HostTitleStripZoom";
  }
  return "";
}

HostTitlebar::EventKind kindOf(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseMove:
      return HostTitlebar::EventKind::mouseMoved;
    case QEvent::Enter:
      return HostTitlebar::EventKind::mouseEntered;
    case QEvent::Leave:
      return HostTitlebar::EventKind::mouseExited;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      return HostTitlebar::EventKind::mouseDown;
    case QEvent::MouseButtonRelease:
      return HostTitlebar::EventKind::mouseUp;
    default:
      return HostTitlebar::EventKind::other;
  }
}

}  // namespace

// Parented to the window, so Qt deletes the adapter along with it.
HostTitleStrip::HostTitleStrip(QQuickWindow& window, QQuickItem& strip)
    : QObject(&window), window_(window), strip_(&strip) {
  setObjectName(QString::fromLatin1(kKeeperName));
}

HostTitleStrip::~HostTitleStrip() {
  if (!filters_.empty()) window_.removeEventFilter(this);
  delete band_.data();
}

HostTitlebar* HostTitleStrip::of(QWindow* window) {
  auto* quick = qobject_cast<QQuickWindow*>(window);
  if (quick == nullptr) return nullptr;
  if (auto* kept = quick->findChild<HostTitleStrip*>(QString::fromLatin1(kKeeperName), Qt::FindDirectChildrenOnly)) {
    if (kept->strip_) return kept;
    // The strip this adapter served is gone, so its filters and tokens go too and the search
    // starts afresh. Callers should ask of() again rather than hold on to the pointer.
    delete kept;
  }
  // The host may keep its strip as the window's own object or anywhere in its items.
  auto* strip = quick->findChild<QQuickItem*>(QString::fromLatin1(kStripName));
  if (strip == nullptr) strip = quick->contentItem()->findChild<QQuickItem*>(QString::fromLatin1(kStripName));
  if (strip == nullptr || strip->window() != quick) return nullptr;
  return new HostTitleStrip(*quick, *strip);
}

bool HostTitleStrip::hasToolbar() const {
  return strip_ && strip_->findChild<QQuickItem*>(QStringLiteral("HostTitleStripControls")) != nullptr;
}

double HostTitleStrip::windowHeight() const { return window_.height(); }

std::optional<HostTitlebar::Rect> HostTitleStrip::strip() const {
  // A strip without a close button is reported as no strip at all.
  if (!strip_ || button(Button::close) == nullptr) return std::nullopt;
  // Scene coordinates match those eventFilter reports, so the two can be compared directly.
  const QRectF area = strip_->mapRectToScene(QRectF(0, 0, strip_->width(), strip_->height()));
  return Rect{area.x(), area.y(), area.width(), area.height()};
}

// Everything below the strip: with a strip ending at 28 in a window 600 high, the area starts at
// 28 and is 572 high. Without a strip it is the whole window.
HostTitlebar::Rect HostTitleStrip::contentArea() const {
  const double top = strip_ ? strip_->mapRectToScene(QRectF(0, 0, strip_->width(), strip_->height())).bottom() : 0;
  return Rect{0, top, static_cast<double>(window_.width()), window_.height() - top};
}

// Looked up at each call rather than stored, so buttons the host adds or replaces later are found.
QQuickItem* HostTitleStrip::button(Button which) const {
  return strip_ ? strip_->findChild<QQuickItem*>(QString::fromLatin1(buttonName(which))) : nullptr;
}

std::vector<HostTitlebar::Button> HostTitleStrip::buttons() const {
  std::vector<Button> found;
  for (const Button which : {Button::close, Button::minimize, Button::zoom}) {
    if (button(which) != nullptr) found.push_back(which);
  }
  return found;
}

bool HostTitleStrip::isEnabled(Button which) const {
  QQuickItem* item = button(which);
  return item != nullptr && item->isEnabled();
}

void HostTitleStrip::setEnabled(Button which, bool enabled) {
  if (QQuickItem* item = button(which)) item->setEnabled(enabled);
}

std::uint64_t HostTitleStrip::addEventFilter(EventFilter filter) {
  // The window is watched only while at least one filter is registered; removeEventFilter undoes
  // this with the last one.
  if (filters_.empty()) window_.installEventFilter(this);
  const std::uint64_t token = nextToken_++;
  filters_.emplace(token, std::move(filter));
  return token;
}

void HostTitleStrip::removeEventFilter(std::uint64_t token) {
  // An unknown or already removed token erases nothing and leaves the window's filter as it is.
  if (filters_.erase(token) != 0 && filters_.empty()) window_.removeEventFilter(this);
}

bool HostTitleStrip::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_) return false;
  const EventKind kind = kindOf(event->type());
  if (kind == EventKind::other) return false;
  // A leave carries no position: it happened where the pointer was last seen.
  if (event->isSinglePointEvent()) lastPointer_ = static_cast<QSinglePointEvent*>(event)->scenePosition();
  const Event seen{kind, {lastPointer_.x(), lastPointer_.y()}, true};
  // Copied: a filter may remove itself.
  const std::map<std::uint64_t, EventFilter> filters = filters_;
  // Filters run in token order, and the first to return true ends the round and keeps the event
  // from the window. Since this is a copy, a filter removed by an earlier one during this event is
  // still called once more.
  for (const auto& [token, filter] : filters) {
    if (filter(seen)) return true;
  }
  return false;
}

void HostTitleStrip::showBand(const BandPaint& paint, std::chrono::milliseconds fade) {
  if (!strip_) return;
  auto* band = static_cast<StripBand*>(band_.data());
  if (band == nullptr) {
    band = new StripBand(strip_);
    band_ = band;
    // A new band starts invisible so that the fade has something to rise from; a band already
    // there keeps its current opacity.
    band->setOpacity(0);
  }
  band->setSize(strip_->size());
  band->setPaint(paint);
  fadeBand(1, fade, false);
}

void HostTitleStrip::repaintBand(const BandPaint& paint) {
  auto* band = static_cast<StripBand*>(band_.data());
  if (band == nullptr || !strip_) return;
  // The size is copied, not bound, so the band follows a resized strip only when it is shown or
  // repainted.
  band->setSize(strip_->size());
  band->setPaint(paint);
}

void HostTitleStrip::hideBand(std::chrono::milliseconds fade) {
  if (band_) fadeBand(0, fade, true);
}

void HostTitleStrip::fadeBand(double to, std::chrono::milliseconds fade, bool thenRemove) {
  // Stopping an animation partway does not emit finished, so the old fade's settle step does not
  // run, and two animations never drive the opacity together.
  if (fading_) fading_->stop();
  delete fading_.data();
  QQuickItem* band = band_;
  // Gone at once when the fade ends, so nothing of it takes a click afterwards.
  const auto settle = [this, band, to, thenRemove] {
    band->setOpacity(to);
    // Clearing band_ first makes a later showBand build a new band instead of reusing the one
    // about to go. The deletion is deferred because this can run inside the finished signal of an
    // animation that is the band's own child.
    if (thenRemove && band_ == band) {
      band_ = nullptr;
      band->deleteLater();
    }
  };
  if (thenRemove) {
    // While it fades out it lets everything through already.
    band->setAcceptedMouseButtons(Qt::NoButton);
    band->setAcceptHoverEvents(false);
  }
  // Without a duration the end state is set before returning, with no animation created.
  if (fade.count() <= 0) {
    settle();
    return;
  }
  // No start value is set, so the fade begins at the present opacity: a band hidden at 0.4 goes
  // from 0.4 to 0 without a jump. As the band's child, the animation is deleted with it.
  auto* animation = new QPropertyAnimation(band, "opacity", band);
  animation->setDuration(static_cast<int>(fade.count()));
  animation->setEndValue(to);
  connect(animation, &QPropertyAnimation::finished, this, settle);
  fading_ = animation;
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace orvin2
