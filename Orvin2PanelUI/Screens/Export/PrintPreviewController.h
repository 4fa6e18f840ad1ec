// PrintPreviewController: auditions one print of the export screen inside Pro Tools, over the
// panel's own scripting connection. It isolates the print's sources (solo or mute, planned by
// PreviewIsolationPlan), places the timeline selection, starts the transport and follows it with a
// clock and a playhead, and when the preview ends it stops what it started and puts solo, mute and
// the selection back. The bar (PrintPreviewBarView.qml) shows its phase, the print's envelope (its
// clip map, then the peaks ClipPeakSampler measures) and the clock; the rows start, pause and stop
// previews through it.
//
// The prints list makes one for its lifetime over the export model; when the list goes mid-preview it
// hands the controller its own end (closeAndDeleteWhenTornDown), so solo and mute are put back. Every step that talks to Pro
// Tools is one link of a serial chain: steps run one at a time in the order they were queued, so a
// stop's tear-down always runs before the next print's set-up. Scripting calls and waits run on
// workers (the waits on the graph's clock, cancelled when the controller goes); the coroutines on
// the GUI thread re-check that the controller is alive after every wait.
//
// With window operations (PreviewWindowOps, which the panel does not have) a sensor also reads Pro
// Tools' Main Counter while the preview plays: the clock takes the counter's position when the two
// drift apart, and the preview ends once the counter is past the window's end.
//
// The tear-down sends every inverse write even when one fails; the writes that failed stay pending
// and are shown (restoreProblem) with a retry, and are sent again before the next preview.
//
// GUI thread only. No operation fails towards the views: failures are logged ("audio") and show in
// the phase, isPlaying, the clock and restoreProblem.
#pragma once

#include <QEventLoopLocker>
#include <QObject>
#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "Orvin2PanelUI/Models/Export/PreviewIsolationPlan.h"
#include "Orvin2PanelUI/Models/Export/PrintClipMap.h"
#include "Orvin2Shared/Models/Export/Print.h"
#include "Platform/Concurrency/Sleeper.h"
#include "VardaProToolsKit/Models/PTSLTransportState.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace varda::panelkit {
class PanelClockTimers;
}

namespace orvin2 {

class PreviewWindowOps;
class ProToolsExportSessionViewModel;

class PrintPreviewController : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString activePrintId READ activePrintIdText NOTIFY activePrintChanged)
  Q_PROPERTY(QString panelPrintId READ panelPrintIdText NOTIFY panelPrintChanged)
  Q_PROPERTY(int phase READ phaseValue NOTIFY phaseChanged)
  Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
  Q_PROPERTY(bool isPaused READ isPaused NOTIFY isPlayingChanged)
  Q_PROPERTY(QString statusText READ statusText NOTIFY phaseChanged)
  Q_PROPERTY(double windowDuration READ windowDuration NOTIFY envelopeChanged)
  Q_PROPERTY(int envelopeSize READ envelopeSize NOTIFY envelopeChanged)
  Q_PROPERTY(QString restoreProblem READ restoreProblemText NOTIFY restoreProblemChanged)

 public:
  enum class Phase { idle, loading, ready, empty, failed };
  Q_ENUM(Phase)

  static constexpr std::string_view kSettingUpText = "Setting up Pro Tools\u2026";
  static constexpr std::string_view kEmptyText = "None of this print's tracks are in this session";
  static constexpr std::string_view kFailedText = "Couldn't reach Pro Tools";
  static constexpr std::string_view kSoloingText = "Soloing in Pro Tools";
  static constexpr std::string_view kMutingText = "Muting in Pro Tools";
  // Shown with a retry while solo or mute writes of a tear-down are still to be sent again.
  static constexpr std::string_view kRestoreProblemPrefix = "Pro Tools kept some of the preview's solo and mute: ";

  // The envelope's resolution, the frames measured per bin, and the waits of the transport.
  static constexpr int kClipMapBins = 480;
  static constexpr auto kPlayCheckDelay = std::chrono::milliseconds(300);
  static constexpr auto kPollInterval = std::chrono::milliseconds(500);
  static constexpr auto kSettleInterval = std::chrono::milliseconds(100);
  static constexpr int kSettleReads = 6;
  // The Main Counter sensor (only with window operations): how often it reads the counter, the drift
  // from the clock past which the clock takes the counter's position, and how far past the window's
  // end the counter ends the preview.
  static constexpr auto kSensorInterval = std::chrono::milliseconds(250);
  static constexpr double kSensorDriftLimit = 0.12;
  static constexpr double kSensorEndMargin = 0.5;

  // `clock` (the graph's) must outlive the controller.
  PrintPreviewController(ProToolsExportSessionViewModel& model, platform::Sleeper& clock, QObject* parent = nullptr);
  ~PrintPreviewController() override;

  // A row's play button and Space: on the active print pauses, resumes or (while it sets up or
  // ended empty or failed) stops; on another print starts it, after stopping the current one.
  Q_INVOKABLE void toggle(const QString& printId);
  Q_INVOKABLE void pause();
  Q_INVOKABLE void resume();
  // Ends the preview and queues its tear-down; the open bar keeps its phase and envelope.
  Q_INVOKABLE void stop();
  // The waveform's click: the position `fraction` (clamped to 0…1) of the window.
  Q_INVOKABLE void seek(double fraction);
  // Closes the bar of `printId` (empty: whatever bar is open) and stops its preview; a stale id
  // does nothing.
  Q_INVOKABLE void closePanel(const QString& printId);
  // Sends the solo and mute writes a tear-down could not make again.
  Q_INVOKABLE void retryRestore();
  // The prints list going: ends the preview and deletes the controller once its tear-down has put
  // solo, mute, the transport and the selection back (at once when there is nothing to put back).
  // The caller gives its ownership up; the tear-down talks to Pro Tools through the client the
  // set-up used, so it needs neither the list nor the export model, but the clock must outlive it.
  void closeAndDeleteWhenTornDown();

  // The clock inside the preview window, in seconds; the bar reads it on every frame while playing.
  Q_INVOKABLE double currentTime() const;
  // "0:12 / 1:05".
  Q_INVOKABLE QString timeText() const;
  Q_INVOKABLE double progress() const;

  Phase phase() const { return phase_; }
  bool isPlaying() const { return isPlaying_; }
  bool isPaused() const { return activePrintId_.has_value() && phase_ == Phase::ready && !isPlaying_; }
  double windowDuration() const { return windowDuration_; }
  const std::vector<float>& envelope() const { return envelope_; }
  const std::optional<platform::Uuid>& activePrintId() const { return activePrintId_; }
  const std::optional<platform::Uuid>& panelPrintId() const { return panelPrintId_; }
  // Whether no step is queued or running (tests wait for the chain to drain).
  bool isSettled() const { return steps_.empty() && !draining_; }
  // The writes a tear-down could not make, to be sent again.
  const PreviewIsolationPlan& pendingRestore() const { return pendingRestore_; }

  int phaseValue() const { return static_cast<int>(phase_); }
  QString activePrintIdText() const;
  QString panelPrintIdText() const;
  QString statusText() const;
  int envelopeSize() const { return static_cast<int>(envelope_.size()); }
  QString restoreProblemText() const;

 signals:
  void activePrintChanged();
  void panelPrintChanged();
  void phaseChanged();
  void isPlayingChanged();
  void envelopeChanged();
  // The clock started, stood or jumped.
  void clockChanged();
  void restoreProblemChanged();

 private:
  using Step = std::function<QCoro::Task<void>()>;
  enum class TransportStart { started, alreadyRolling };
  struct StartResult {
    TransportStart kind = TransportStart::started;
    platform::Clock::TimePoint at{};
  };

  const Print* findPrint(const platform::Uuid& id) const;
  void start(const Print& print);
  void enqueue(Step step);
  QCoro::Task<void> drain();
  void setPhase(Phase phase);
  void setPlaying(bool playing);
  void setActive(std::optional<platform::Uuid> id);
  void setPanel(std::optional<platform::Uuid> id);
  void setEnvelope(std::vector<float> values, double duration);
  void standClock(double at);
  void runClock(double from, platform::Clock::TimePoint since);
  void printsChanged();

  // The set-up (queued by start) and its parts.
  QCoro::Task<void> run(Print print);
  // Places the selection and resolves the window; answers the failure of a selection write.
  QCoro::Task<std::optional<std::string>> placeTimelineSelection(const Print& print,
                                                                 std::shared_ptr<varda::protools::PTSLClient> ptsl);
  std::optional<double> legacyPlayStart() const;
  // The print's own start and stop texts: its times, or its marker range resolved.
  std::optional<std::pair<std::string, std::string>> ownRange(const Print& print) const;

  // The transport steps.
  QCoro::Task<void> pauseTransport();
  QCoro::Task<void> resumeTransport();
  QCoro::Task<void> jump(double target);
  QCoro::Task<void> teardown();
  QCoro::Task<void> sendPendingRestore(std::shared_ptr<varda::protools::PTSLClient> ptsl);
  // How the transport started, or none and the play command's failure.
  QCoro::Task<std::pair<std::optional<StartResult>, std::string>> startTransport(
      std::shared_ptr<varda::protools::PTSLClient> ptsl);
  QCoro::Task<std::optional<std::string>> placePreviewPosition(double position,
                                                               std::shared_ptr<varda::protools::PTSLClient> ptsl);
  QCoro::Task<void> settle(std::shared_ptr<varda::protools::PTSLClient> ptsl);
  // The transport's state, none when it cannot be read.
  QCoro::Task<std::optional<varda::protools::PTSLTransportState>> readTransport(
      std::shared_ptr<varda::protools::PTSLClient> ptsl);
  // The writes in order; with `untilFirstFailure` the first failure ends it. Answers the writes
  // that failed and the first failure's description.
  QCoro::Task<std::pair<PreviewIsolationPlan, std::optional<std::string>>> apply(
      PreviewIsolationPlan plan, std::shared_ptr<varda::protools::PTSLClient> ptsl, bool untilFirstFailure);

  // Following the transport and drawing.
  void startPolling();
  QCoro::Task<void> poll(std::uint64_t generation);
  // (Re)starts the Main Counter sensor when the export model has window operations.
  void startPositionSensor();
  QCoro::Task<void> sense(std::uint64_t generation, std::shared_ptr<PreviewWindowOps> ops);
  void scheduleDrawing(const Print& print);
  QCoro::Task<void> loadClipMap(Print print, std::uint64_t generation);
  void adopt(const PrintClipMap& map, const Print& print);
  void refine(const PrintClipMap& map, const std::vector<varda::protools::SessionTrackImport>& tracks,
              const Print& print, const std::string& key);

  // Registers with Pro Tools (once per client); answers the failure's description, none on success.
  QCoro::Task<std::optional<std::string>> connectTo(std::shared_ptr<varda::protools::PTSLClient> ptsl);
  // Starts or stops the transport; answers the failure's description, none on success.
  QCoro::Task<std::optional<std::string>> togglePlay(std::shared_ptr<varda::protools::PTSLClient> ptsl);
  // Runs `call` on a worker; answers its error's description, none when it succeeded.
  QCoro::Task<std::optional<std::string>> attempt(std::function<void(std::stop_token)> call);
  // Waits `duration` on the clock (cut short when the controller goes).
  QCoro::Task<void> sleep(platform::Clock::Duration duration);

  ProToolsExportSessionViewModel& model_;
  platform::Sleeper& clock_;
  // The waits' timers, on the clock; their waits end when the controller goes.
  std::unique_ptr<varda::panelkit::PanelClockTimers> timers_;
  // Cancels the workers' calls when the controller goes.
  std::stop_source stopping_;

  std::optional<platform::Uuid> activePrintId_;
  std::optional<platform::Uuid> panelPrintId_;
  Phase phase_ = Phase::idle;
  bool isPlaying_ = false;
  std::vector<float> envelope_;
  double windowDuration_ = 0;
  std::optional<Print> shownPrint_;

  std::deque<Step> steps_;
  bool draining_ = false;
  // Each start of polling or drawing and each refinement gets a new number; an older loop ends.
  std::uint64_t pollGeneration_ = 0;
  std::uint64_t sensorGeneration_ = 0;
  std::uint64_t drawGeneration_ = 0;
  std::stop_source refineStop_;

  std::optional<PreviewIsolationPlan> applied_;
  std::optional<varda::protools::TimelineRange> savedSelection_;
  PreviewIsolationPlan pendingRestore_;
  bool startedTransport_ = false;
  bool movedLegacySelection_ = false;
  bool isDrivingTransport_ = false;
  // The client the set-up changed the session through, which its tear-down puts it back through.
  std::shared_ptr<varda::protools::PTSLClient> setUpClient_;
  // Deletes the controller once the chain has drained.
  bool deletesWhenSettled_ = false;
  // Held while the chain drains: the application does not quit in the middle of it.
  std::optional<QEventLoopLocker> keepsApplication_;

  std::optional<platform::Clock::TimePoint> clockStart_;
  double clockBase_ = 0;
  double frozenTime_ = 0;
  bool windowHasOrigin_ = true;
  double windowStart_ = 0;
  std::optional<double> windowEnd_;
  double clockOrigin_ = 0;

  std::optional<std::vector<varda::protools::SessionTrackImport>> cachedArrangement_;
  std::map<std::string, PrintClipMap> cachedMaps_;
  std::optional<std::string> cachedSessionNames_;
};

}  // namespace orvin2
