#include "tests/Orvin2PanelUI/ScreenshotBundle/ScreenshotOnboarding.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "Orvin2PanelUI/Onboarding/OnboardingCatalog.h"
#include "Orvin2PanelUI/Onboarding/PanelOnboarding.h"
#include "Orvin2PanelUI/PanelShell/AppContainer.h"
#include "tests/Orvin2PanelUI/ScreenshotBundle/ScreenshotClock.h"
#include "tests/Orvin2PanelUI/ScreenshotBundle/ScreenshotItems.h"

namespace orvin2 {

namespace {

constexpr int kSettleMs = 1000;
// How long a started step is given, in real time, to show and run its demo cursor: longer than a
// shot waits for it, so that the shot, not this, tells when it never came.
constexpr int kDemonstrationLookMs = 240000;
// How long a shown step may take, in real time, to light its control (its window laid out, a scroll
// view's wait and glide bringing the control in).
constexpr int kSpotlightGraceMs = 10000;

// Watches the demo cursor named `name` for the end of its demonstration: over once the one for the
// current cue has run and stopped (a new cue's waits for the event loop to start).
class DemonstrationWatch {
 public:
  explicit DemonstrationWatch(QString name) : name_(std::move(name)) {}
  // Whether its demonstration is over; none while no such cursor shows.
  std::optional<bool> over() {
    QQuickItem* cursor = ScreenshotItems::findShown(name_);
    QObject* demo = cursor != nullptr ? cursor->property("model").value<QObject*>() : nullptr;
    if (demo == nullptr) return std::nullopt;
    const QString key = demo->property("taskKey").toString();
    if (demo->property("running").toBool()) {
      demonstrated_ = key;
      return false;
    }
    return demonstrated_ == key;
  }

 private:
  QString name_;
  QString demonstrated_;  // the key of the demonstration last seen running
};

// The hub's model: its intro's state, read through its properties.
QObject* HubModel(QQuickItem& hub) { return hub.property("model").value<QObject*>(); }

void RunHubAhead(double seconds) {
  ScreenshotItems::whenShown("OnboardingHubView", [seconds](QQuickItem& hub) {
    QPointer<QObject> model = HubModel(hub);
    if (!model) return;
    const QPointer<QQuickItem> view(&hub);
    // The intro starts once the welcome has handed over to the picker, on the clock too. Where the
    // demo cursor shows then, the clock runs on until its demonstration is over, so that the shot
    // shows where it ends rather than how far it got.
    bool started = false;
    DemonstrationWatch demonstration(QStringLiteral("hubCursor"));
    ScreenshotClock::shared().runAheadUntil(
        [model, view, seconds, started, demonstration]() mutable {
          if (!model || !view) return true;
          const bool playing = model->property("introPlaying").toBool();
          started = started || playing;
          if (!started || (playing && model->property("introTime").toDouble() < seconds)) return false;
          if (!playing || model->property("cursorHighlight").toMap().isEmpty()) return true;
          return demonstration.over().value_or(true);
        },
        // The hub's view says so, for the shot to wait on (however fast the machine ran it).
        [view] {
          if (view) view->setProperty("text", QString::fromLatin1(ScreenshotOnboarding::kHubAhead));
        });
  });
}

// Once the step just started shows (its card on whichever surface shows it), and where it has a demo
// cursor, runs the clock ahead until the cursor's demonstration has run and stopped, so that the
// shot shows the cursor where it rests rather than how far it got.
void RunDemonstrationAhead(const std::string& stepID) {
  DemonstrationWatch demonstration(QStringLiteral("tourCursor"));
  const QDeadlineTimer giveUp(kDemonstrationLookMs);
  std::optional<QDeadlineTimer> spotlightGrace;  // from when the card shows
  ScreenshotClock::shared().runAheadUntil(
      [stepID = QString::fromStdString(stepID), demonstration, giveUp, spotlightGrace]() mutable {
        if (giveUp.hasExpired()) return true;
        QQuickItem* card = ScreenshotItems::findShown(QStringLiteral("tourCard"));
        QQuickItem* overlay = card != nullptr && card->parentItem() != nullptr ? card->parentItem()->parentItem() : nullptr;
        QObject* tour = overlay != nullptr ? overlay->property("model").value<QObject*>() : nullptr;
        if (tour == nullptr || tour->property("stepID").toString() != stepID) return false;
        // Its spotlight (and so its cursor) may come once the window is laid out and a scroll view
        // has brought its control in: in real time, as the clock running ahead takes no time.
        if (!spotlightGrace) spotlightGrace = QDeadlineTimer(kSpotlightGraceMs);
        if (!tour->property("highlight").toMap().contains(QStringLiteral("cutout"))) {
          return spotlightGrace->hasExpired();  // a step without a cursor
        }
        return demonstration.over().value_or(false);
      },
      [] {
        if (QQuickItem* cursor = ScreenshotItems::findShown(QStringLiteral("tourCursor"))) {
          cursor->setProperty("text", QString::fromLatin1(ScreenshotOnboarding::kDemonstrationOver));
        }
      });
}

void FinishWhenShown(AppContainer& container, const ScreenshotOnboarding::Request& request) {
  PanelOnboarding* onboarding = container.onboarding();
  const OnboardingBlock* block = OnboardingCatalog::block(request.blockID);
  if (onboarding == nullptr || block == nullptr) return;
  ScreenshotItems::whenShown(QString::fromStdString(request.finishWhenShown), [onboarding, block, chain = request.chain](QQuickItem&) {
    // Once the panel that shows Home has taken the walkthrough (it does as it comes on screen).
    QTimer::singleShot(kSettleMs, QCoreApplication::instance(), [onboarding, block, chain] {
      OnboardingState& state = onboarding->state();
      // Its last step (the start clamps the index), then that step's Finish.
      state.start(*block, chain, static_cast<int>(block->steps.size()));
      state.next();
    });
  });
}

void StartWhenShown(AppContainer& container, const ScreenshotOnboarding::Request& request) {
  PanelOnboarding* onboarding = container.onboarding();
  const OnboardingBlock* block = OnboardingCatalog::block(request.blockID);
  if (onboarding == nullptr || block == nullptr) return;
  ScreenshotItems::whenShown(QString::fromStdString(request.finishWhenShown),
                             [onboarding, block, id = request.stepID](QQuickItem&) {
    QTimer::singleShot(kSettleMs, QCoreApplication::instance(), [onboarding, block, id] {
      // The step's place in the block as the walk holds it (without the Pro Tools check steps,
      // unless the walk keeps them).
      OnboardingState& state = onboarding->state();
      const OnboardingBlock walked = state.walksProToolsChecks() ? *block : block->withoutProToolsCheck();
      const auto step = std::find_if(walked.steps.begin(), walked.steps.end(),
                                     [&](const OnboardingStep& each) { return each.id == id; });
      if (step == walked.steps.end()) return;
      // The step holds for the shot rather than move on with its narration.
      state.setNarrationTimer({});
      state.start(*block, {}, static_cast<int>(step - walked.steps.begin()));
      RunDemonstrationAhead(id);
    });
  });
}

}  // namespace

std::optional<ScreenshotOnboarding::Request> ScreenshotOnboarding::requested() {
  const char* text = std::getenv(kVariable);
  if (text == nullptr) return std::nullopt;
  return parse(text);
}

std::optional<ScreenshotOnboarding::Request> ScreenshotOnboarding::parse(const std::string& text) {
  constexpr std::string_view kHub = "hub:";
  constexpr std::string_view kFinish = "finish:";
  constexpr std::string_view kFinishInSettings = "finish-in-settings:";
  constexpr std::string_view kStep = "step:";
  const std::string_view view(text);
  if (view.starts_with(kHub)) {
    const std::string_view number = view.substr(kHub.size());
    double seconds = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), seconds);
    if (error != std::errc{} || end != number.data() + number.size() || seconds < 0) return std::nullopt;
    return Request{Request::Kind::hubTime, seconds, {}};
  }
  if (view.starts_with(kFinish) && view.size() > kFinish.size()) {
    return Request{Request::Kind::finishBlock, 0, std::string(view.substr(kFinish.size())), "HomeView"};
  }
  if (view.starts_with(kFinishInSettings)) {
    const std::string_view blocks = view.substr(kFinishInSettings.size());
    const std::size_t plus = blocks.find('+');
    if (plus == std::string_view::npos || plus == 0 || plus + 1 == blocks.size()) return std::nullopt;
    return Request{Request::Kind::finishBlock, 0, std::string(blocks.substr(0, plus)), "SettingsView",
                   {std::string(blocks.substr(plus + 1))}};
  }
  if (view.starts_with(kStep)) {
    const std::string_view rest = view.substr(kStep.size());
    const std::size_t colon = rest.find(':');
    const std::size_t at = rest.rfind('@');
    if (colon == std::string_view::npos || colon == 0 || at == std::string_view::npos || at <= colon + 1 ||
        at + 1 == rest.size()) {
      return std::nullopt;
    }
    Request request{Request::Kind::startAtStep, 0, std::string(rest.substr(0, colon)),
                    std::string(rest.substr(at + 1))};
    request.stepID = std::string(rest.substr(colon + 1, at - colon - 1));
    return request;
  }
  return std::nullopt;
}

void ScreenshotOnboarding::prepare(AppContainer& container, const Request& request) {
  switch (request.kind) {
    case Request::Kind::hubTime: RunHubAhead(request.seconds); break;
    case Request::Kind::finishBlock: FinishWhenShown(container, request); break;
    case Request::Kind::startAtStep: StartWhenShown(container, request); break;
  }
}

}  // namespace orvin2
