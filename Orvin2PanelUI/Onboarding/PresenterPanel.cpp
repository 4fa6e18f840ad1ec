/*
 * Shows a clip or the lens in a frameless window that trails the pointer, and reports the clip's
 * end and time to the caller. Presenting builds fresh content, ends any running fade and then
 * syncs visibility, which starts a chain of one-shot timers; each frame steps the spring, feeds
 * the lens and moves the window. Hiding stops that chain first and drops the content at once or
 * after a fade. Work handed to the post function holds a weak reference to a shared flag, so it
 * does nothing once the panel is gone.
 */
#include "Orvin2PanelUI/Onboarding/PresenterPanel.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSurfaceFormat>
#include <QUrl>

#include <chrono>
#include <cmath>
#include <utility>

#include "Orvin2PanelUI/Onboarding/PanelOnboarding.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Concurrency/Sleeper.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"

namespace orvin2 {

namespace {

// The follow loop's frame interval.
constexpr std::chrono::nanoseconds kFrame{1'000'000'000 / 60};

// A spring come to rest still creeps by ever smaller fractions of a point for some seconds; the lens
// hears a motion below this (points per second, and per second squared) as none, so that a bubble
// at rest leaves it still.
constexpr double kStill = 0.01;
QPointF Perceptible(PresenterVector v) { return std::hypot(v.dx, v.dy) < kStill ? QPointF() : QPointF(v.dx, v.dy); }

double Seconds(platform::Clock::TimePoint time) {
  return std::chrono::duration<double>(time.time_since_epoch()).count();
}

QSize WindowSize(PresenterStyle style) {
  const OnboardingSize size = presenterSize(style);
  return {static_cast<int>(size.width), static_cast<int>(size.height)};
}

}  // namespace

// The parameter is moved from first, so the later initialisers read the clock and the post
// function from the member.
PresenterPanel::PresenterPanel(Dependencies dependencies, QObject* parent)
    : QObject(parent),
      dependencies_(std::move(dependencies)),
      timers_(std::make_unique<varda::panelkit::PanelClockTimers>(dependencies_.clock, *this)),
      frameGate_(dependencies_.post) {}

PresenterPanel::~PresenterPanel() {
  *alive_ = false;
  // The timers stop before the window and content their callbacks touch go away.
  timers_.reset();
  // The window is only the content's visual parent and does not own it, so it is deleted here,
  // while the window and the QML engine still exist.
  replaceContent(nullptr);
}

// Following needs a window that can be put at global screen coordinates, which X11 allows and
// Wayland does not offer to ordinary clients.
bool PresenterPanel::windowsFollowThePointer() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

std::shared_ptr<PanelOnboarding> PresenterPanel::walkthrough(std::shared_ptr<platform::Defaults> suite,
                                                             Dependencies dependencies,
                                                             OnboardingNarrating* narration) {
  if (!windowsFollowThePointer()) {
    return std::make_shared<PanelOnboarding>(std::move(suite), dependencies.post, narration,
                                             std::move(dependencies.clips));
  }
  return std::make_shared<PanelOnboarding>(std::move(suite), std::make_unique<PresenterPanel>(std::move(dependencies)),
                                           narration);
}

std::optional<std::filesystem::path> PresenterPanel::clipIn(const platform::Bundle& bundle, const std::string& name) {
  if (auto clip = bundle.pathForResource(name, "mp4")) return clip;
  return bundle.pathForResource(name, "mov");
}

QQuickWindow* PresenterPanel::window() const { return window_.get(); }

void PresenterPanel::makeWindow() {
  window_ = std::make_unique<QQuickWindow>();
  window_->setObjectName(QStringLiteral("PresenterPanel"));
  // A bubble beside the pointer, not a window the user manages: no frame, above the others, never
  // the focus (typing stays in the panel), placed by us rather than by the window manager.
  window_->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                    Qt::NoDropShadowWindowHint | Qt::X11BypassWindowManagerHint);
  // The alpha channel has to be requested before the native window is created, or the transparent
  // background could not show what lies beneath.
  QSurfaceFormat format = window_->format();
  format.setAlphaBufferSize(8);
  window_->setFormat(format);
  window_->setColor(Qt::transparent);
  window_->resize(WindowSize(style_));
  fade_ = new QPropertyAnimation(window_.get(), "opacity", this);
  fade_->setEasingCurve(QEasingCurve::InOutQuad);
  fade_->setEndValue(0.0);

  engine_ = std::make_unique<QQmlEngine>();
  // The component is set up once, and show() makes a new item from it for each presentation.
  component_ = std::make_unique<QQmlComponent>(engine_.get());
  component_->setData("import Orvin2.Panel\nPresenterPanelContent {}\n", QUrl());

  // The bubble is visible only while the application is active, so each change of state checks
  // again. The check is posted, and the flag covers a panel destroyed before it runs.
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this] {
    dependencies_.post([this, alive = std::weak_ptr<bool>(alive_)] {
      const auto there = alive.lock();
      if (there && *there) syncVisibility();
    });
  });
}

void PresenterPanel::present(const std::string& videoName, const std::string& label, PresenterStyle style,
                             std::function<void()> onEnded) {
  show(videoName, label, style, std::move(onEnded), {});
}

OnboardingPresenting::ClipPlayback PresenterPanel::clipPlayback(const std::string& videoName) const {
  return clipFile(videoName) ? ClipPlayback::plays : ClipPlayback::missing;
}

std::optional<std::filesystem::path> PresenterPanel::clipFile(const std::string& videoName) const {
  if (!dependencies_.clips || videoName.empty()) return std::nullopt;
  return dependencies_.clips(videoName);
}

// Takes effect without a new presentation, because each frame works out the resting place from
// this list again.
void PresenterPanel::keepClearOf(std::vector<OnboardingRect> clear) { clear_ = std::move(clear); }

void PresenterPanel::presentFollowed(const std::string& videoName, const std::string& label, PresenterStyle style,
                                     std::function<void()> onEnded, std::function<void(double)> onTime) {
  show(videoName, label, style, std::move(onEnded), std::move(onTime));
}

void PresenterPanel::show(const std::string& videoName, const std::string& label, PresenterStyle style,
                          std::function<void()> onEnded, std::function<void(double)> onTime) {
  if (!window_) makeWindow();
  visibility_.present();
  style_ = style;
  const std::optional<std::filesystem::path> clip = clipFile(videoName);
  // The lens stands in for a mini clip that was named but cannot be found. An empty name shows no
  // lens, and neither does the full style.
  showsLens_ = style == PresenterStyle::mini && !clip && !videoName.empty();
  // Copied rather than moved, since a missing clip still needs the parameter at the end of this
  // function.
  onEnded_ = onEnded;
  onTime_ = clip ? std::move(onTime) : nullptr;

  QObject* made = component_->createWithInitialProperties({
      {QStringLiteral("theme"), QVariant::fromValue<QObject*>(&theme_)},
      {QStringLiteral("videoName"), QString::fromStdString(videoName)},
      {QStringLiteral("source"), clip ? QUrl::fromLocalFile(QString::fromStdString(clip->string())) : QUrl()},
      {QStringLiteral("label"), QString::fromStdString(label)},
      {QStringLiteral("full"), style == PresenterStyle::full},
      {QStringLiteral("showsReplay"), true},
      {QStringLiteral("showsLens"), showsLens_},
  });
  auto* content = qobject_cast<QQuickItem*>(made);
  if (content == nullptr) {
    // Reached when creation failed, where deleting null does nothing, or when the root object is
    // not an item. The panel then goes on with no content.
    delete made;
    qWarning("the presenter's content cannot be made: %s", qPrintable(component_->errorString()));
  }
  replaceContent(content);
  window_->resize(WindowSize(style));
  if (content_) content_->setSize(QSizeF(window_->size()));

  // A fade still running from an earlier hide ends here and never finishes its hide.
  fade_->stop();
  window_->setOpacity(1);
  if (fadeTimer_ != 0) timers_->cancel(std::exchange(fadeTimer_, 0));
  syncVisibility();

  // A missing clip ends at once, once the caller has finished presenting it.
  if (!clip && onEnded) {
    dependencies_.post([alive = std::weak_ptr<bool>(alive_), onEnded = std::move(onEnded)] {
      const auto there = alive.lock();
      if (there && *there) onEnded();
    });
  }
}

void PresenterPanel::clipEnded() {
  // A signal from content that has since been replaced must not end the new presentation.
  if (sender() != content_.data() || !onEnded_) return;
  // Posted because the callback may call show() or hide(), which delete the content that is still
  // emitting this signal. The copy keeps the callback that belonged to this clip even if another
  // presentation replaces the member first.
  dependencies_.post([alive = std::weak_ptr<bool>(alive_), onEnded = onEnded_] {
    const auto there = alive.lock();
    if (there && *there) onEnded();
  });
}

void PresenterPanel::clipTime(double seconds) {
  if (sender() != content_.data() || !onTime_) return;
  dependencies_.post([alive = std::weak_ptr<bool>(alive_), onTime = onTime_, seconds] {
    const auto there = alive.lock();
    if (there && *there) onTime(seconds);
  });
}

void PresenterPanel::hide(double fadeOut) {
  // The token marks this hide. The fade's timer hands it back, and the hide is finished only if it
  // still counts.
  const std::int64_t token = visibility_.hide();
  stopFollowing();
  if (fadeOut > 0 && window_ && window_->isVisible()) {
    // An ended clip shows no replay control while it fades.
    if (content_) content_->setProperty("showsReplay", false);
    fade_->stop();
    // Starts from the current opacity, so hiding again in the middle of a fade does not flash back
    // to full. A fadeOut of 0.25 s becomes 250 ms.
    fade_->setStartValue(window_->opacity());
    fade_->setDuration(static_cast<int>(std::lround(fadeOut * 1000)));
    fade_->start();
    if (fadeTimer_ != 0) timers_->cancel(fadeTimer_);
    fadeTimer_ = timers_->startAfter(
        std::chrono::duration_cast<platform::Clock::Duration>(std::chrono::duration<double>(fadeOut)),
        [this, token] {
          // The timer has fired, so its id is cleared before anything could try to cancel it.
          fadeTimer_ = 0;
          if (visibility_.finishes(token)) finishHide();
        });
    return;
  }
  finishHide();
}

void PresenterPanel::finishHide() {
  if (!window_) return;
  fade_->stop();
  window_->hide();
  // Restored only after the window is hidden, so the faded bubble does not flash up.
  window_->setOpacity(1);
  // Blank: the clip is let go.
  replaceContent(nullptr);
}

// Takes ownership of `content` and deletes the previous item immediately, so it must not be
// reached directly from one of that item's own signals. Null leaves the window blank; any other
// value needs the window to exist.
void PresenterPanel::replaceContent(QQuickItem* content) {
  if (content_) {
    content_->setParentItem(nullptr);
    delete content_.data();
  }
  content_ = content;
  if (!content) return;
  content->setParentItem(window_->contentItem());
  // These signals are declared in QML and have no C++ member to point to, so they are connected by
  // name. Names and argument types are matched only at run time.
  connect(content, SIGNAL(clipEnded()), this, SLOT(clipEnded()));
  connect(content, SIGNAL(clipTime(double)), this, SLOT(clipTime(double)));
}

void PresenterPanel::syncVisibility() {
  if (!window_) return;
  if (visibility_.presented() && QGuiApplication::applicationState() == Qt::ApplicationActive) {
    // Placed beside the pointer before it shows.
    startFollowing();
    tick();
    window_->show();
    window_->raise();
    return;
  }
  // An inactive application only hides the window. The content is kept, so the same presentation
  // returns when the application becomes active again.
  stopFollowing();
  window_->hide();
}

void PresenterPanel::startFollowing() {
  // Ends any chain already running, so that two never step the spring at once. The bubble then
  // starts at its resting place instead of flying in from where it was last seen.
  stopFollowing();
  const QPoint pointer = QCursor::pos();
  physics_.position =
      presenterRestingOrigin({double(pointer.x()), double(pointer.y())}, style_, screenArea(pointer), clear_);
  physics_.velocity = {};
  scheduleFrame();
}

void PresenterPanel::stopFollowing() {
  frameGate_.stop();
  if (frameTimer_ != 0) timers_->cancel(std::exchange(frameTimer_, 0));
  // Without this, the first step after a pause would measure the whole time spent hidden. An empty
  // value makes tick() assume 1/60 s.
  lastStep_.reset();
}

void PresenterPanel::scheduleFrame() {
  frameTimer_ = timers_->startAfter(kFrame, [this] {
    frameTimer_ = 0;
    frameGate_.enqueue([this, alive = std::weak_ptr<bool>(alive_)] {
      const auto there = alive.lock();
      if (there && *there) tick();
    });
    // Each timer fires once, so the chain is renewed here and not in tick(), and goes on even when
    // a posted step is late. The member holds the newest id, which is the one stopFollowing()
    // cancels.
    scheduleFrame();
  });
}

void PresenterPanel::tick() {
  // A step that was already queued may arrive after hide(), and must not move the window during
  // the fade.
  if (!visibility_.presented() || !window_) return;
  const QPoint pointer = QCursor::pos();
  const double now = Seconds(dependencies_.clock.now());
  const double dt = lastStep_ ? now - *lastStep_ : 1.0 / 60;
  lastStep_ = now;
  const bool reduceMotion = theme_.reduceMotion();

  const OnboardingPoint target =
      presenterRestingOrigin({double(pointer.x()), double(pointer.y())}, style_, screenArea(pointer), clear_);
  physics_.step(target, dt, presenterSpring(style_, reduceMotion));
  if (showsLens_ && content_) {
    // The lens works out its aurora and its lean from the voice and the bubble's travel.
    const OnboardingVoiceMeter voice = dependencies_.meter ? dependencies_.meter() : OnboardingVoiceMeter{};
    content_->setProperty("rms", voice.rms);
    content_->setProperty("peak", voice.peak);
    content_->setProperty("low", voice.spectrum.low);
    content_->setProperty("lowMid", voice.spectrum.lowMid);
    content_->setProperty("highMid", voice.spectrum.highMid);
    content_->setProperty("high", voice.spectrum.high);
    content_->setProperty("velocity", Perceptible(physics_.velocity));
    content_->setProperty("acceleration", Perceptible(physics_.acceleration));
  }
  // Only the window's position is rounded, while the spring keeps its fractions. If the rounded
  // value were fed back, a bubble moving 0.3 points per frame would never leave its pixel.
  window_->setPosition(static_cast<int>(std::lround(physics_.position.x)),
                       static_cast<int>(std::lround(physics_.position.y)));
}

std::optional<OnboardingRect> PresenterPanel::screenArea(QPoint pointer) {
  for (const QScreen* screen : QGuiApplication::screens()) {
    // The full geometry decides which screen holds the pointer, so a pointer over a taskbar still
    // counts. The available area is returned, which leaves out such reserved strips. A pointer
    // outside every screen falls back to the primary one, and with no screen there is no area.
    if (screen->geometry().contains(pointer)) {
      const QRect area = screen->availableGeometry();
      return OnboardingRect{double(area.x()), double(area.y()), double(area.width()), double(area.height())};
    }
  }
  if (const QScreen* primary = QGuiApplication::primaryScreen()) {
    const QRect area = primary->availableGeometry();
    return OnboardingRect{double(area.x()), double(area.y()), double(area.width()), double(area.height())};
  }
  return std::nullopt;
}

}  // namespace orvin2
