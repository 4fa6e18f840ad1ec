/*
 * Plays a print inside the open Pro Tools session: solos or mutes its tracks, places the timeline
 * selection, rolls the transport and later puts the session back. The views' operations change the
 * published state at once and queue the Pro Tools work as coroutine steps, which run strictly one
 * after another; the blocking client calls themselves run on the panel workers. While playing, two
 * loops outside that queue follow the transport and the main counter, and generation numbers
 * retire them. The envelope is drawn beside all this from a cached clip map. The controller may go
 * during a wait, so coroutines hold a QPointer to it and check it before touching members again.
 */
#include "Orvin2PanelUI/Screens/Export/PrintPreviewController.h"

#include <QEventLoopLocker>
#include <QPromise>
#include <QTimer>
#include <QtConcurrent>
#include <qcoro/qcorofuture.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_set>

#include "Orvin2PanelUI/CoreAudio/ClipPeakSampler.h"
#include "Orvin2PanelUI/CoreExtensions/PanelWorkers.h"
#include "Orvin2PanelUI/Models/Export/MainCounterReading.h"
#include "Orvin2PanelUI/Screens/Export/PreviewWindowOps.h"
#include "Orvin2PanelUI/Screens/Export/PrintPreviewRules.h"
#include "Orvin2PanelUI/Screens/Export/ProToolsExportSessionViewModel.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/ProTools/ProToolsNameMatching.h"
#include "OrvinEditorEngine/Models/Timecode.h"
#include "Platform/Text/CharacterSet.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"
#include "VardaProToolsKit/Session/SessionReadFailure.h"

namespace orvin2 {
namespace {

using varda::protools::PTSLClient;
using varda::protools::PTSLTimelineLocationType;
using varda::protools::PTSLTransportState;
using PreviewRules = PrintPreviewRules;


double previewSeconds(platform::Clock::Duration duration) { return std::chrono::duration<double>(duration).count(); }

std::string joinedNames(const std::vector<std::string>& names) { return fmt::format("{}", fmt::join(names, ", ")); }

std::string describedState(const std::optional<PTSLTransportState>& state) {
  return state ? PreviewRules::describe(*state) : "unreadable";
}

// Adds one write's names to the plan `into`.
void addPreviewWrite(PreviewIsolationPlan& into, const PreviewIsolationWrite& write) {
  const bool solo = write.control == PreviewIsolationWrite::Control::solo;
  auto& names = solo ? (write.enabled ? into.soloOn : into.soloOff) : (write.enabled ? into.muteOn : into.muteOff);
  // Names are appended to what the plan already holds, so failures from several previews add up in
  // one plan.
  names.insert(names.end(), write.names.begin(), write.names.end());
}

void addPreviewPlan(PreviewIsolationPlan& into, const PreviewIsolationPlan& plan) {
  for (const auto& write : plan.writes()) addPreviewWrite(into, write);
}

std::vector<std::string> previewTrackNames(const Print& print) {
  std::vector<std::string> names;
  for (const auto& track : print.tracks) names.push_back(track.name);
  return names;
}

// A whole-mix print names no track and no category: it plays everything.
bool isWholeMixPrint(const Print& print) { return print.tracks.empty() && print.categories.empty(); }

// The whole text must be a number: "96000" gives 96000, while "96000 " or "1:02" gives nothing.
// from_chars ignores the locale, so a decimal comma setting does not change the result.
std::optional<double> parsedDecimal(const std::string& text) {
  double value = 0;
  const auto* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

PrintPreviewController::PrintPreviewController(ProToolsExportSessionViewModel& model, platform::Sleeper& clock,
                                               QObject* parent)
    : QObject(parent),
      model_(model),
      clock_(clock),
      timers_(std::make_unique<varda::panelkit::PanelClockTimers>(clock, *this)) {
  connect(&model_, &ProToolsExportSessionViewModel::printsChanged, this, &PrintPreviewController::printsChanged);
}

PrintPreviewController::~PrintPreviewController() {
  // Tells calls still running on the workers to end; their token comes from this source. The clip
  // sampling has a source of its own.
  stopping_.request_stop();
  refineStop_.request_stop();
  // Putting the session back takes several waits, which a destructor cannot do, so here it can
  // only be logged. closeAndDeleteWhenTornDown() is the way to let the tear-down finish first.
  if (applied_ || savedSelection_) {
    Log::audio().error("PrintPreview: the controller went before its tear-down ran \u2014 solo/mute left set");
  }
}

// ---- state the views read

QString PrintPreviewController::activePrintIdText() const {
  return activePrintId_ ? QString::fromStdString(activePrintId_->text()) : QString();
}

QString PrintPreviewController::panelPrintIdText() const {
  return panelPrintId_ ? QString::fromStdString(panelPrintId_->text()) : QString();
}

QString PrintPreviewController::statusText() const {
  switch (phase_) {
    case Phase::loading: return QString::fromUtf8(kSettingUpText.data(), static_cast<int>(kSettingUpText.size()));
    case Phase::empty: return QString::fromUtf8(kEmptyText.data(), static_cast<int>(kEmptyText.size()));
    case Phase::failed: return QString::fromUtf8(kFailedText.data(), static_cast<int>(kFailedText.size()));
    case Phase::idle:
    case Phase::ready: break;
  }
  // Playback is ready before its drawing is, so the text names the isolation until the envelope
  // arrives. setEnvelope() emits phaseChanged for this reason.
  if (phase_ == Phase::ready && envelope_.empty() && shownPrint_) {
    const auto text = shownPrint_->isSetSoloExport ? kSoloingText : kMutingText;
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
  }
  return {};
}

QString PrintPreviewController::restoreProblemText() const {
  // Each write still to be sent says what the preview left: a solo not cleared reads "soloed".
  std::vector<std::string> names;
  for (const auto& write : pendingRestore_.writes()) {
    const bool solo = write.control == PreviewIsolationWrite::Control::solo;
    const char* left = solo ? (write.enabled ? "unsoloed" : "soloed") : (write.enabled ? "unmuted" : "muted");
    names.push_back(fmt::format("{} {}", joinedNames(write.names), left));
  }
  if (names.empty()) return {};
  return QString::fromStdString(std::string(kRestoreProblemPrefix) + fmt::format("{}", fmt::join(names, "; ")));
}

// No timer advances the position: it is worked out on each read. With a base of 12 s and a start 3
// s ago it is 15 s; while the clock stands it is the frozen time.
double PrintPreviewController::currentTime() const {
  if (!clockStart_) return frozenTime_;
  return clockBase_ + previewSeconds(clock_.now() - *clockStart_);
}

QString PrintPreviewController::timeText() const {
  return QString::fromStdString(PreviewRules::timeReadout(currentTime(), windowDuration_));
}

double PrintPreviewController::progress() const { return PreviewRules::progress(currentTime(), windowDuration_); }

// ---- operations of the views

const Print* PrintPreviewController::findPrint(const platform::Uuid& id) const {
  for (const auto& print : model_.prints()) {
    if (print.id == id) return &print;
  }
  return nullptr;
}

void PrintPreviewController::toggle(const QString& printId) {
  const auto id = platform::Uuid::parse(printId.toStdString());
  if (!id) return;
  // A second press on the active print pauses it when playing and resumes it when paused. In
  // between, as while it is still being set up, there is nothing to pause, so the press cancels
  // it.
  if (activePrintId_ == *id) {
    if (isPlaying_) {
      pause();
    } else if (!isPaused()) {
      stop();
    } else {
      resume();
    }
    return;
  }
  if (const Print* print = findPrint(*id)) start(*print);
}

void PrintPreviewController::start(const Print& print) {
  // Queues the former preview's tear-down ahead of the new set-up, so that the new one reads solo
  // and mute states after the session was put back.
  stop();
  setActive(print.id);
  setPanel(print.id);
  shownPrint_ = print;
  standClock(0);
  setPhase(Phase::loading);
  // Retires a clip map load still under way for the former print; the stop request below does the
  // same for its sampling.
  ++drawGeneration_;
  refineStop_.request_stop();
  setEnvelope({}, 0);
  // The step keeps a copy of the print, as it may run long after the reference passed in has gone.
  enqueue([this, print] { return run(print); });
}

void PrintPreviewController::pause() {
  if (!isPlaying_) return;
  // Read before standClock() below, which drops the running clock this value comes from.
  const double t = currentTime();
  Log::audio().notice("PrintPreview: pausing '{}' at {:f}s", shownPrint_ ? shownPrint_->effectiveName() : "\u2014", t);
  // Ends the polling loop first. Otherwise it would find the transport stopped by this very pause
  // and take it for the end of the preview.
  ++pollGeneration_;
  standClock(t);
  setPlaying(false);
  enqueue([this] { return pauseTransport(); });
}

void PrintPreviewController::resume() {
  if (isPaused()) enqueue([this] { return resumeTransport(); });
}

void PrintPreviewController::stop() {
  // Without an active print there can still be an isolation to undo, so both must be absent before
  // this returns.
  if (!activePrintId_ && !applied_) return;
  if (shownPrint_) Log::audio().notice("PrintPreview: stopping '{}'", shownPrint_->effectiveName());
  ++pollGeneration_;
  standClock(0);
  setPlaying(false);
  // Clearing the active print also cancels a set-up in progress: run() checks it after its waits
  // and leaves, and the tear-down queued below then undoes what was done so far.
  setActive(std::nullopt);
  // With the panel open the phase stays, and with it the drawing, so the print can be played again
  // from there.
  if (!panelPrintId_) setPhase(Phase::idle);
  enqueue([this] { return teardown(); });
}

void PrintPreviewController::seek(double fraction) {
  // Written as a negated comparison so that a NaN duration is refused too. A zero duration means
  // the window is unknown and there is nothing to map the fraction onto.
  if (!(windowDuration_ > 0) || !panelPrintId_) return;
  // NaN would pass through clamp unchanged, so it becomes 0 here. A fraction of 0.25 in an 80 s
  // window gives 20 s, and 1.3 gives the end.
  const double clamped = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
  const double target = clamped * windowDuration_;
  enqueue([this, target] { return jump(target); });
}

void PrintPreviewController::closePanel(const QString& printId) {
  // An empty id closes whichever panel is open; the id of a print that is not in the panel does
  // nothing.
  if (!printId.isEmpty() && printId != panelPrintIdText()) return;
  stop();
  // Drawing work still under way must not fill the panel after it has closed.
  ++drawGeneration_;
  refineStop_.request_stop();
  setPanel(std::nullopt);
  shownPrint_.reset();
  setPhase(Phase::idle);
  setEnvelope({}, 0);
  standClock(0);
}

void PrintPreviewController::closeAndDeleteWhenTornDown() {
  // Taken from its parent, so that the parent's destruction does not delete it in the middle of
  // the tear-down.
  setParent(nullptr);
  closePanel({});
  if (isSettled()) {
    // Nothing to put back: it goes now, with the list, as its clock may go right after.
    delete this;
    return;
  }
  // drain() deletes the controller once the queue has run empty.
  deletesWhenSettled_ = true;
}

void PrintPreviewController::retryRestore() {
  // Goes through the queue, so that it cannot overlap a set-up or tear-down that writes the same
  // tracks. With nothing pending it sends nothing.
  enqueue([this]() -> QCoro::Task<void> {
    if (auto ptsl = model_.ptslClient()) co_await sendPendingRestore(ptsl);
  });
}

// ---- published state

void PrintPreviewController::setPhase(Phase phase) {
  if (phase_ == phase) return;
  phase_ = phase;
  emit phaseChanged();
  // The playing flag has not changed here; the signal makes views read the values behind it again
  // in the new phase. setActive() does the same.
  emit isPlayingChanged();
}

void PrintPreviewController::setPlaying(bool playing) {
  if (isPlaying_ == playing) return;
  isPlaying_ = playing;
  emit isPlayingChanged();
}

void PrintPreviewController::setActive(std::optional<platform::Uuid> id) {
  if (activePrintId_ == id) return;
  activePrintId_ = id;
  emit activePrintChanged();
  emit isPlayingChanged();
}

void PrintPreviewController::setPanel(std::optional<platform::Uuid> id) {
  if (panelPrintId_ == id) return;
  panelPrintId_ = id;
  emit panelPrintChanged();
}

// Duration 0 says the window's length or its place in the session is unknown: seek() then refuses
// and the end-of-window checks are skipped.
void PrintPreviewController::setEnvelope(std::vector<float> values, double duration) {
  envelope_ = std::move(values);
  windowDuration_ = duration;
  emit envelopeChanged();
  emit phaseChanged();
}

// An empty clockStart_ is what marks the clock as standing. Both times are set, since
// currentTime() answers from frozenTime_ in that state.
void PrintPreviewController::standClock(double at) {
  clockBase_ = at;
  frozenTime_ = at;
  clockStart_.reset();
  emit clockChanged();
}

// The start may lie in the past, and the time since then counts at once: from 10 s with a start
// 0.3 s ago the position reads 10.3 s.
void PrintPreviewController::runClock(double from, platform::Clock::TimePoint since) {
  clockBase_ = from;
  frozenTime_ = from;
  clockStart_ = since;
  emit clockChanged();
}

// ---- the serial chain

void PrintPreviewController::enqueue(Step step) {
  steps_.push_back(std::move(step));
  if (!draining_) drain();
}

QCoro::Task<void> PrintPreviewController::drain() {
  QPointer<PrintPreviewController> self(this);
  draining_ = true;
  // The application does not quit while steps talk to Pro Tools: a host quitting right after the
  // panel closed still lets the tear-down stop the transport and put the session back.
  keepsApplication_.emplace();
  while (!steps_.empty()) {
    // Moved into this frame before the wait. A step can be a lambda that is itself a coroutine, as
    // in retryRestore(), and its captures live in the lambda object, which must outlast the await.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    co_await step();
    // The queue is a member, so after a step that outlived the controller not even the loop
    // condition may be read.
    if (!self) co_return;
  }
  draining_ = false;
  keepsApplication_.reset();
  // Deferred to the event loop, because this frame and possibly its caller still run inside the
  // controller.
  if (deletesWhenSettled_) deleteLater();
}

// Runs a blocking client call on the panel workers and gives its error text, or nothing on
// success. Exceptions end here as text, so none reaches the chain of steps. Callers receive
// results through a shared pointer captured in the call, which stays valid for the worker even
// when the waiting side has gone.
QCoro::Task<std::optional<std::string>> PrintPreviewController::attempt(std::function<void(std::stop_token)> call) {
  // Callers make the task in a statement of its own before awaiting it: g++ 12 destroys a lambda
  // or braced temporary made inside a co_await's expression twice (the captured client released
  // twice, the chain of steps cut short), so no call here is built inside one
  // (scripts/check-coroutine-temporaries.sh).
  QFuture<std::optional<std::string>> calling =
      QtConcurrent::run(&panelWorkers(),
                        [call = std::move(call), stop = stopping_.get_token()]() -> std::optional<std::string> {
        try {
          call(stop);
          return std::nullopt;
        } catch (...) {
          return varda::protools::describeError(std::current_exception());
        }
      });
  co_return co_await calling;
}

QCoro::Task<std::optional<std::string>> PrintPreviewController::connectTo(std::shared_ptr<PTSLClient> ptsl) {
  // The client registers once and reuses the registration afterwards.
  return attempt([ptsl](std::stop_token stop) {
    ptsl->connect(std::string(ProToolsExportSessionViewModel::kCompanyName),
                  std::string(ProToolsExportSessionViewModel::kApplicationName), stop);
  });
}

// The command flips the transport whichever way it stands. Callers therefore read the state first:
// sent to a stopped transport to stop it, it would start playback.
QCoro::Task<std::optional<std::string>> PrintPreviewController::togglePlay(std::shared_ptr<PTSLClient> ptsl) {
  return attempt([ptsl](std::stop_token stop) { ptsl->togglePlayState(stop); });
}

QCoro::Task<void> PrintPreviewController::sleep(platform::Clock::Duration duration) {
  // A promise the timer alone keeps: fulfilled when it fires, given up (which ends the wait as
  // well) when the timers go with the controller. The waiting frame holds only its future: were it
  // to hold the promise too, a controller gone mid-wait would leave the frame waiting for ever.
  QFuture<void> future;
  {
    auto woken = std::make_shared<QPromise<void>>();
    woken->start();
    future = woken->future();
    timers_->startAfter(duration, [woken] { woken->finish(); });
  }
  co_await future;
}

// ---- the set-up

QCoro::Task<void> PrintPreviewController::run(Print print) {
  QPointer<PrintPreviewController> self(this);
  const auto stillActive = [&] { return self && activePrintId_ == print.id; };
  const auto name = print.effectiveName();
  if (!stillActive()) co_return;
  auto ptsl = model_.ptslClient();
  if (!ptsl) {
    setPhase(Phase::failed);
    co_return;
  }
  // Kept for the tear-down, which must speak to the client that made the changes even if the model
  // has another one by then.
  setUpClient_ = ptsl;
  // Solos and mutes left by an earlier preview go back first. Otherwise the states read further
  // down would count them as the session's own.
  if (!pendingRestore_.writes().empty()) {
    co_await sendPendingRestore(ptsl);
    if (!stillActive()) co_return;
  }

  std::unordered_set<std::string> sessionNames;
  for (const auto& track : model_.sessionTracks()) sessionNames.insert(track.name);
  std::vector<std::string> wanted;
  bool useSolo = print.isSetSoloExport;
  // The model's isolation decides both the names and whether they are soloed; the print's own
  // tracks and flag serve when it gives none. Either way names missing from the session are
  // dropped.
  if (const auto isolation = model_.previewIsolation(print)) {
    for (const auto& n : isolation->names) {
      if (sessionNames.contains(n)) wanted.push_back(n);
    }
    useSolo = isolation->useSolo;
  } else {
    for (const auto& track : ProToolsNameMatching::tracksPresentInSession(print.tracks, sessionNames)) {
      wanted.push_back(track.name);
    }
  }
  // No names left means one of two things: the print's tracks are gone from this session, which
  // ends here, or the print is a whole mix and plays on with nothing isolated.
  if (wanted.empty()) {
    if (!isWholeMixPrint(print)) {
      Log::audio().notice("PrintPreview: '{}' has no track left in this session", name);
      setPhase(Phase::empty);
      co_return;
    }
    // The whole mix, solo or mute alike: every solo cleared, nothing muted.
    useSolo = false;
  }

  const auto fail = [&](const std::string& error) -> QCoro::Task<void> {
    Log::audio().error("PrintPreview: '{}' failed: {}", name, error);
    // Awaited here instead of queued: this step still holds the queue's turn, so the undo is
    // complete before a later start can run.
    co_await teardown();
    if (!self) co_return;
    setPhase(Phase::failed);
    setPlaying(false);
  };
  if (auto error = co_await connectTo(ptsl)) {
    if (self) co_await fail(*error);
    co_return;
  }
  if (!self) co_return;
  auto states = std::make_shared<std::vector<varda::protools::TrackIsolationState>>();
  auto reading = attempt([ptsl, states](std::stop_token stop) { *states = ptsl->trackIsolationStates(stop); });
  if (auto error = co_await reading) {
    if (self) co_await fail(*error);
    co_return;
  }
  if (!stillActive()) co_return;
  const auto plan = PreviewIsolationPlan::make(wanted, useSolo, *states);
  // Recorded before the writes go out, so that a failure halfway through them is undone as well.
  applied_ = plan;
  if (auto error = (co_await apply(plan, ptsl, true)).second) {
    if (self) co_await fail(*error);
    co_return;
  }
  if (!stillActive()) co_return;
  if (auto error = co_await placeTimelineSelection(print, ptsl)) {
    if (self) co_await fail(*error);
    co_return;
  }
  if (!stillActive()) co_return;
  const auto [started, error] = co_await startTransport(ptsl);
  if (!self) co_return;
  if (!started) {
    co_await fail(error);
    co_return;
  }
  // The preview did not start this playback and does not know where it stands. Without an origin
  // there is no playhead, and as startedTransport_ stays false the tear-down leaves the transport
  // rolling.
  if (started->kind == TransportStart::alreadyRolling) {
    Log::audio().notice("PrintPreview: '{}' joins playback already in progress \u2014 no playhead for this one", name);
    windowHasOrigin_ = false;
    runClock(0, clock_.now());
  } else {
    runClock(clockOrigin_, started->at);
  }
  setPlaying(true);
  setPhase(Phase::ready);
  startPolling();
  Log::audio().notice("PrintPreview: '{}' rolling \u2014 {} on {} track(s), cleared {} other solo(s)", name,
                      print.isSetSoloExport ? "solo" : "mute", wanted.size(), plan.soloOff.size());
  // Drawn after the placement, because adopt() cuts the map to the window that was found there.
  scheduleDrawing(print);
}

std::optional<std::pair<std::string, std::string>> PrintPreviewController::ownRange(const Print& print) const {
  // Markers win over the stored times. A range with a start marker and no stop becomes an empty
  // range at that start; markers that do not resolve give no range at all.
  if (print.markerRange) {
    const auto range = PreviewRules::resolve(*print.markerRange, model_.markers(), model_.markerStartTimes());
    if (!range.start) return std::nullopt;
    return std::pair{*range.start, range.stop.value_or(*range.start)};
  }
  // Both times are needed: a print with only one of them counts as having no range.
  if (print.startTime.empty() || print.stopTime.empty()) return std::nullopt;
  return std::pair{print.startTime, print.stopTime};
}

// Saves the current selection, moves it where this print plays and works out how preview time maps
// to session time. A range whose seconds cannot be read is no error: it plays without a playhead.
// The print is a reference to run()'s own copy, which outlives the wait.
QCoro::Task<std::optional<std::string>> PrintPreviewController::placeTimelineSelection(
    const Print& print, std::shared_ptr<PTSLClient> ptsl) {
  QPointer<PrintPreviewController> self(this);
  const auto name = print.effectiveName();
  const auto own = ownRange(print);
  if (print.markerRange && !own) {
    Log::audio().error("PrintPreview: the markers of '{}' are not in this session \u2014 playing from the session start",
                       name);
  }
  // Playing from the session start has a known origin, zero. A range of its own has none until its
  // start is known in seconds.
  windowHasOrigin_ = !own;
  windowStart_ = 0;
  windowEnd_.reset();
  clockOrigin_ = 0;
  const auto readSelection = [&](PTSLTimelineLocationType type) -> QCoro::Task<std::optional<varda::protools::TimelineRange>> {
    auto range = std::make_shared<std::optional<varda::protools::TimelineRange>>();
    auto reading = attempt([ptsl, range, type](std::stop_token stop) { *range = ptsl->timelineSelection(type, stop); });
    // An error is dropped on purpose of the return type: an unreadable selection is simply no
    // value, and the preview goes on.
    co_await reading;
    co_return *range;
  };
  const auto setSelection = [&](std::string start, std::string stop, std::optional<std::string> marker,
                                PTSLTimelineLocationType type) {
    return attempt([ptsl, start, stop, marker, type](std::stop_token token) {
      if (marker) {
        ptsl->setTimelineSelection(start, stop, *marker, type, token);
      } else {
        ptsl->setTimelineSelection(start, stop, token);
      }
    });
  };

  // Both paths save the selection they move, so that the tear-down puts it back.
  auto saved = co_await readSelection(PTSLTimelineLocationType::samples);
  if (!self) co_return std::nullopt;
  savedSelection_ = saved;
  // Stopped meanwhile (the list may be gone with its model): nothing more is placed.
  if (activePrintId_ != print.id) co_return std::nullopt;
  if (ptsl->statesTimelineUnits()) {
    // Nothing but the start has to be placed: an empty selection at sample 0.
    if (!own) co_return co_await setSelection("0", "0", "0", PTSLTimelineLocationType::samples);
    if (auto error = co_await setSelection(own->first, own->second, std::nullopt, PTSLTimelineLocationType::samples)) {
      co_return error;
    }
    // The range is read back in minutes and seconds, so that Pro Tools itself converts the print's
    // positions. Read back as 8 s to 16 s, it makes second 3 of the preview second 11 of the
    // session.
    auto placed = co_await readSelection(PTSLTimelineLocationType::minSecs);
    if (!self || !placed) co_return std::nullopt;
    const auto start = MainCounterReading::seconds(placed->start, std::nullopt);
    const auto end = MainCounterReading::seconds(placed->stop, std::nullopt);
    // An empty or reversed range gives no window, so windowHasOrigin_ stays false and the print
    // plays without a playhead.
    if (start && end && *start < *end) {
      windowStart_ = *start;
      windowEnd_ = *end;
      windowHasOrigin_ = true;
      Log::audio().notice("PrintPreview: resolved range {:f}s\u2013{:f}s", *start, *end);
    }
    co_return std::nullopt;
  }
  if (own) {
    Log::audio().notice(
        "PrintPreview: this Pro Tools cannot be told timeline units \u2014 '{}' plays its own range, no playhead", name);
    auto error = co_await setSelection(own->first, own->second, std::nullopt, PTSLTimelineLocationType::samples);
    // Tells the tear-down that there is a selection to put back. On a client without units it is
    // otherwise left alone.
    if (self && !error) movedLegacySelection_ = true;
    co_return error;
  }
  // The selection is not moved here, so playback starts where it already stands. The window still
  // begins at 0; only the clock begins further in.
  if (const auto start = legacyPlayStart()) {
    windowHasOrigin_ = true;
    clockOrigin_ = *start;
    Log::audio().notice(
        "PrintPreview: this Pro Tools cannot be told timeline units \u2014 '{}' plays from {:.2f}s, playhead follows it, "
        "scrub in Min:Secs",
        name, *start);
  } else {
    windowHasOrigin_ = false;
    Log::audio().notice(
        "PrintPreview: this Pro Tools cannot be told timeline units and neither the selection nor the Main Counter "
        "could be read \u2014 '{}' gets no playhead",
        name);
  }
  co_return std::nullopt;
}

std::optional<double> PrintPreviewController::legacyPlayStart() const {
  // The set-up reads no Main Counter, so only the saved selection tells where playback starts.
  const auto& session = model_.openSession();
  if (!session || session->sampleRate <= 0 || !savedSelection_) return std::nullopt;
  const auto samples = parsedDecimal(savedSelection_->start);
  if (!samples) return std::nullopt;
  // Samples to seconds: a selection start of "96000" at 48000 samples per second gives 2 s.
  return *samples / static_cast<double>(session->sampleRate);
}

// ---- transport steps

QCoro::Task<std::optional<PTSLTransportState>> PrintPreviewController::readTransport(std::shared_ptr<PTSLClient> ptsl) {
  auto state = std::make_shared<std::optional<PTSLTransportState>>();
  auto reading = attempt([ptsl, state](std::stop_token stop) { *state = ptsl->transportState(stop); });
  const auto error = co_await reading;
  if (error || !*state) co_return std::nullopt;
  co_return PreviewRules::normalised(**state);
}

QCoro::Task<std::pair<std::optional<PrintPreviewController::StartResult>, std::string>>
PrintPreviewController::startTransport(std::shared_ptr<PTSLClient> ptsl) {
  QPointer<PrintPreviewController> self(this);
  const auto before = co_await readTransport(ptsl);
  Log::audio().notice("PrintPreview: transport before play \u2014 {}", describedState(before));
  // A toggle would stop a transport that is already rolling, so none is sent. The start time stays
  // empty and callers must not use it.
  if (before && PreviewRules::isRolling(*before)) co_return std::pair{StartResult{TransportStart::alreadyRolling, {}}, std::string()};
  if (auto error = co_await togglePlay(ptsl)) {
    co_return std::pair{std::nullopt, *error};
  }
  if (!self) co_return std::pair{std::nullopt, std::string("gone")};
  // Taken before the check delay, so that the clock started from it later includes the time spent
  // waiting.
  const auto sent = clock_.now();
  // From here on the tear-down has a transport to stop.
  startedTransport_ = true;
  co_await sleep(kPlayCheckDelay);
  if (!self) co_return std::pair{std::nullopt, std::string("gone")};
  const auto after = co_await readTransport(ptsl);
  Log::audio().notice("PrintPreview: transport after play \u2014 {}", describedState(after));
  // The second reading serves the log; the result is "started" whatever it says. If the transport
  // really stands still, poll() finds it stopped and ends the preview.
  if (after && !PreviewRules::isRolling(*after)) {
    Log::audio().error("PrintPreview: Pro Tools took the play command and did not start rolling");
  }
  co_return std::pair{StartResult{TransportStart::started, sent}, std::string()};
}

QCoro::Task<std::optional<std::string>> PrintPreviewController::placePreviewPosition(double position,
                                                                                     std::shared_ptr<PTSLClient> ptsl) {
  // Minutes, seconds and milliseconds, as the position format reads them.
  const auto text = [](double seconds) {
    return orvin::editor::Timecode::string(seconds, orvin::editor::TimecodeFormat::milliseconds);
  };
  // Preview time becomes session time. In a window from 8 s to 16 s, position 3 selects 11 s to 16
  // s, so the range's end is kept; without a window end the selection is empty at the start.
  const std::string start = text(position + windowStart_);
  const std::string stop = windowEnd_ ? text(*windowEnd_) : start;
  auto placing = attempt([ptsl, start, stop](std::stop_token token) {
    ptsl->setTimelineSelection(start, stop, start, PTSLTimelineLocationType::minSecs, token);
  });
  auto error = co_await placing;
  if (!error && !ptsl->statesTimelineUnits()) movedLegacySelection_ = true;
  co_return error;
}

// Waits for the transport to report that it has stopped, so that the next command does not meet
// one still running down. An unreadable state counts as not stopped. When the reads run out it
// logs and returns, and the caller carries on.
QCoro::Task<void> PrintPreviewController::settle(std::shared_ptr<PTSLClient> ptsl) {
  QPointer<PrintPreviewController> self(this);
  for (int read = 0; read < kSettleReads; ++read) {
    const auto state = co_await readTransport(ptsl);
    if (!self) co_return;
    if (state && state->isStopped()) co_return;
    co_await sleep(kSettleInterval);
    if (!self) co_return;
  }
  Log::audio().notice("PrintPreview: transport still not reporting stopped after 600ms");
}

// Sends the writes one at a time and returns those that failed with the first error. With
// untilFirstFailure the rest are not sent and do not appear among the failed ones; the set-up uses
// that, the restores send everything.
QCoro::Task<std::pair<PreviewIsolationPlan, std::optional<std::string>>> PrintPreviewController::apply(
    PreviewIsolationPlan plan, std::shared_ptr<PTSLClient> ptsl, bool untilFirstFailure) {
  PreviewIsolationPlan failed;
  std::optional<std::string> firstError;
  for (const auto& write : plan.writes()) {
    const bool mute = write.control == PreviewIsolationWrite::Control::mute;
    Log::audio().notice("PrintPreview: {} {} \u2192 {}", mute ? "mute" : "solo", write.enabled ? "ON" : "OFF",
                        joinedNames(write.names));
    auto writing = attempt([ptsl, write, mute](std::stop_token stop) {
      if (mute) {
        ptsl->setTrackMuteState(write.names, write.enabled, stop);
      } else {
        ptsl->setTrackSoloState(write.names, write.enabled, stop);
      }
    });
    auto error = co_await writing;
    if (!error) continue;
    addPreviewWrite(failed, write);
    if (!firstError) firstError = error;
    if (untilFirstFailure) break;
  }
  co_return std::pair{failed, firstError};
}

// Stops the transport and leaves solo, mute and the saved selection as they are, so that resuming
// needs no new set-up.
QCoro::Task<void> PrintPreviewController::pauseTransport() {
  QPointer<PrintPreviewController> self(this);
  auto ptsl = model_.ptslClient();
  if (!ptsl) co_return;
  isDrivingTransport_ = true;
  const auto failed = [](const std::string& error) {
    Log::audio().error("PrintPreview: couldn't pause the transport: {}", error);
  };
  if (auto error = co_await connectTo(ptsl)) {
    failed(*error);
  } else if (self) {
    const auto state = co_await readTransport(ptsl);
    if (!self) co_return;
    std::optional<std::string> toggleError;
    // An unknown state is treated as rolling. A transport known to be stopped gets no toggle, as
    // that would start it.
    if (!state || !state->isStopped()) {
      toggleError = co_await togglePlay(ptsl);
    }
    if (!self) co_return;
    if (toggleError) {
      failed(*toggleError);
    } else {
      co_await settle(ptsl);
    }
  }
  if (self) isDrivingTransport_ = false;
}

QCoro::Task<void> PrintPreviewController::resumeTransport() {
  QPointer<PrintPreviewController> self(this);
  auto ptsl = model_.ptslClient();
  // stop() may have cleared the active print while this step waited in the queue.
  if (!ptsl || !activePrintId_) co_return;
  isDrivingTransport_ = true;
  // Without an origin the paused position cannot be placed in the session, so the clock counts
  // from 0 again.
  const double from = windowHasOrigin_ ? frozenTime_ : 0;
  std::optional<std::string> error =
      co_await connectTo(ptsl);
  if (!self) co_return;
  if (!error && windowHasOrigin_) {
    // The selection moves to the paused position first, so that playback picks up from there.
    error = co_await placePreviewPosition(frozenTime_, ptsl);
    if (!self) co_return;
  }
  if (!error) {
    const auto [started, failure] = co_await startTransport(ptsl);
    if (!self) co_return;
    if (started) {
      // A transport that was already rolling brings no start time, so the present moment stands in
      // for it.
      runClock(from, started->kind == TransportStart::started ? started->at : clock_.now());
      setPlaying(true);
      startPolling();
      isDrivingTransport_ = false;
      co_return;
    }
    error = failure;
  }
  Log::audio().error("PrintPreview: couldn't resume: {}", *error);
  standClock(from);
  isDrivingTransport_ = false;
}

QCoro::Task<void> PrintPreviewController::jump(double target) {
  QPointer<PrintPreviewController> self(this);
  auto ptsl = model_.ptslClient();
  if (!ptsl) co_return;
  const bool wasPlaying = isPlaying_;
  // While this is set both followers ignore the transport. The stop made below for the scrub would
  // otherwise end the preview.
  isDrivingTransport_ = true;
  std::optional<std::string> error =
      co_await connectTo(ptsl);
  if (!self) co_return;
  if (!error && wasPlaying) {
    const auto state = co_await readTransport(ptsl);
    if (!self) co_return;
    if (!state || !state->isStopped()) {
      error = co_await togglePlay(ptsl);
      if (!self) co_return;
    }
    if (!error) co_await settle(ptsl);
    if (!self) co_return;
  }
  // A paused preview needs just this and the standing clock below; resumeTransport() later starts
  // from that frozen time.
  if (!error) error = co_await placePreviewPosition(target, ptsl);
  if (!self) co_return;
  if (!error) {
    // Set before the restart, so the playhead shows the target even when the transport fails to
    // start again.
    standClock(target);
    if (wasPlaying) {
      const auto [started, failure] = co_await startTransport(ptsl);
      if (!self) co_return;
      if (started) {
        runClock(target, started->kind == TransportStart::started ? started->at : clock_.now());
      } else {
        error = failure;
      }
    }
  }
  if (error) Log::audio().error("PrintPreview: scrub to {:f}s failed: {}", target, *error);
  isDrivingTransport_ = false;
}

// Puts the session back in a fixed order: transport stopped, solo and mute returned, then the
// selection. Problems along the way are logged and the later parts still run; only an unreachable
// Pro Tools ends it early. Without an isolation or a saved selection there is nothing to undo.
QCoro::Task<void> PrintPreviewController::teardown() {
  QPointer<PrintPreviewController> self(this);
  const auto clear = [&] {
    applied_.reset();
    savedSelection_.reset();
    startedTransport_ = false;
    movedLegacySelection_ = false;
  };
  if (!applied_ && !savedSelection_) {
    clear();
    co_return;
  }
  const auto ptsl = setUpClient_;
  if (!ptsl) {
    clear();
    co_return;
  }
  if (auto error = co_await connectTo(ptsl)) {
    if (!self) co_return;
    Log::audio().error("PrintPreview: Pro Tools unreachable \u2014 solo/mute left set: {}", *error);
    // What could not be sent stays to be sent again (the retry, or the next preview).
    if (applied_) {
      addPreviewPlan(pendingRestore_, applied_->inverse());
      emit restoreProblemChanged();
    }
    clear();
    co_return;
  }
  if (!self) co_return;
  // Only a transport this preview started is stopped; playback it merely joined goes on.
  if (startedTransport_) {
    const auto state = co_await readTransport(ptsl);
    if (!self) co_return;
    Log::audio().notice("PrintPreview: transport at stop \u2014 {}", describedState(state));
    // A known stop gets no toggle. A rolling or unreadable transport does.
    if (state && state->isStopped()) {
      co_await settle(ptsl);
    } else if (auto error = co_await togglePlay(ptsl)) {
      if (!self) co_return;
      Log::audio().error("PrintPreview: couldn't stop the transport: {}", *error);
    } else if (self) {
      co_await settle(ptsl);
    }
    if (!self) co_return;
  }
  if (applied_) {
    // Every write is sent, so one refusal does not leave the others set; what failed stays pending.
    const auto [failed, error] = co_await apply(applied_->inverse(), ptsl, false);
    if (!self) co_return;
    if (error) {
      Log::audio().error("PrintPreview: restoring the session failed \u2014 solo/mute may be left set: {}", *error);
      addPreviewPlan(pendingRestore_, failed);
      emit restoreProblemChanged();
    }
  }
  const auto saved = savedSelection_;
  if (ptsl->statesTimelineUnits()) {
    // The saved selection returns with the playhead at sample 0: saved as 96000 to 144000, it is
    // selected again while the playhead stands at 0. If it could not be read at set-up, both ends
    // become 0.
    const std::string start = saved ? saved->start : "0";
    const std::string stop = saved ? saved->stop : "0";
    auto restoring = attempt([ptsl, start, stop](std::stop_token token) {
      ptsl->setTimelineSelection(start, stop, "0", PTSLTimelineLocationType::samples, token);
    });
    auto error = co_await restoring;
    if (!self) co_return;
    if (error) {
      Log::audio().error("PrintPreview: couldn't return the playhead to zero: {}", *error);
    } else {
      Log::audio().notice("PrintPreview: playhead back to zero, selection restored to {}\u2013{}", start, stop);
    }
  } else if (movedLegacySelection_ && saved) {
    auto restoring = attempt([ptsl, saved](std::stop_token token) {
      ptsl->setTimelineSelection(saved->start, saved->stop, saved->start, PTSLTimelineLocationType::samples, token);
    });
    auto error = co_await restoring;
    if (!self) co_return;
    if (error) {
      Log::audio().error("PrintPreview: couldn't restore the selection: {}", *error);
    } else {
      Log::audio().notice("PrintPreview: selection restored to {}\u2013{} (legacy Pro Tools)", saved->start, saved->stop);
    }
  } else {
    Log::audio().notice("PrintPreview: selection left as it is \u2014 nothing moved it on this Pro Tools");
  }
  clear();
}

QCoro::Task<void> PrintPreviewController::sendPendingRestore(std::shared_ptr<PTSLClient> ptsl) {
  QPointer<PrintPreviewController> self(this);
  if (pendingRestore_.writes().empty()) co_return;
  const auto pending = pendingRestore_;
  auto error = co_await connectTo(ptsl);
  if (!self) co_return;
  // Starts as the full pending plan, so a failed connection loses nothing. After the writes it
  // shrinks to those refused: with two pending and one accepted, one stays for the next try.
  PreviewIsolationPlan failed = pending;
  if (!error) {
    auto outcome = co_await apply(pending, ptsl, false);
    if (!self) co_return;
    failed = outcome.first;
    error = outcome.second;
  }
  if (error) {
    Log::audio().error("PrintPreview: solo/mute still not restored: {}", *error);
  } else {
    Log::audio().notice("PrintPreview: the solo/mute left set by an earlier preview is restored");
  }
  pendingRestore_ = failed;
  emit restoreProblemChanged();
}

// ---- following the transport

void PrintPreviewController::startPolling() {
  startPositionSensor();
  // The raised number makes a loop from an earlier start end at its next check, so there is one
  // active loop per run.
  poll(++pollGeneration_);
}

void PrintPreviewController::startPositionSensor() {
  const std::uint64_t generation = ++sensorGeneration_;
  auto ops = model_.windowOps();
  // Without window operations there is no counter to read, and the position rests on the clock
  // alone.
  if (ops) sense(generation, std::move(ops));
}

// Compares the preview clock with Pro Tools' main counter at intervals and sets it right when they
// drift apart. It corrects the displayed position and ends a preview that has run past its window;
// it does not move the transport.
QCoro::Task<void> PrintPreviewController::sense(std::uint64_t generation, std::shared_ptr<PreviewWindowOps> ops) {
  QPointer<PrintPreviewController> self(this);
  const auto current = [&] { return self && sensorGeneration_ == generation && isPlaying_; };
  while (true) {
    co_await sleep(kSensorInterval);
    if (!current()) co_return;
    // Waits for the next round instead of leaving, since a scrub in progress is over soon.
    if (isDrivingTransport_ || !windowHasOrigin_) continue;
    // The times around the read are taken on the worker, so that the hop back to this thread does
    // not count as time the read took.
    struct Read {
      std::optional<std::string> text;
      platform::Clock::TimePoint before{};
      platform::Clock::TimePoint after{};
    };
    auto read = std::make_shared<Read>();
    auto reading = attempt([ops, read, &clock = clock_](std::stop_token stop) {
      read->before = clock.now();
      read->text = ops->mainCounterText(stop);
      read->after = clock.now();
    });
    co_await reading;
    if (!self) co_return;
    // An unreadable counter, or one read while the preview itself moved the transport, is tried
    // again at the next interval.
    const auto& text = read->text;
    if (!text || !current() || isDrivingTransport_) continue;
    const auto& session = model_.openSession();
    std::optional<int> sampleRate;
    // A rate is passed on only when the session has a usable one.
    if (session && session->sampleRate > 0) sampleRate = session->sampleRate;
    const auto counter = MainCounterReading::seconds(*text, sampleRate);
    if (!counter) continue;
    // The counter was read somewhere between the two times; the middle is the best guess.
    const auto mid = read->before + (read->after - read->before) / 2;
    const double elapsed = clockStart_ ? previewSeconds(mid - *clockStart_) : 0.0;
    // With a window start of 8 s, a counter of 11.5 s is position 3.5. If the clock says 3.9, the
    // drift is +0.4 s, meaning the clock runs ahead. A counter before the window counts as
    // position 0.
    const double inWindow = *counter - windowStart_;
    const double position = inWindow > 0 ? inWindow : 0.0;
    const double drift = clockBase_ + elapsed - position;
    if (std::abs(drift) > kSensorDriftLimit) {
      Log::audio().notice("PrintPreview: clock {:+.3f}s off Pro Tools' counter ({}) \u2014 re-anchoring", drift,
                          platform::CharacterSet::whitespacesAndNewlines().trim(*text));
      // Anchored at the middle of the read, so the time that has passed since then is already
      // counted.
      runClock(position, mid);
    }
    // The margin leaves the ordinary end to the clock in poll(); this catches a transport that is
    // clearly beyond it.
    if (windowDuration_ > 0 && position >= windowDuration_ + kSensorEndMargin) {
      Log::audio().notice(
          "PrintPreview: Pro Tools is past the end of the window ({:.2f}s of {:.2f}s) \u2014 ending the preview",
          position, windowDuration_);
      stop();
      co_return;
    }
  }
}

QCoro::Task<void> PrintPreviewController::poll(std::uint64_t generation) {
  QPointer<PrintPreviewController> self(this);
  const auto current = [&] { return self && pollGeneration_ == generation && isPlaying_; };
  // The clock knows where the window ends: the wait before it is cut short so that the preview
  // ends at the print's end, not up to a poll later.
  const auto windowRunsOut = [&] { return windowHasOrigin_ && windowDuration_ > 0; };
  while (true) {
    platform::Clock::Duration wait = kPollInterval;
    if (windowRunsOut()) {
      // Rounded up, so that the wake-up does not fall just short of the end and cause another tiny
      // wait. With 79.7 s played of 80 s the wait is at most about 0.3 s.
      const auto left = std::chrono::ceil<platform::Clock::Duration>(
          std::chrono::duration<double>(std::max(0.0, windowDuration_ - currentTime())));
      wait = std::min(wait, left);
    }
    co_await sleep(wait);
    if (!current()) co_return;
    if (windowRunsOut() && currentTime() >= windowDuration_) {
      Log::audio().notice("PrintPreview: the window has run out on the clock \u2014 ending the preview");
      stop();
      co_return;
    }
    // A stopped transport during a pause, resume or scrub is the preview's own doing and says
    // nothing about its end.
    if (isDrivingTransport_) continue;
    auto ptsl = model_.ptslClient();
    if (!ptsl) co_return;
    const auto state = co_await readTransport(ptsl);
    // The preview may have been stopped or restarted during the read, in which case this state
    // belongs to a former run.
    if (!current()) co_return;
    if (!state) continue;
    if (state->isStopped()) {
      Log::audio().notice("PrintPreview: Pro Tools' transport stopped \u2014 ending the preview");
      stop();
      co_return;
    }
  }
}

void PrintPreviewController::printsChanged() {
  if (!shownPrint_) return;
  const Print* found = findPrint(shownPrint_->id);
  // A print gone from the list leaves the preview and panel as they are.
  if (!found) return;
  const Print before = *shownPrint_;
  // Updated even when nothing audible changed, so that the name and flags shown follow the edit.
  shownPrint_ = *found;
  if (!PreviewRules::previewInputsDiffer(before, *found)) return;
  const bool wasPlaying = isPlaying_;
  const bool wasPaused = isPaused();
  Log::audio().notice("PrintPreview: '{}' changed under the panel \u2014 {}", found->effectiveName(),
                      wasPlaying ? "restarting" : "redrawing");
  // Runs on the next turn of the event loop, after the model has finished announcing its change,
  // and not at all if the controller has gone. It works on a copy and checks that the panel still
  // shows this print.
  QTimer::singleShot(0, this, [this, changed = *found, wasPlaying, wasPaused] {
    if (panelPrintId_ != changed.id) return;
    if (wasPlaying) {
      start(changed);
      return;
    }
    // The isolation and selection in place belong to the print as it was, so a paused preview is
    // given up instead of resumed.
    if (wasPaused) stop();
    // Nothing is placed in the session for a mere redraw, so a print with a range of its own has
    // no known origin and is drawn without a duration.
    windowHasOrigin_ = !ownRange(changed);
    windowStart_ = 0;
    windowEnd_.reset();
    scheduleDrawing(changed);
  });
}

// ---- the envelope

void PrintPreviewController::scheduleDrawing(const Print& print) { loadClipMap(print, ++drawGeneration_); }

// Finds or builds the clip map for a print and shows it. The rough map from clip positions appears
// first and refine() replaces it with measured levels later.
QCoro::Task<void> PrintPreviewController::loadClipMap(Print print, std::uint64_t generation) {
  QPointer<PrintPreviewController> self(this);
  std::vector<std::string> sessionNames;
  for (const auto& track : model_.sessionTracks()) sessionNames.push_back(track.name);
  const std::string names = fmt::format("{}", fmt::join(sessionNames, "\x01"));
  // The caches hold for one set of track names. A track added, renamed or removed changes the
  // joined text and drops both the arrangement and the maps built from it.
  if (cachedSessionNames_ != names) {
    cachedSessionNames_ = names;
    cachedArrangement_.reset();
    cachedMaps_.clear();
  }
  std::vector<std::string> heard;
  std::string_view prefix;
  const auto routed = model_.heardTrackNames(print);
  if (routed) {
    heard = *routed;
    prefix = "heard:";
  } else {
    heard = PreviewRules::expandingFolders(previewTrackNames(print), model_.sessionTracks());
    // The prefix keeps equal names with different meanings apart: a solo of "Vox" and a mute of
    // "Vox" must not share a map.
    prefix = print.isSetSoloExport ? "solo:" : "mute:";
  }
  const std::string key = PreviewRules::clipMapKey(prefix, heard);
  // A hit needs neither the arrangement nor a new sampling pass, and may already hold measured
  // levels.
  if (const auto cached = cachedMaps_.find(key); cached != cachedMaps_.end()) {
    adopt(cached->second, print);
    co_return;
  }
  if (!cachedArrangement_) {
    try {
      auto arrangement = co_await model_.sessionArrangement();
      if (!self) co_return;
      cachedArrangement_ = std::move(arrangement);
    } catch (const std::exception& e) {
      if (self) Log::audio().error("PrintPreview: couldn't read the session's clips: {}", e.what());
      co_return;
    }
  }
  // A newer drawing request, or a print no longer shown, ends it here. The arrangement just read
  // stays cached for the next one.
  if (generation != drawGeneration_ || (activePrintId_ != print.id && panelPrintId_ != print.id)) co_return;
  // For a plain mute print the list names what is silenced, so it is not the list of tracks heard.
  // Routed names and solo prints name what is heard.
  const bool hearsOwnTracks = routed || print.isSetSoloExport;
  const auto tracks = PreviewRules::tracksNamed(*cachedArrangement_, heard, hearsOwnTracks);
  const auto map = PrintClipMap::make(tracks, kClipMapBins);
  cachedMaps_[key] = map;
  adopt(map, print);
  Log::audio().notice("PrintPreview: clip map for '{}' \u2014 {} track(s), {:.1f}s", print.effectiveName(),
                      tracks.size(), map.duration);
  refine(map, tracks, print, key);
}

void PrintPreviewController::adopt(const PrintClipMap& map, const Print& print) {
  // A map can be ready after the panel moved on to another print; it stays cached but is not
  // shown.
  if (panelPrintId_ != print.id) return;
  const PrintClipMap shown = windowEnd_ ? map.window(windowStart_, *windowEnd_) : map;
  // Without an origin the shape is still drawn, but duration 0 switches off scrubbing and the
  // end-of-window checks.
  setEnvelope(shown.activity, windowHasOrigin_ ? shown.duration : 0);
}

void PrintPreviewController::refine(const PrintClipMap& map,
                                    const std::vector<varda::protools::SessionTrackImport>& tracks, const Print& print,
                                    const std::string& key) {
  // A measured map is final. One without length has nothing to sample.
  if (map.isMeasured || !(map.duration > 0)) return;
  std::vector<SampledClip> clips;
  for (const auto& track : tracks) {
    for (const auto& clip : track.clips) {
      // A clip without a stated duration is passed on with length 0.
      clips.push_back(SampledClip{clip.fileURL, clip.startTime, clip.duration.value_or(0), clip.sourceStart});
    }
  }
  if (clips.empty()) return;
  refineStop_.request_stop();
  // A stop source cannot be reset once it was asked to stop, so each sampling gets a new one.
  refineStop_ = std::stop_source();
  // The lambda captures nothing and takes everything as parameters: those are copied into the
  // coroutine's frame, while captures would go with the temporary lambda at the end of this
  // statement.
  [](QPointer<PrintPreviewController> self, std::vector<SampledClip> clips, PrintClipMap map, Print print,
     std::string key, std::stop_token stop) -> QCoro::Task<void> {
    const auto bins = static_cast<std::int64_t>(map.activity.size());
    // The clips can be taken by reference because the frame that owns them waits for this work to
    // finish.
    auto sampling = QtConcurrent::run(&panelWorkers(), [&clips, seconds = map.duration, bins, stop] {
      return ClipPeakSampler::envelope(clips, seconds, bins, ClipPeakSampler::kPreviewWindowFrames, stop);
    });
    auto levels = co_await sampling;
    // A sampling that was stopped or gave nothing leaves the rough shape in place.
    if (!self || stop.stop_requested() || levels.empty()) co_return;
    const PrintClipMap measured{std::move(levels), map.duration, true};
    // Cached whatever the panel shows now, so the next drawing with this key starts from the
    // measured shape.
    self->cachedMaps_[key] = measured;
    self->adopt(measured, print);
    Log::audio().notice("PrintPreview: measured shape for '{}' \u2014 {} clip(s) sampled", print.effectiveName(),
                        clips.size());
  }(QPointer<PrintPreviewController>(this), std::move(clips), map, print, key, refineStop_.get_token());
}

}  // namespace orvin2
