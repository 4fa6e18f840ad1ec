/*
 * Runs a bounce and its progress window through callbacks timed by the model. startBounce puts the
 * bounce into one shared record, held by both the delayed opening of the window and the repeating
 * watch, so the record lives until the last callback lets go of it. Each look of the watch
 * schedules the next until the bounce has finished and no window is up or still due.
 */
#include "StandIns/ProTools/UI/BounceProgressWindow.h"

#include <optional>

#include "StandIns/ProTools/UI/UiModel.h"

namespace standin::ui {

namespace {

using platform::ax::Value;

// What the watch of one bounce keeps between its looks.
struct BounceWatch {
  std::shared_ptr<DialogBounce> bounce;
  std::optional<int> window;
  std::int64_t shownMs = 0;
  std::optional<std::int64_t> finishedMs;
  // True while the opening callback has yet to run. It keeps the watch going when a bounce
  // finishes before its delayed window opens; otherwise nothing would take that window down.
  bool windowDue = true;
};

void watchBounce(UiModel& model, const std::shared_ptr<BounceWatch>& watch) {
  const BounceSwitches& switches = model.switches().bounce;
  // Set once, at the first look that sees the end, so lingering counts from that look.
  if (watch->bounce->finished() && !watch->finishedMs) watch->finishedMs = model.nowMs();
  const bool shown = watch->window && model.window(*watch->window);
  if (shown) {
    model.touch();  // the remaining time moves on
    const bool longEnough = model.nowMs() >= watch->shownMs + switches.minimumProgressMs;
    // Both times must pass: shown at 0 with a minimum of 300, finish seen at 100 and a linger of
    // 500, the window closes at the first look from 600 on.
    if (watch->finishedMs && longEnough && model.nowMs() >= *watch->finishedMs + switches.progressLingerMs) {
      model.close(*watch->window, "the bounce is complete");
      return;
    }
  } else if (watch->finishedMs && !watch->windowDue) {
    return;  // done, and its window has gone (or never came)
  }
  model.after(UiModel::milliseconds(BounceProgressWindow::kWatchIntervalMs),
              [watch](UiModel& m) { watchBounce(m, watch); });
}

}  // namespace

bool BounceProgressWindow::startBounce(UiModel& model) {
  const SessionDocument* session = model.session();
  if (!session || !model.renderBounce) return false;
  auto watch = std::make_shared<BounceWatch>();
  watch->bounce = std::make_shared<DialogBounce>(model.renderBounce, *session, DialogBounce::jobFor(*session));
  const BounceSwitches& switches = model.switches().bounce;
  if (switches.progressNeverShows) {
    watch->windowDue = false;
  } else {
    model.after(UiModel::milliseconds(switches.progressDelayMs), [watch](UiModel& m) {
      watch->windowDue = false;
      // A bounce stopped during the delay gets no window.
      if (watch->bounce->stopRequested()) return;
      watch->window =
          m.open(std::make_unique<BounceProgressWindow>(watch->bounce, m.switches().bounce.progressTextOnlyDialog));
      watch->shownMs = m.nowMs();
    });
  }
  model.after(UiModel::milliseconds(0), [watch](UiModel& m) { watchBounce(m, watch); });
  return true;
}

bool BounceProgressWindow::stopShownBounce(UiModel& model) {
  auto* window = model.first<BounceProgressWindow>();
  if (!window) return false;
  window->bounce_->stop();
  model.close(window->instance(), "Escape stopped the bounce");
  return true;
}

void BounceProgressWindow::buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel&) {
  const Frame f = kFrame;
  if (!textOnlyDialog_) builder.add(windowId, elementKey("indicator"), progressIndicator(f.offset(20, 40, 280, 12)));
  builder.add(windowId, elementKey("text"), staticText(bounce_->progressText(), f.offset(20, 16, 280, 16)));
}

}  // namespace standin::ui
