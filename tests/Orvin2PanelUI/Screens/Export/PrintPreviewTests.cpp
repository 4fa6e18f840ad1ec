// The print preview against the in-process workstation stand-in over real gRPC, on a virtual
// clock both share: the prints list's real view (PrintsListView.qml) with a row's play button and
// its bar, over the real screen objects and export model (its other collaborators faked). What
// Pro Tools receives is read from the stand-in's request log and its session: the isolation's
// writes, the selection, the play command, and everything put back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"
#include "Orvin2PanelUI/CoreExtensions/PanelWorkers.h"
#include "Orvin2PanelUI/Screens/Export/PrintPreviewController.h"
#include "Orvin2PanelUI/Screens/Export/PreviewWindowOps.h"
#include "Orvin2PanelUI/Screens/Export/PrintsListScreen.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Logging/LogCapture.h"
#include "StandIns/ProTools/ProToolsStandIn.h"
#include "VardaProToolsKit/Client/GRPCChannelPTSLTransport.h"
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "tests/Orvin2PanelUI/Screens/Export/ExportModelRig.h"
#include "tests/Support/QuickItems.h"
#include "tests/Support/TemporaryFolder.h"

// The panel's QML module is imported once for the program, beside the export screen's view tests.

namespace orvin2 {
namespace {

using namespace std::chrono_literals;
using exporttest::Rig;
using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::Contains;
using varda::protools::PTSLCommand;
using Phase = PrintPreviewController::Phase;

struct Request {
  std::string command;
  std::string body;
  friend bool operator==(const Request&, const Request&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Request& r) { return out << r.command << " " << r.body; }
};

struct Track {
  std::string name;
  bool soloed = false;
  bool muted = false;
  bool soloSafe = false;
  friend bool operator==(const Track&, const Track&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Track& t) {
    return out << t.name << (t.soloed ? " S" : "") << (t.muted ? " M" : "") << (t.soloSafe ? " safe" : "");
  }
};

// A Main Counter that runs on the test's clock: unreadable until it is set, then `base` seconds at
// the moment it was set and on from there. It counts its reads.
class FakeCounter : public PreviewWindowOps {
 public:
  explicit FakeCounter(platform::Clock& clock) : clock_(clock) {}
  std::optional<std::string> mainCounterText(std::stop_token) override {
    const std::lock_guard lock(mutex_);
    ++reads_;
    std::optional<std::string> text;
    if (base_) {
      const double at = valueLocked();
      const int minutes = static_cast<int>(at / 60);
      // Pro Tools' minutes:seconds, with the white space around it that the log trims.
      text = fmt::format(" {}:{:06.3f}\n", minutes, at - minutes * 60);
    }
    return text;
  }
  void set(std::optional<double> base) {
    const std::lock_guard lock(mutex_);
    base_ = base;
    setAt_ = clock_.now();
  }
  double value() const {
    const std::lock_guard lock(mutex_);
    return valueLocked();
  }
  int reads() const {
    const std::lock_guard lock(mutex_);
    return reads_;
  }

 private:
  double valueLocked() const { return base_.value_or(0) + std::chrono::duration<double>(clock_.now() - setAt_).count(); }

  platform::Clock& clock_;
  mutable std::mutex mutex_;
  std::optional<double> base_;
  platform::Clock::TimePoint setAt_{};
  int reads_ = 0;
};

class PrintPreviewTest : public ::testing::Test {
 protected:
  // A preview still under way when a case ends gives up its waits with its controller; they end
  // through the event loop, which a panel keeps running and a case must turn before it goes, or
  // their frames outlive the program.
  void TearDown() override {
    screen.reset();
    const auto until = std::chrono::steady_clock::now() + 200ms;
    while (std::chrono::steady_clock::now() < until) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  void start(standin::HostProfile profile = standin::HostProfile::v2025_10_0()) {
    auto session = standin::SessionDocument::create("Demo", folder.path() / "Demo", 48000, "Bit24");
    for (const Track& t : before) {
      standin::StandInTrack track;
      track.id = platform::Uuid::random().text();
      track.name = t.name;
      track.soloed = t.soloed;
      track.muted = t.muted;
      track.soloSafe = t.soloSafe;
      session.tracks.push_back(track);
    }
    for (const auto& marker : markers) session.memoryLocations.push_back(marker);
    session.selection.in = 480000;
    session.selection.out = 960000;
    session.selection.marker = 480000;
    session.save();
    standin::StandInOptions options;
    options.profile = std::move(profile);
    options.sessionFolder = folder.path() / "Demo";
    options.clock = &clock;
    standIn = std::make_unique<standin::ProToolsStandIn>(std::move(options));

    const auto port = standIn->port();
    auto transport = std::make_shared<varda::protools::GRPCChannelPTSLTransport>("127.0.0.1", port);
    ptsl = std::make_shared<varda::protools::GRPCPTSLClient>("127.0.0.1", port, transport, "preview",
                                                             varda::protools::PTSLHeaderVersion::current);
    rig.sessions->publish(exporttest::session("Demo"));
    rig.sessions->arrangement = {
        {"Kick", {{folder.path() / "kick.wav", 0, 60.0, 0, "Kick"}}},
        {"Snare", {{folder.path() / "snare.wav", 0, 30.0, 0, "Snare"}}},
        {"Bass", {{folder.path() / "bass.wav", 30.0, 30.0, 0, "Bass"}}},
    };
    auto deps = rig.dependencies();
    deps.ptsl = ptsl;
    deps.windowOps = counter;
    rig.model.attach(deps);
    rig.load();
    screen = std::make_unique<PrintsListScreen>(rig.model, clock);
  }

  // Adds prints with their own tracks (their names, in the session) and an optional range.
  void addPrints(const std::vector<Print>& prints) {
    ExportData job;
    job.prints = prints;
    rig.model.restore(job);
  }
  // The one solo print "Drums" over Snare and Bass, from the session's start to `stopTime`.
  void addDrumsPrint(const std::string& stopTime) {
    Print drums = soloPrint("Drums", {"Snare", "Bass"});
    drums.startTime = "00:00:00:00";
    drums.stopTime = stopTime;
    addPrints({drums});
  }
  static Print soloPrint(std::string name, std::vector<std::string> tracks, bool solo = true) {
    std::vector<varda::protools::Track> list;
    for (auto& t : tracks) list.push_back(exporttest::track(t));
    Print print = exporttest::print(std::move(name), list);
    print.isSetSoloExport = solo;
    return print;
  }
  const Print& printNamed(const std::string& name) const {
    for (const auto& print : rig.model.prints()) {
      if (print.effectiveName() == name) return print;
    }
    throw std::logic_error("no print " + name);
  }
  PrintPreviewController& preview() const { return screen->preview(); }
  void toggle(const std::string& name) { preview().toggle(QString::fromStdString(printNamed(name).id.text())); }

  // Runs the event loop until `done`, moving the clock to its next wake (a wait of the preview's,
  // not an idle timer thread's endless one) whenever the stand-in answers nothing.
  void drive(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + 20s;
    while (!done() && std::chrono::steady_clock::now() < limit) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
      if (done()) break;
      const auto next = clock.nextWake();
      if (next && *next - clock.now() <= 10s && answering() == 0) {
        clock.advance(std::max(platform::Clock::Duration::zero(), *next - clock.now()));
      }
    }
    ASSERT_TRUE(done());
  }
  std::size_t answering() const {
    std::size_t n = 0;
    for (const auto command : platform::allCases<PTSLCommand>()) n += standIn->answering(command);
    // A counter read runs on a panel worker, which notes the time around it: the clock stands until
    // it is done.
    if (counter) n += static_cast<std::size_t>(panelWorkers().activeThreadCount());
    return n;
  }
  void settle() {
    drive([&] { return preview().isSettled(); });
  }

  // The requests that change the session, in order: solo and mute writes with their bodies, the
  // others by name.
  std::vector<Request> writes() const {
    std::vector<Request> result;
    for (const auto& r : standIn->requests()) {
      if (!r.command) continue;
      switch (*r.command) {
        case PTSLCommand::setTrackSoloState:
        case PTSLCommand::setTrackMuteState:
          result.push_back({std::string(platform::rawValue(*r.command)), json::parse(r.body).dump()});
          break;
        case PTSLCommand::setTimelineSelection:
        case PTSLCommand::togglePlayState: result.push_back({std::string(platform::rawValue(*r.command)), ""}); break;
        default: break;
      }
    }
    return result;
  }
  std::vector<Track> tracksNow() const {
    std::vector<Track> result;
    const std::optional<standin::SessionDocument> session = standIn->session();
    for (const auto& t : session->tracks) result.push_back({t.name, t.soloed, t.muted, t.soloSafe});
    return result;
  }
  static Request solo(const std::vector<std::string>& names, bool on) {
    return {"SetTrackSoloState", json{{"track_names", names}, {"enabled", on}}.dump()};
  }
  static Request mute(const std::vector<std::string>& names, bool on) {
    return {"SetTrackMuteState", json{{"track_names", names}, {"enabled", on}}.dump()};
  }

  std::vector<standin::StandInMemoryLocation> markers;
  // Pro Tools' windows as the export model has them (their Main Counter): none, as in the panel,
  // unless a case sets them.
  std::shared_ptr<FakeCounter> counter;
  // Kick soloed, Pad muted, Bass solo-safe.
  std::vector<Track> before{{"Kick", true, false, false}, {"Snare"}, {"Bass", false, false, true}, {"Pad", false, true}};
  ::testsupport::TemporaryFolder folder;
  platform::VirtualClock clock;
  std::unique_ptr<standin::ProToolsStandIn> standIn;
  std::shared_ptr<varda::protools::GRPCPTSLClient> ptsl;
  Rig rig;
  std::unique_ptr<PrintsListScreen> screen;
};

TEST_F(PrintPreviewTest, ASoloPrintIsIsolatedSelectedAndPlayedUntilProToolsStopsThenTheSessionIsPutBack) {
  start();
  addDrumsPrint("00:00:02:00");
  toggle("Drums");
  EXPECT_EQ(preview().phase(), Phase::loading);
  EXPECT_EQ(preview().statusText().toStdString(), PrintPreviewController::kSettingUpText);
  drive([&] { return preview().isPlaying(); });

  // Exactly the plan's writes (Kick's solo cleared, Snare and Bass soloed), the print's range, play.
  EXPECT_THAT(writes(), ElementsAre(solo({"Kick"}, false), solo({"Snare", "Bass"}, true),
                                    Request{"SetTimelineSelection", ""}, Request{"TogglePlayState", ""}));
  const auto selection = standIn->session()->selection;
  EXPECT_EQ(selection.in, 0);
  EXPECT_EQ(selection.out, 96000);
  EXPECT_EQ(preview().phase(), Phase::ready);
  drive([&] { return preview().envelopeSize() == PrintPreviewController::kClipMapBins; });
  EXPECT_DOUBLE_EQ(preview().windowDuration(), 2.0);

  // The stand-in stops at the selection's end (2 s); the next poll ends the preview.
  drive([&] { return !standIn->transport().playing; });
  const auto stoppedAt = clock.now();
  drive([&] { return !preview().activePrintId().has_value(); });
  EXPECT_LE(clock.now() - stoppedAt, PrintPreviewController::kPollInterval);
  settle();
  EXPECT_EQ(tracksNow(), before);
  EXPECT_EQ(standIn->session()->selection.in, 480000);
  EXPECT_EQ(standIn->session()->selection.out, 960000);
  EXPECT_EQ(standIn->session()->selection.marker, 0);
  // The bar stays open with its envelope after the stop.
  EXPECT_EQ(preview().panelPrintId(), printNamed("Drums").id);
  EXPECT_EQ(preview().envelopeSize(), PrintPreviewController::kClipMapBins);
}

TEST_F(PrintPreviewTest, PauseStopsTheTransportResumePlaysOnFromThereAndASeekMovesTheSelection) {
  start();
  Print drums = soloPrint("Drums", {"Snare"});
  drums.startTime = "00:00:00:00";
  drums.stopTime = "00:01:05:00";
  addPrints({drums});
  toggle("Drums");
  drive([&] { return preview().isPlaying() && preview().windowDuration() > 0; });
  clock.advance(std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::duration<double>(10.0 - preview().currentTime())));
  preview().pause();
  EXPECT_TRUE(preview().isPaused());
  settle();
  EXPECT_FALSE(standIn->transport().playing);

  // Resume places the selection at the paused position (10 s) up to the window's end and plays.
  preview().resume();
  drive([&] { return preview().isPlaying() && preview().isSettled(); });
  EXPECT_TRUE(standIn->transport().playing);
  EXPECT_EQ(standIn->session()->selection.in, 480000);
  EXPECT_EQ(standIn->session()->selection.out, 65 * 48000);

  // A seek to the middle stops, places 32.5 s and plays again; the clock runs from there.
  preview().seek(0.5);
  drive([&] { return preview().isSettled(); });
  EXPECT_EQ(standIn->session()->selection.in, 32 * 48000 + 24000);
  EXPECT_TRUE(standIn->transport().playing);
  EXPECT_GE(preview().currentTime(), 32.5);
  preview().closePanel({});
  settle();
  EXPECT_EQ(tracksNow(), before);
}

TEST_F(PrintPreviewTest, AFullMixPlaysTheWholeMixAndAMutePrintMutesItsTracks) {
  start();
  Print fullMix = exporttest::print("Full Mix");
  fullMix.isSetSoloExport = true;
  addPrints({fullMix, soloPrint("No Pad", {"Snare"}, false)});
  toggle("Full Mix");
  drive([&] { return preview().isPlaying(); });
  EXPECT_EQ(preview().phase(), Phase::ready);
  toggle("No Pad");
  drive([&] { return preview().isPlaying() && preview().activePrintId() == printNamed("No Pad").id; });
  preview().closePanel({});
  settle();
  const auto written = writes();
  // Full Mix: Kick's solo cleared, nothing muted; put back; then Snare muted beside Pad.
  ASSERT_GE(written.size(), 4u);
  EXPECT_EQ(written[0], solo({"Kick"}, false));
  EXPECT_THAT(written, Contains(mute({"Snare"}, true)));
  EXPECT_THAT(written, Contains(mute({"Snare"}, false)));
  EXPECT_EQ(tracksNow(), before);
}

// A print without a range of its own plays the mix as far as its clips reach (Kick's 60 s); Pro
// Tools would roll on past it, so the clock ends the preview there, not a poll or a second later.
TEST_F(PrintPreviewTest, APrintWithoutItsOwnRangeEndsAtTheMixsLastSample) {
  start();
  addPrints({soloPrint("Drums", {"Kick", "Snare"})});
  toggle("Drums");
  drive([&] { return preview().isPlaying() && preview().envelopeSize() == PrintPreviewController::kClipMapBins; });
  ASSERT_DOUBLE_EQ(preview().windowDuration(), 60.0);
  const auto startedAt = clock.now() - std::chrono::duration_cast<platform::Clock::Duration>(
                                           std::chrono::duration<double>(preview().currentTime()));
  drive([&] { return !preview().activePrintId().has_value(); });
  const double endedAfter = std::chrono::duration<double>(clock.now() - startedAt).count();
  EXPECT_GE(endedAfter, 60.0);
  EXPECT_LT(endedAfter, 60.05);
  settle();
  EXPECT_FALSE(standIn->transport().playing);
  EXPECT_EQ(tracksNow(), before);
}

// With window operations the preview keeps its clock on Pro Tools' Main Counter, read every 250 ms:
// an unreadable counter is read again, a counter 0.1 s ahead leaves the clock alone, one 0.2 s ahead
// moves the clock onto it, and one past the window's end ends the preview.
TEST_F(PrintPreviewTest, TheMainCounterMovesTheClockPastItsDriftAndEndsThePreviewPastTheWindow) {
  platform::LogCapture log({.subsystem = "com.varda.Orvin2", .category = "audio"});
  const auto logged = [&](const std::string& start) {
    for (const auto& message : log.messages()) {
      if (message.starts_with(start)) return true;
    }
    return false;
  };
  counter = std::make_shared<FakeCounter>(clock);
  start();
  addDrumsPrint("00:00:30:00");
  toggle("Drums");
  drive([&] { return preview().isPlaying() && preview().isSettled() && preview().windowDuration() > 0; });
  ASSERT_DOUBLE_EQ(preview().windowDuration(), 30.0);
  const int unreadable = counter->reads();
  drive([&] { return counter->reads() >= unreadable + 2; });
  EXPECT_TRUE(preview().isPlaying()) << "an unreadable counter is read again, the preview goes on";

  counter->set(preview().currentTime() + 0.1);
  int reads = counter->reads();
  // The third read starts only once the sensor has taken the second in.
  drive([&] { return counter->reads() >= reads + 3; });
  EXPECT_FALSE(logged("PrintPreview: clock ")) << "0.1 s is within the drift";
  EXPECT_NEAR(counter->value() - preview().currentTime(), 0.1, 1e-6);

  counter->set(preview().currentTime() + 0.2);
  drive([&] { return logged("PrintPreview: clock "); });
  EXPECT_TRUE(logged("PrintPreview: clock -0.200s off Pro Tools' counter (0:0")) << log.messages().back();
  EXPECT_NEAR(counter->value() - preview().currentTime(), 0.0, 1e-6) << "the clock took the counter's position";
  EXPECT_TRUE(preview().isPlaying());

  counter->set(30.0 + PrintPreviewController::kSensorEndMargin);
  drive([&] { return !preview().isPlaying(); });
  // The counter runs on with the clock, which a busy machine moves on by a few polls before the
  // read that ends the preview is taken: its position is past the end, by however much.
  const auto endedAt = [&]() -> std::optional<std::string> {
    for (const auto& message : log.messages()) {
      if (message.starts_with("PrintPreview: Pro Tools is past the end of the window (")) return message;
    }
    return std::nullopt;
  }();
  ASSERT_TRUE(endedAt) << ::testing::PrintToString(log.messages());
  EXPECT_THAT(*endedAt, ::testing::HasSubstr("s of 30.00s)"));
  EXPECT_FALSE(logged("PrintPreview: the window has run out on the clock")) << "the counter ended it, not the poll";
  settle();
  EXPECT_EQ(tracksNow(), before);
}

TEST_F(PrintPreviewTest, ATearDownSendsEveryWriteAndARetryPutsBackWhatFailed) {
  start();
  addPrints({soloPrint("Bass Pad", {"Bass", "Snare"})});
  toggle("Bass Pad");
  drive([&] { return preview().isPlaying(); });
  // The first inverse write (Snare and Bass unsoloed) fails; Kick's solo is still put back.
  standIn->ui().set(json{{"scripting", {{"failCall", {{"SetTrackSoloState", 1}}}}}});
  preview().stop();
  settle();
  auto now = tracksNow();
  EXPECT_TRUE(now[0].soloed) << "Kick soloed again";
  EXPECT_TRUE(now[1].soloed) << "Snare left soloed";
  EXPECT_EQ(preview().restoreProblemText().toStdString(),
            "Pro Tools kept some of the preview's solo and mute: Bass, Snare soloed");
  preview().retryRestore();
  settle();
  EXPECT_EQ(tracksNow(), before);
  EXPECT_TRUE(preview().restoreProblemText().isEmpty());
}

TEST_F(PrintPreviewTest, ARefusedTearDownIsRetriedBeforeTheNextPreview) {
  start();
  addPrints({soloPrint("Snare", {"Snare"}), soloPrint("Bass", {"Bass"})});
  toggle("Snare");
  drive([&] { return preview().isPlaying(); });
  // Pro Tools restarts and then refuses the connection: nothing of the tear-down reaches it.
  standIn->ui().set(json{{"scripting", {{"refuse", {"RegisterConnection"}}}}});
  standIn->restart();
  preview().stop();
  settle();
  EXPECT_FALSE(preview().restoreProblemText().isEmpty());
  standIn->ui().set(json{{"scripting", {{"refuse", json::array()}}}});
  toggle("Bass");
  drive([&] { return preview().isPlaying(); });
  EXPECT_TRUE(preview().restoreProblemText().isEmpty());
  preview().stop();
  settle();
  EXPECT_EQ(tracksNow(), before);
}

TEST_F(PrintPreviewTest, TheTransportsOtherSpellingAPlayThatDoesNotRollAndOneAlreadyRolling) {
  start();
  addPrints({soloPrint("Snare", {"Snare"})});
  platform::LogCapture log({.subsystem = "com.varda.Orvin2", .category = "audio"});

  // "TState_" tokens read as the states they spell: the preview plays and stops the transport.
  standIn->ui().set(json{{"scripting", {{"transportTokens", "TState_"}}}});
  toggle("Snare");
  drive([&] { return preview().isPlaying(); });
  EXPECT_THAT(log.messages(), Contains("PrintPreview: transport after play \u2014 playing"));
  preview().stop();
  settle();
  EXPECT_FALSE(standIn->transport().playing);

  // A play taken without rolling: the poll ends the preview when it reads the transport stopped.
  standIn->ui().set(json{{"scripting", {{"transportTokens", "TS_"}, {"playWithoutRolling", true}}}});
  toggle("Snare");
  drive([&] { return preview().isPlaying(); });
  EXPECT_THAT(log.messages(), Contains("PrintPreview: Pro Tools took the play command and did not start rolling"));
  drive([&] { return !preview().activePrintId().has_value(); });
  settle();
  standIn->ui().set(json{{"scripting", {{"playWithoutRolling", false}}}});

  // Already rolling: no play command, and the tear-down leaves it rolling.
  standIn->editSession([](standin::SessionDocument& session) { session.playing = true; });
  const auto toggles = standIn->requests(PTSLCommand::togglePlayState).size();
  toggle("Snare");
  drive([&] { return preview().isPlaying(); });
  EXPECT_DOUBLE_EQ(preview().windowDuration(), 0);
  preview().stop();
  settle();
  EXPECT_EQ(standIn->requests(PTSLCommand::togglePlayState).size(), toggles);
  EXPECT_TRUE(standIn->transport().playing);
  EXPECT_EQ(tracksNow(), before);
}

TEST_F(PrintPreviewTest, BeforeTimelineUnitsThePrintsOwnRangeIsPlayedAndTheSelectionPutBack) {
  start(standin::HostProfile::v2024_10());
  Print drums = soloPrint("Drums", {"Snare"});
  drums.startTime = "00:00:01:00";
  drums.stopTime = "00:00:03:00";
  addPrints({drums});
  toggle("Drums");
  drive([&] { return preview().isPlaying(); });
  EXPECT_DOUBLE_EQ(preview().windowDuration(), 0);
  preview().stop();
  settle();
  const auto selection = standIn->session()->selection;
  EXPECT_EQ(selection.in, 480000);
  EXPECT_EQ(selection.out, 960000);
  EXPECT_EQ(tracksNow(), before);
}

TEST_F(PrintPreviewTest, AMarkerRangePlaysBetweenItsMarkersOneOfThemFoundByItsName) {
  markers = {{.number = 1, .name = "Verse", .start = 48000, .end = 48000},
             {.number = 2, .name = "Chorus", .start = 144000, .end = 144000}};
  start();
  // "Verse" was marker 7 when the print was made; it was deleted and made again as marker 1.
  Print verse = soloPrint("Verse", {"Snare"});
  verse.markerRange = MarkerRange{MarkerEndpoint::marker(7, "Verse"), MarkerEndpoint::marker(2, "Chorus")};
  addPrints({verse});
  toggle("Verse");
  drive([&] { return preview().envelopeSize() > 0; });
  EXPECT_EQ(standIn->session()->selection.in, 48000);
  EXPECT_EQ(standIn->session()->selection.out, 144000);
  EXPECT_DOUBLE_EQ(preview().windowDuration(), 2.0);
  preview().stop();
  settle();
  EXPECT_EQ(standIn->session()->selection.in, 480000);
}

TEST_F(PrintPreviewTest, APrintWithoutTracksInTheSessionIsEmptyAndTouchesNothing) {
  start();
  addPrints({soloPrint("Gone", {"Violin"})});
  toggle("Gone");
  settle();
  EXPECT_EQ(preview().phase(), Phase::empty);
  EXPECT_EQ(preview().statusText().toStdString(), PrintPreviewController::kEmptyText);
  EXPECT_TRUE(writes().empty());
}

// The prints list going mid-preview (the export screen or the graph closing) still puts Pro Tools
// back: the transport stopped, every solo and mute as before, the selection restored.
TEST_F(PrintPreviewTest, AListClosedMidPreviewStillPutsTheSessionBack) {
  start();
  addDrumsPrint("00:01:00:00");
  toggle("Drums");
  drive([&] { return preview().isPlaying(); });
  ASSERT_NE(tracksNow(), before);
  platform::LogCapture log({.subsystem = "com.varda.Orvin2", .category = "audio"});
  QPointer<PrintPreviewController> controller(&preview());
  screen.reset();

  drive([&] { return controller.isNull(); });
  EXPECT_EQ(tracksNow(), before);
  EXPECT_FALSE(standIn->transport().playing);
  EXPECT_EQ(standIn->session()->selection.in, 480000);
  EXPECT_EQ(standIn->session()->selection.out, 960000);
  EXPECT_THAT(writes(), Contains(solo({"Snare", "Bass"}, false)));
  EXPECT_THAT(writes(), Contains(solo({"Kick"}, true)));
  for (const auto& message : log.messages()) EXPECT_THAT(message, ::testing::Not(::testing::HasSubstr("left set")));
}

// The bar in the prints list's real view: the row's play button starts the preview (a spinner while
// it loads, its help following the preview: "Preview this print", "Pause preview", "Resume
// preview"), the bar unfolds once it has loaded and shows its status, then the envelope, the playhead and the readout; Space
// pauses; stop closes it.
class PrintPreviewViewTest : public PrintPreviewTest {
 protected:
  // The view goes before the screen it shows.
  void TearDown() override {
    view.reset();
    PrintPreviewTest::TearDown();
  }
  void show() {
    QQmlComponent component(&engine);
    component.setData("import Orvin2.Panel\nPrintsListView {}\n", QUrl());
    view.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(view, nullptr) << component.errorString().toStdString();
    view->setProperty("theme", QVariant::fromValue<QObject*>(&theme));
    view->setProperty("screen", QVariant::fromValue<QObject*>(screen.get()));
    window.resize(1200, 700);
    view->setParentItem(window.contentItem());
    view->setSize(QSizeF(1200, 700));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  QQuickItem* item(const QString& name) const { return ::testsupport::findQuickItem(view.get(), name); }
  void click(QQuickItem* target, QPointF at = {-1, -1}) {
    ASSERT_NE(target, nullptr);
    if (at.x() < 0) at = QPointF(target->width() / 2, target->height() / 2);
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, target->mapToScene(at).toPoint());
  }
  // How many pixels of the waveform show the accent colour.
  int accentPixels() {
    QQuickItem* wave = item("previewWaveform");
    const QImage image = window.grabWindow();
    const QRectF area = wave->mapRectToScene(QRectF(0, 0, wave->width(), wave->height()));
    int count = 0;
    for (int y = static_cast<int>(area.top()); y < static_cast<int>(area.bottom()); ++y) {
      for (int x = static_cast<int>(area.left()); x < static_cast<int>(area.right()); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 200 && c.green() > 80 && c.green() < 140 && c.blue() < 100) ++count;
      }
    }
    return count;
  }

  PanelTheme theme;
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> view;
};

TEST_F(PrintPreviewViewTest, ThePlayButtonShowsTheBarWhichFollowsTheClockAndStopCloses) {
  start();
  addDrumsPrint("00:01:05:00");
  show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("printRow:Drums") != nullptr; }, 5000));
  QQuickItem* play = ::testsupport::findQuickItem(item("printRow:Drums"), "playButton");
  ASSERT_NE(play, nullptr);
  const auto help = [&] { return play->property("help").toString(); };
  const auto spinning = [&] { return ::testsupport::findQuickItem(play, "playSpinner")->isVisible(); };
  EXPECT_EQ(help(), "Preview this print");
  EXPECT_FALSE(spinning());
  click(play);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("previewStatusText") != nullptr; }, 5000));
  EXPECT_EQ(item("previewStatusText")->property("text").toString().toStdString(), PrintPreviewController::kSettingUpText);
  EXPECT_TRUE(spinning()) << "while the preview loads";
  QQuickItem* fold = item("previewBarFold");
  ASSERT_NE(fold, nullptr);
  EXPECT_EQ(fold->height(), 0) << "the bar stays folded while its print loads";
  drive([&] { return preview().isPlaying() && preview().envelopeSize() > 0; });
  EXPECT_FALSE(spinning());
  // Then it unfolds to its height.
  ASSERT_TRUE(QTest::qWaitFor([&] { return fold->height() > 0 && fold->height() == item("previewBar")->height(); }, 5000));
  EXPECT_EQ(help(), "Pause preview");
  clock.advance(std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::duration<double>(12.0 - preview().currentTime())));
  QCoreApplication::processEvents();
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("previewTime")->property("text").toString() == "0:12 / 1:05"; }, 5000));
  EXPECT_TRUE(item("previewPlayhead")->isVisible());
  EXPECT_GT(accentPixels(), 0);

  // Space pauses: the readout stands while the clock moves on.
  window.requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_Space);
  drive([&] { return preview().isPaused() && preview().isSettled(); });
  const auto paused = item("previewTime")->property("text").toString();
  clock.advance(5s);
  QCoreApplication::processEvents();
  EXPECT_EQ(item("previewTime")->property("text").toString(), paused);
  EXPECT_GT(accentPixels(), 0);
  EXPECT_EQ(help(), "Resume preview");

  // Stop folds the bar away first; the preview is closed once it has, 280 ms later on the clock.
  click(item("previewStop"));
  EXPECT_EQ(preview().panelPrintId(), printNamed("Drums").id) << "the bar folds before the preview closes";
  clock.advance(PrintsListScreen::kPreviewCollapseTime);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !preview().panelPrintId().has_value(); }, 5000));
  settle();
  EXPECT_EQ(item("previewBar"), nullptr);
  EXPECT_EQ(tracksNow(), before);
}

// The wide row's actions: the overflow menu, then the play square (30 points, radius 8, filled with
// the accent), 12 apart. Opening the track list closes the print's preview bar; starting a preview
// closes the track list. The menu's entries carry their symbols, the delete entry in red.
TEST_F(PrintPreviewViewTest, TheRowsPlaySquareTrackListAndMenuWorkTogether) {
  start();
  addDrumsPrint("00:01:05:00");
  show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("printRow:Drums") != nullptr; }, 5000));
  QQuickItem* row = item("printRow:Drums");
  QQuickItem* play = ::testsupport::findQuickItem(row, "playButton");
  QQuickItem* more = ::testsupport::findQuickItem(row, "overflowMenuButton");
  ASSERT_NE(play, nullptr);
  ASSERT_NE(more, nullptr);
  EXPECT_DOUBLE_EQ(play->width(), 30.0);
  EXPECT_DOUBLE_EQ(play->height(), 30.0);
  EXPECT_DOUBLE_EQ(play->property("radius").toDouble(), 8.0);
  EXPECT_EQ(play->property("color").value<QColor>(), theme.accent());
  EXPECT_DOUBLE_EQ(play->x() - (more->x() + more->width()), 12.0) << "the menu, then the play square";

  const auto tracksOpen = [&] { return row->property("isTracksExpanded").toBool(); };
  click(::testsupport::findQuickItem(row, "tracksChip"));
  ASSERT_TRUE(tracksOpen());
  click(play);
  EXPECT_FALSE(tracksOpen()) << "starting a preview closes the track list";
  drive([&] { return preview().isPlaying() && preview().isSettled(); });
  ASSERT_EQ(preview().panelPrintId(), printNamed("Drums").id);
  click(::testsupport::findQuickItem(row, "tracksChip"));
  EXPECT_TRUE(tracksOpen());
  EXPECT_FALSE(preview().panelPrintId().has_value()) << "opening the track list closes the preview bar";
  settle();
  EXPECT_EQ(tracksNow(), before);

  QMetaObject::invokeMethod(row, "openPrintMenu");
  QObject* menu = row->findChild<QObject*>("printMenu");
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 5000));
  std::vector<std::string> entries;
  for (const char* name : {"editPrintMenuItem", "favoriteMenuItem", "deleteMenuItem"}) {
    QObject* entry = menu->findChild<QObject*>(name);
    ASSERT_NE(entry, nullptr) << name;
    entries.push_back(entry->property("symbol").toString().toStdString() + (entry->property("destructive").toBool() ? " (destructive)" : ""));
  }
  EXPECT_THAT(entries, ElementsAre("pencil", "star", "trash (destructive)"));
  QMetaObject::invokeMethod(menu, "close");
}

// Opening the print editor, from the create row or a row's edit, is a way out of the preview: it
// stops, Pro Tools is put back, and nothing plays on behind the editor or after it closes.
TEST_F(PrintPreviewViewTest, OpeningThePrintEditorStopsThePreview) {
  start();
  addDrumsPrint("00:01:05:00");
  show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("printRow:Drums") != nullptr; }, 5000));
  for (const bool fromCreateRow : {true, false}) {
    SCOPED_TRACE(fromCreateRow ? "the create row" : "editing the print");
    click(::testsupport::findQuickItem(item("printRow:Drums"), "playButton"));
    drive([&] { return preview().isPlaying() && preview().isSettled(); });
    ASSERT_TRUE(standIn->transport().playing);
    if (fromCreateRow) {
      click(item("createCustomPrintArea"));
    } else {
      screen->edit(QString::fromStdString(printNamed("Drums").id.text()));
    }
    ASSERT_TRUE(rig.model.isEditorPresented());
    EXPECT_FALSE(preview().isPlaying());
    EXPECT_FALSE(preview().activePrintId().has_value());
    settle();
    EXPECT_FALSE(standIn->transport().playing);
    EXPECT_EQ(tracksNow(), before);
    rig.model.setEditorPresented(false);
    clock.advance(30s);
    QCoreApplication::processEvents();
    EXPECT_FALSE(standIn->transport().playing) << "nothing plays on after the editor closes";
  }
}

}  // namespace
}  // namespace orvin2
