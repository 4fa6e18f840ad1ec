// TitlebarVeil: carries the notification pop-up's dimming over the host window's title-bar strip,
// which belongs to the host and not to the panel's views: while the pop-up is up it lays a band
// over the strip painted with the outer part of the pop-up's radial backdrop, swallows clicks on
// the strip, disables the window's standard buttons and hides hover, enter, exit and cursor events
// over the strip from the window (so its toolbar items show no hover). remove() puts everything
// back: the buttons it disabled (only those) enabled again, the event filter gone, the band faded
// out. Fades take 0.2 s, none under reduce motion.
//
// HostTitlebar is what the veil asks of the host window: its strip, its standard buttons, its
// event stream and a band to paint. A window gets nothing when it has no toolbar, no close button
// (no strip), or a strip of no height or at least a third of the window's height (that is no title
// bar). A host without a title bar strip of its own offers no HostTitlebar at all, and the veil
// then does nothing.
//
// Plain C++; one thread (the host window's), as the window it veils.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace orvin2 {

class HostTitlebar {
 public:
  struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
  };
  // In the window's coordinates.
  struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool contains(Point point) const {
      return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
  };
  enum class Button { close, minimize, zoom };
  enum class EventKind { mouseMoved, mouseEntered, mouseExited, cursorUpdate, mouseDown, mouseUp, other };
  struct Event {
    EventKind kind = EventKind::other;
    // Where it happened, in the window's coordinates.
    Point location;
    // False for an event of another window of the host application.
    bool ofThisWindow = true;
  };
  // Sees every event before the window does; true swallows it.
  using EventFilter = std::function<bool(const Event&)>;

  struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;
    friend bool operator==(const Color&, const Color&) = default;
  };
  // A radial gradient in the band's own coordinates (its top left corner is 0, 0): stops evenly
  // spaced from the centre outwards, the first colour before the start, the last after the end.
  struct BandPaint {
    Point centre;
    double radius = 1;
    std::vector<Color> stops;
    friend bool operator==(const BandPaint&, const BandPaint&) = default;
  };

  virtual ~HostTitlebar() = default;

  virtual bool hasToolbar() const = 0;
  // The window's frame height.
  virtual double windowHeight() const = 0;
  // The title bar's container around the close button; none without a close button.
  virtual std::optional<Rect> strip() const = 0;
  // The window's content area, where the pop-up's own backdrop is centred.
  virtual Rect contentArea() const = 0;
  // The standard buttons the window has, in the order close, minimize, zoom.
  virtual std::vector<Button> buttons() const = 0;
  virtual bool isEnabled(Button button) const = 0;
  virtual void setEnabled(Button button, bool enabled) = 0;
  // Installs `filter` ahead of the window's own event handling; returns its token.
  virtual std::uint64_t addEventFilter(EventFilter filter) = 0;
  virtual void removeEventFilter(std::uint64_t token) = 0;
  // Lays the band over the whole strip, above everything in it, fading in over `fade`; it takes
  // every click on the strip.
  virtual void showBand(const BandPaint& paint, std::chrono::milliseconds fade) = 0;
  virtual void repaintBand(const BandPaint& paint) = 0;
  // Fades the band out over `fade`, then takes it away.
  virtual void hideBand(std::chrono::milliseconds fade) = 0;
};

class TitlebarVeil {
 public:
  static constexpr std::chrono::milliseconds kFade{200};
  // The pop-up's backdrop, centre first: black at 0.38, then at 0.72.
  static std::vector<HostTitlebar::Color> popupBackdrop();

  TitlebarVeil(std::vector<HostTitlebar::Color> colors, bool reduceMotion);
  ~TitlebarVeil();
  TitlebarVeil(const TitlebarVeil&) = delete;
  TitlebarVeil& operator=(const TitlebarVeil&) = delete;

  // The pop-up arrived in `window`'s host: veils its strip, once. A later arrival, in the same or
  // another window, changes nothing. `window` must outlive the veil or its remove().
  void install(HostTitlebar& window);
  // Everything put back; idempotent.
  void remove();
  // The window was resized: the band follows the strip and paints its gradient anew.
  void windowResized();
  bool isInstalled() const { return window_ != nullptr; }

  // The band's paint for `strip` of a window whose content area is `content`: the gradient's
  // centre is the content area's centre, its radius half the area's diagonal (at least 1).
  static HostTitlebar::BandPaint bandPaint(const HostTitlebar::Rect& strip, const HostTitlebar::Rect& content,
                                           const std::vector<HostTitlebar::Color>& colors);
  // Whether `strip` in a window `windowHeight` high is a title bar strip at all.
  static bool isTitlebarStrip(const HostTitlebar::Rect& strip, double windowHeight);

 private:
  std::chrono::milliseconds fade() const { return reduceMotion_ ? std::chrono::milliseconds(0) : kFade; }
  bool hidesFromWindow(const HostTitlebar::Event& event) const;

  const std::vector<HostTitlebar::Color> colors_;
  const bool reduceMotion_;
  bool arrived_ = false;
  HostTitlebar* window_ = nullptr;
  std::optional<std::uint64_t> filter_;
  std::vector<HostTitlebar::Button> disabled_;
};

}  // namespace orvin2
