#include "Orvin2PanelDaemon/Daemon/PanelCommandRouter.h"
#include "Orvin2Shared/PanelWire/PanelFinishedJob.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2Shared/PanelWire/PanelAccountReply.h"
#include "Orvin2Shared/PanelWire/PanelFinishedJobsClaim.h"
#include "Orvin2Shared/PanelWire/PanelTemplateRequest.h"
#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonServer.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelRouterFailure.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelProgress.h"
#include "tests/Support/OneShotGate.h"
#include "tests/VardaAAXPanelKit/AAXPanelDaemon/PanelTestClient.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using varda::panelkit::PanelCapabilities;
using varda::panelkit::PanelCodec;
using varda::panelkit::PanelDaemonRouter;
using varda::panelkit::PanelFrame;
using varda::panelkit::PanelOpcode;
using varda::panelkit::PanelProgress;

constexpr const char* kProductBundle = "com.example.orvin-router-test";
const std::string kAxMessage = "Grant Accessibility to \u201cOrvin Extension\u201d in System Settings, then retry";

PanelOpcode opcodeOf(Orvin2Command command) { return PanelOpcode(static_cast<std::uint8_t>(command)); }

using Gate = testsupport::OneShotGate;

class FakeTrust : public AccessibilityTrust {
 public:
  bool isTrusted() const noexcept override { return trusted.load(); }
  std::atomic<bool> trusted{true};
};

using RunBehaviour = std::function<platform::Data(std::uint64_t, const PanelDaemonRouter::Progress&, std::stop_token)>;

// The run handlers of both families: each run does what the test's behaviour says.
class FakeRuns : public RunRequestHandler, public ExportRequestHandler {
 public:
  platform::Data run(Orvin2Command command, std::uint64_t requestId, const PanelRunRequest&,
                     const PanelDaemonRouter::Progress& progress, std::stop_token stop) override {
    record(command);
    return behaviour(requestId, progress, stop);
  }
  platform::Data run(std::uint64_t requestId, const PanelExportRequest&, const PanelDaemonRouter::Progress& progress,
                     std::stop_token stop) override {
    record(Orvin2Command::runExport);
    return behaviour(requestId, progress, stop);
  }
  std::vector<Orvin2Command> calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

  RunBehaviour behaviour = [](std::uint64_t, const PanelDaemonRouter::Progress&, std::stop_token) {
    return platform::Data{0x42};
  };

 private:
  void record(Orvin2Command command) {
    std::lock_guard lock(mutex_);
    calls_.push_back(command);
  }
  std::mutex mutex_;
  std::vector<Orvin2Command> calls_;
};

// Answers each service with one byte naming it; the template read runs the run behaviour.
class FakeServices : public ServiceRequestHandler {
 public:
  explicit FakeServices(FakeRuns& runs) : runs_(runs) {}
  bool serves(Orvin2Command command) const override { return !served || served->contains(command); }
  platform::Data discoverRoutes(PanelRouteScope scope, std::stop_token) override {
    return {0x07, static_cast<std::uint8_t>(scope)};
  }
  platform::Data readTemplate(std::uint64_t requestId, const PanelTemplateRequest& request,
                              const PanelDaemonRouter::Progress& progress, std::stop_token stop) override {
    templateRequests.push_back(request);
    return runs_.behaviour(requestId, progress, stop);
  }
  platform::Data classify(const PanelClassifyRequest&, std::stop_token) override { return {0x0C}; }
  platform::Data retryRouting(const PanelRetryRoutingRequest&, std::stop_token) override { return {0x0D}; }
  platform::Data account(const PanelAccountRequest&, std::stop_token) override { return {0x0E}; }

  // The service commands this handler can do; all when absent.
  std::optional<std::set<Orvin2Command>> served;
  // The bodies of the template reads, as the router decoded them.
  std::vector<PanelTemplateRequest> templateRequests;

 private:
  FakeRuns& runs_;
};

class FakeAnalytics : public AnalyticsRequestSink {
 public:
  void handle(const PanelAnalyticsRequest& request) noexcept override {
    std::lock_guard lock(mutex);
    received.push_back(request);
  }
  std::mutex mutex;
  std::vector<PanelAnalyticsRequest> received;
};

platform::Data runBody(bool organize) {
  PanelRunRequest request;
  request.payload.isOrganize = organize;
  return PanelCodec::encode(request);
}

platform::Data exportBody(ExportData data = {}) {
  PanelExportRequest request;
  request.payload.sessionName = "Song";
  request.payload.exportData = std::move(data);
  return PanelCodec::encode(request);
}

ExportData bypassingExport() {
  ExportData data;
  data.multipleAudioFormats = {MultipleAudioFormat{.bypassEffects = true}};
  return data;
}

const platform::Data kGarbage{0x01, 0x02, 0x03};
// A well-formed property list whose "path" has the wrong type.
const platform::Data kNumericPath =
    platform::BinaryPropertyList::encode(platform::Value(platform::Dictionary{{"path", platform::Value(7)}}));

// The router behind the kit's real server on a real Unix socket in scratch data and runtime folders,
// driven tick by tick from the test thread on a virtual clock, with fake handlers.
class PanelCommandRouterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "PanelCommandRouter.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    scratch_ = fs::canonical(pattern);
    fs::create_directories(scratch_ / "data");
    fs::create_directories(scratch_ / "run");
    shelf_ = std::make_shared<FinishedJobShelf>(shelfFile());
  }
  fs::path shelfFile() const { return scratch_ / "data" / std::string(FinishedJobShelf::kFileName); }
  void TearDown() override {
    clients_.clear();
    server_.reset();
    fs::remove_all(scratch_);
  }

  void start(bool withHandlers = true) {
    PanelCommandRouter::Services services{.accessibility = trust_, .analytics = analytics_};
    services.finishedJobs = shelf_;
    if (withHandlers) {
      services.runs = runs_;
      services.exports = runs_;
      services.services = services_;
    }
    router_ = std::make_shared<PanelCommandRouter>(std::move(services));
    const varda::panelkit::PanelPaths paths("Orvin Test", "Orvin Test Helper.app", "orvin-test-helper",
                                            "orvin-router-test.sock");
    auto listener = std::make_unique<varda::panelkit::UnixSocketListener>(
        paths, ::getuid(), 1'048'576, scratch_ / "data", scratch_ / "run", ::getuid(), nullptr);
    varda::panelkit::PanelDaemonConfiguration configuration(
        PanelCapabilities::progress | PanelCapabilities::cancellation | PanelCapabilities::gracefulShutdown, 4,
        1'048'576, "0.8.0", 8);
    server_ = std::make_unique<varda::panelkit::PanelDaemonServer>(
        std::move(listener), std::move(configuration), router_,
        *varda::panelkit::PanelBundleIdentifier::make(kProductBundle), clock_);
    server_->attachPublisher();
  }

  // A connected panel that completed its handshake and subscribed to state.
  varda::panelkit::testing::PanelTestClient& panel() {
    auto client = std::make_unique<varda::panelkit::testing::PanelTestClient>(
        server_->socketPath(), [this] { server_->tick(); }, kProductBundle);
    client->handshake();
    client->send(PanelCodec::frame(PanelOpcode::stateSubscribe, 1));
    EXPECT_EQ(client->next().opcode, PanelOpcode::result);
    clients_.push_back(std::move(client));
    return *clients_.back();
  }

  static PanelDaemonState nextState(varda::panelkit::testing::PanelTestClient& client) {
    const PanelFrame frame = client.next();
    EXPECT_EQ(frame.opcode, PanelOpcode::state);
    EXPECT_EQ(frame.requestId, 0u);
    if (frame.opcode != PanelOpcode::state) return {};
    return PanelCodec::decode<PanelDaemonState>(frame.payload);
  }

  static platform::Data nextResult(varda::panelkit::testing::PanelTestClient& client, std::uint64_t requestId) {
    const PanelFrame frame = client.next();
    EXPECT_EQ(frame.opcode, PanelOpcode::result);
    EXPECT_EQ(frame.requestId, requestId);
    return frame.payload;
  }

  static PanelDaemonState busy(std::uint64_t requestId, bool trusted = true) {
    return {.axTrusted = trusted, .isBusy = true, .currentRequestId = requestId};
  }
  static PanelDaemonState idle(std::optional<std::string> lastError = std::nullopt, bool trusted = true) {
    return {.axTrusted = trusted, .isBusy = false, .lastError = std::move(lastError)};
  }

  PanelDaemonState readState(varda::panelkit::testing::PanelTestClient& client, std::uint64_t requestId) {
    client.send(PanelFrame(opcodeOf(Orvin2Command::readState), requestId, {}));
    return PanelCodec::decode<PanelDaemonState>(nextResult(client, requestId));
  }

  // Makes every run wait on the returned gate, after reporting `reports` progress updates.
  std::shared_ptr<Gate> blockRuns(int reports = 0) {
    auto gate = std::make_shared<Gate>();
    runs_->behaviour = [gate, reports](std::uint64_t requestId, const PanelDaemonRouter::Progress& progress,
                                       std::stop_token stop) {
      for (int i = 1; i <= reports; ++i) {
        progress(PanelProgress{static_cast<std::uint64_t>(i), static_cast<std::uint64_t>(reports),
                               {static_cast<std::uint8_t>(requestId), static_cast<std::uint8_t>(i)}});
      }
      gate->wait(stop);
      return platform::Data{static_cast<std::uint8_t>(requestId)};
    };
    return gate;
  }

  fs::path scratch_;
  platform::VirtualClock clock_;
  std::shared_ptr<FakeTrust> trust_ = std::make_shared<FakeTrust>();
  std::shared_ptr<FakeRuns> runs_ = std::make_shared<FakeRuns>();
  std::shared_ptr<FakeServices> services_ = std::make_shared<FakeServices>(*runs_);
  std::shared_ptr<FakeAnalytics> analytics_ = std::make_shared<FakeAnalytics>();
  std::shared_ptr<FinishedJobShelf> shelf_;
  std::shared_ptr<PanelCommandRouter> router_;
  std::unique_ptr<varda::panelkit::PanelDaemonServer> server_;
  std::vector<std::unique_ptr<varda::panelkit::testing::PanelTestClient>> clients_;
};

// Every refusal that ends a request before its work, with the states it publishes (a refusal after
// the run slot was claimed publishes busy then idle; one before it publishes nothing).
TEST_F(PanelCommandRouterTest, RefusalsCarryTheirCodeAndMessageAndPublishOnlyAroundAClaim) {
  struct Case {
    const char* name;
    std::uint8_t opcode;
    platform::Data body;
    bool trusted;
    std::string code;
    // The whole message unless it ends in ": ". An undecodable body is named by the kit codec's
    // error alone, whatever the decoder found wrong with it.
    std::string messagePrefix;
    bool claimsSlot;
  };
  const std::vector<Case> cases = {
      {"unknown 0", 0x00, {}, true, "unknownCommand", "this helper does not implement command 0", false},
      {"unknown 17", 0x11, runBody(false), true, "unknownCommand", "this helper does not implement command 17", false},
      {"import untrusted", 0x03, runBody(false), false, "axNotTrusted", kAxMessage, true},
      {"organize untrusted, before decoding", 0x04, kGarbage, false, "axNotTrusted", kAxMessage, true},
      {"import bad body", 0x03, kGarbage, true, "badPayload", "undecodable run request: malformedPropertyList", true},
      {"import empty body", 0x03, {}, true, "badPayload", "undecodable run request: malformedPropertyList", true},
      {"import carrying organize", 0x03, runBody(true), true, "payloadMismatch",
       "opcode says runImport, payload.isOrganize says true", true},
      {"organize carrying import", 0x04, runBody(false), true, "payloadMismatch",
       "opcode says runOrganize, payload.isOrganize says false", true},
      {"export bad body", 0x09, kGarbage, true, "badPayload", "undecodable export request: malformedPropertyList", true},
      {"template untrusted", 0x0A, {}, false, "axNotTrusted", kAxMessage, false},
      {"routes untrusted", 0x07, {}, false, "axNotTrusted", kAxMessage, false},
      {"retry routing untrusted", 0x0D, kGarbage, false, "axNotTrusted", kAxMessage, false},
      {"retry routing bad body", 0x0D, kGarbage, true, "badPayload", "undecodable retry-routing request: malformedPropertyList", false},
      {"classify bad body", 0x0C, kGarbage, true, "badPayload", "undecodable classify request: malformedPropertyList", false},
      {"classify with a path that is not a text", 0x0C, kNumericPath, true, "badPayload",
       "undecodable classify request: malformedPropertyList", false},
      {"account bad body", 0x0E, {}, false, "badPayload", "undecodable account request: malformedPropertyList", false},
  };
  start();
  auto& client = panel();
  std::uint64_t id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    trust_->trusted = c.trusted;
    client.send(PanelFrame(PanelOpcode(c.opcode), ++id, c.body));
    if (c.claimsSlot) {
      EXPECT_EQ(nextState(client), busy(id, c.trusted));
      EXPECT_EQ(nextState(client), idle(std::nullopt, c.trusted));
    }
    const std::string message = client.expectError(id, c.code);
    if (c.messagePrefix.ends_with(": ")) {
      EXPECT_TRUE(message.starts_with(c.messagePrefix)) << message;
      EXPECT_GT(message.size(), c.messagePrefix.size());
    } else {
      EXPECT_EQ(message, c.messagePrefix);
    }
    client.expectOnlyPongNext(++id);
  }
  EXPECT_TRUE(runs_->calls().empty());
  EXPECT_FALSE(router_->isBusy());
}

TEST_F(PanelCommandRouterTest, UnknownOpcodeMessageNamesTheOpcodeInDecimal) {
  start();
  try {
    router_->route(PanelOpcode(200), 1, {}, {}, {});
    FAIL() << "expected a refusal";
  } catch (const varda::panelkit::PanelRouterFailure& failure) {
    EXPECT_EQ(failure.code(), "unknownCommand");
    EXPECT_EQ(failure.message(), "this helper does not implement command 200");
  }
}

TEST_F(PanelCommandRouterTest, CommandsWithoutTheirHandlerAreUnknownAndClaimNothing) {
  start(/*withHandlers=*/false);
  auto& client = panel();
  std::uint64_t id = 10;
  for (Orvin2Command command : {Orvin2Command::runImport, Orvin2Command::runOrganize, Orvin2Command::runExport,
                                Orvin2Command::readTemplate, Orvin2Command::discoverRoutes, Orvin2Command::classify,
                                Orvin2Command::retryRouting, Orvin2Command::account}) {
    client.send(PanelFrame(opcodeOf(command), ++id, runBody(false)));
    EXPECT_EQ(client.expectError(id, "unknownCommand"),
              "this helper does not implement command " + std::to_string(opcodeByte(command)));
  }
  // What the router answers itself still works.
  EXPECT_EQ(readState(client, ++id), idle());
  client.expectOnlyPongNext(++id);
}

// A service command the handler cannot do is unknown before any gate, trusted or not: no
// Accessibility refusal, no run slot claimed, no state published.
TEST_F(PanelCommandRouterTest, ServiceCommandsTheHandlerCannotDoAreUnknownBeforeAnyGate) {
  services_->served = std::set<Orvin2Command>{Orvin2Command::classify};
  start();
  auto& client = panel();
  std::uint64_t id = 10;
  for (const bool trusted : {false, true}) {
    SCOPED_TRACE(trusted ? "trusted" : "not trusted");
    trust_->trusted = trusted;
    for (Orvin2Command command : {Orvin2Command::readTemplate, Orvin2Command::discoverRoutes,
                                  Orvin2Command::retryRouting, Orvin2Command::account}) {
      client.send(PanelFrame(opcodeOf(command), ++id, kGarbage));
      EXPECT_EQ(client.expectError(id, "unknownCommand"),
                "this helper does not implement command " + std::to_string(opcodeByte(command)));
      client.expectOnlyPongNext(++id);
    }
  }
  EXPECT_FALSE(router_->isBusy());
  // What it can do is served as before.
  client.send(PanelFrame(opcodeOf(Orvin2Command::classify), ++id, PanelCodec::encode(PanelClassifyRequest{})));
  EXPECT_EQ(nextResult(client, id), platform::Data{0x0C});
}

// The whole life of a run as a subscribed panel sees it: busy, its progress in order, idle, reply.
// Repeated so that any race between the state and progress paths would show up as a misordering.
TEST_F(PanelCommandRouterTest, ARunPublishesBusyThenItsProgressInOrderThenIdleThenItsReply) {
  start();
  auto& client = panel();
  constexpr int kReports = 5;
  runs_->behaviour = [](std::uint64_t requestId, const PanelDaemonRouter::Progress& progress, std::stop_token) {
    for (int i = 1; i <= kReports; ++i) {
      progress(PanelProgress{static_cast<std::uint64_t>(i), kReports, {static_cast<std::uint8_t>(i)}});
    }
    return platform::Data{static_cast<std::uint8_t>(requestId)};
  };
  std::uint64_t id = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const Orvin2Command command = round % 3 == 0   ? Orvin2Command::runImport
                                  : round % 3 == 1 ? Orvin2Command::runOrganize
                                                   : Orvin2Command::runExport;
    const platform::Data body =
        command == Orvin2Command::runExport ? exportBody() : runBody(command == Orvin2Command::runOrganize);
    client.send(PanelFrame(opcodeOf(command), ++id, body));
    EXPECT_EQ(nextState(client), busy(id));
    for (int i = 1; i <= kReports; ++i) {
      const PanelFrame frame = client.next();
      ASSERT_EQ(frame.opcode, PanelOpcode::progress);
      EXPECT_EQ(frame.requestId, id);
      EXPECT_EQ(PanelCodec::decode<PanelProgress>(frame.payload),
                (PanelProgress{static_cast<std::uint64_t>(i), kReports, {static_cast<std::uint8_t>(i)}}));
    }
    EXPECT_EQ(nextState(client), idle());
    EXPECT_EQ(nextResult(client, id), platform::Data{static_cast<std::uint8_t>(id)});
  }
  client.expectOnlyPongNext(++id);
  EXPECT_EQ(runs_->calls().size(), 20u);
}

TEST_F(PanelCommandRouterTest, ProgressReportedAfterTheRunEndedIsDropped) {
  start();
  auto& client = panel();
  PanelDaemonRouter::Progress kept;
  runs_->behaviour = [&kept](std::uint64_t, const PanelDaemonRouter::Progress& progress, std::stop_token) {
    kept = progress;
    return platform::Data{0x01};
  };
  client.send(PanelFrame(opcodeOf(Orvin2Command::runImport), 2, runBody(false)));
  EXPECT_EQ(nextState(client), busy(2));
  EXPECT_EQ(nextState(client), idle());
  nextResult(client, 2);
  ASSERT_TRUE(kept);
  kept(PanelProgress{1, 1, {}});
  client.expectOnlyPongNext(3);
}

TEST_F(PanelCommandRouterTest, ASecondRunWhileOneRunsIsBusyAndPublishesNothing) {
  start();
  auto& client = panel();
  auto gate = blockRuns();
  client.send(PanelFrame(opcodeOf(Orvin2Command::runImport), 7, runBody(false)));
  EXPECT_EQ(nextState(client), busy(7));
  for (auto [command, body] : {std::pair{Orvin2Command::runImport, runBody(false)},
                               std::pair{Orvin2Command::runExport, exportBody()},
                               std::pair{Orvin2Command::readTemplate, platform::Data{}}}) {
    client.send(PanelFrame(opcodeOf(command), 8, body));
    EXPECT_EQ(client.expectError(8, "busy"), "a run is already executing (request 7)");
  }
  // Requests that need no slot are answered while the run holds it.
  EXPECT_EQ(readState(client, 9), busy(7));
  client.send(PanelFrame(opcodeOf(Orvin2Command::discoverRoutes), 10, kGarbage));
  EXPECT_EQ(nextResult(client, 10), (platform::Data{0x07, static_cast<std::uint8_t>(PanelRouteScope::all)}));
  EXPECT_TRUE(router_->isBusy());

  gate->open();
  EXPECT_EQ(nextState(client), idle());
  nextResult(client, 7);
  client.expectOnlyPongNext(11);
  EXPECT_EQ(runs_->calls(), std::vector<Orvin2Command>{Orvin2Command::runImport});
}

TEST_F(PanelCommandRouterTest, AfterShutdownRunsAreRefusedWhileOtherRequestsAreStillServed) {
  start();
  auto& client = panel();
  auto gate = blockRuns();
  client.send(PanelFrame(opcodeOf(Orvin2Command::runExport), 3, exportBody()));
  EXPECT_EQ(nextState(client), busy(3));
  router_->shutdownWhenIdle();

  std::uint64_t id = 10;
  const auto expectRefusals = [&] {
    for (auto [command, body] : {std::pair{Orvin2Command::runImport, runBody(false)},
                                 std::pair{Orvin2Command::runOrganize, runBody(true)},
                                 std::pair{Orvin2Command::runExport, exportBody()},
                                 std::pair{Orvin2Command::readTemplate, platform::Data{}}}) {
      client.send(PanelFrame(opcodeOf(command), ++id, body));
      EXPECT_EQ(client.expectError(id, "shuttingDown"), "the helper is finishing and then exiting");
    }
    client.send(PanelFrame(opcodeOf(Orvin2Command::classify), ++id,
                           PanelCodec::encode(PanelClassifyRequest{.path = "/tmp/a.wav"})));
    EXPECT_EQ(nextResult(client, id), platform::Data{0x0C});
    client.send(PanelFrame(opcodeOf(Orvin2Command::account), ++id, PanelCodec::encode(PanelAccountRequest{})));
    EXPECT_EQ(nextResult(client, id), platform::Data{0x0E});
  };
  expectRefusals();  // while the run is active: draining is checked before busy
  gate->open();
  EXPECT_EQ(nextState(client), idle());
  nextResult(client, 3);
  expectRefusals();  // and once idle
  EXPECT_EQ(readState(client, ++id), idle());
  client.expectOnlyPongNext(++id);
}

TEST_F(PanelCommandRouterTest, AFailedRunIsRunFailedAndItsMessageStaysInTheStateUntilTheNextClaim) {
  start();
  auto& client = panel();
  // A CoreError reaches the panel as its detail alone; a message longer than an error frame allows
  // is cut on the wire and kept whole in the state.
  std::string longDetail;
  for (int i = 0; i < 300; ++i) longDetail += "\u00e9";  // 600 bytes of two-byte characters
  runs_->behaviour = [&longDetail](std::uint64_t, const PanelDaemonRouter::Progress&, std::stop_token)
      -> platform::Data { throw CoreError::automationFailed(longDetail); };
  client.send(PanelFrame(opcodeOf(Orvin2Command::runExport), 4, exportBody()));
  EXPECT_EQ(nextState(client), busy(4));
  EXPECT_EQ(nextState(client), idle(longDetail));
  const std::string message = client.expectError(4, "runFailed");
  EXPECT_EQ(message, longDetail.substr(0, 512));
  EXPECT_EQ(readState(client, 5), idle(longDetail));

  // Any other error is reported by its description.
  runs_->behaviour = [](std::uint64_t, const PanelDaemonRouter::Progress&, std::stop_token) -> platform::Data {
    throw std::runtime_error("disk full");
  };
  client.send(PanelFrame(opcodeOf(Orvin2Command::runImport), 6, runBody(false)));
  EXPECT_EQ(nextState(client), busy(6));  // the claim cleared the earlier failure
  EXPECT_EQ(nextState(client), idle("disk full"));
  EXPECT_EQ(client.expectError(6, "runFailed"), "disk full");

  // A refusal after the claim clears the last error and leaves none of its own.
  trust_->trusted = false;
  client.send(PanelFrame(opcodeOf(Orvin2Command::runImport), 7, runBody(false)));
  EXPECT_EQ(nextState(client), busy(7, false));
  EXPECT_EQ(nextState(client), idle(std::nullopt, false));
  client.expectError(7, "axNotTrusted");
  client.expectOnlyPongNext(8);
}

TEST_F(PanelCommandRouterTest, ACancelledRunEndsAsCancelledWithoutRecordingAFailure) {
  start();
  auto& client = panel();
  runs_->behaviour = [](std::uint64_t, const PanelDaemonRouter::Progress&, std::stop_token) -> platform::Data {
    throw std::runtime_error("earlier failure");
  };
  client.send(PanelFrame(opcodeOf(Orvin2Command::runImport), 1, runBody(false)));
  nextState(client);
  nextState(client);
  client.expectError(1, "runFailed");

  auto gate = blockRuns(2);
  client.send(PanelFrame(opcodeOf(Orvin2Command::runOrganize), 2, runBody(true)));
  EXPECT_EQ(nextState(client), busy(2));
  EXPECT_EQ(client.next().opcode, PanelOpcode::progress);
  EXPECT_EQ(client.next().opcode, PanelOpcode::progress);
  client.send(PanelCodec::frame(PanelOpcode::cancel, 2));
  client.expectError(2, "cancelled");
  EXPECT_EQ(nextState(client), idle());  // cleared by the claim, not set by the cancellation
  client.expectOnlyPongNext(3);
  EXPECT_FALSE(router_->isBusy());
}

// An export asks for no Accessibility trust, also one whose prints bypass their effects through the
// Bounce Mix dialog: it is accepted and started, and those prints fail inside the run.
TEST_F(PanelCommandRouterTest, AnExportIsAcceptedAndStartedWithoutAccessibilityTrust) {
  start();
  auto& client = panel();
  trust_->trusted = false;
  std::uint64_t id = 1;
  for (const platform::Data& body : {exportBody(), exportBody(bypassingExport())}) {
    client.send(PanelFrame(opcodeOf(Orvin2Command::runExport), ++id, body));
    EXPECT_EQ(nextState(client), busy(id, false));
    EXPECT_EQ(nextState(client), idle(std::nullopt, false));
    EXPECT_EQ(nextResult(client, id), platform::Data{0x42});
  }
  EXPECT_EQ(runs_->calls(), (std::vector<Orvin2Command>{Orvin2Command::runExport, Orvin2Command::runExport}));
}

TEST_F(PanelCommandRouterTest, TemplateReadHoldsTheSlot) {
  start();
  auto& client = panel();
  auto gate = blockRuns(1);
  client.send(PanelCodec::frame(opcodeOf(Orvin2Command::readTemplate), 5, PanelTemplateRequest{}));
  EXPECT_EQ(nextState(client), busy(5));
  EXPECT_EQ(client.next().opcode, PanelOpcode::progress);
  gate->open();
  EXPECT_EQ(nextState(client), idle());
  EXPECT_EQ(nextResult(client, 5), platform::Data{5});
}

// A template request names the file to read; one without a body reads the open session, as one
// with an empty path does; a body that does not decode is refused before the reader is asked for
// anything.
TEST_F(PanelCommandRouterTest, TemplateReadHandsOnTheFileItNamesReadsTheOpenSessionWithoutABody) {
  start();
  auto& client = panel();
  client.send(PanelCodec::frame(opcodeOf(Orvin2Command::readTemplate), 5,
                                PanelTemplateRequest{.path = "/T/Band.ptxt", .useCache = true}));
  EXPECT_EQ(nextState(client), busy(5));
  EXPECT_EQ(nextState(client), idle());
  nextResult(client, 5);
  client.send(PanelFrame(opcodeOf(Orvin2Command::readTemplate), 6, kGarbage));
  EXPECT_EQ(nextState(client), busy(6));
  EXPECT_EQ(nextState(client), idle());
  EXPECT_EQ(client.expectError(6, "badPayload"), "undecodable template request: malformedPropertyList");
  client.send(PanelFrame(opcodeOf(Orvin2Command::readTemplate), 7, platform::Data{}));
  EXPECT_EQ(nextState(client), busy(7));
  EXPECT_EQ(nextState(client), idle());
  nextResult(client, 7);
  EXPECT_THAT(services_->templateRequests,
              ElementsAre(PanelTemplateRequest{.path = "/T/Band.ptxt", .useCache = true}, PanelTemplateRequest{}));
}

// A job whose panel closed runs to its end; the router keeps it, says so in its state to the panel
// still connected (and to the next helper, through the shelf's file), and hands it over once.
TEST_F(PanelCommandRouterTest, AJobThatEndsAfterItsPanelClosedIsKeptAnnouncedAndClaimedOnce) {
  start();
  auto& watcher = panel();
  const std::shared_ptr<Gate> gate = blockRuns();
  {
    varda::panelkit::testing::PanelTestClient leaving(server_->socketPath(), [this] { server_->tick(); },
                                                      kProductBundle);
    leaving.handshake();
    leaving.send(PanelFrame(opcodeOf(Orvin2Command::runImport), 7, runBody(false)));
    EXPECT_EQ(nextState(watcher), busy(7));
  }
  for (int pass = 0; pass < 10000 && server_->connectionCount() > 1; ++pass) server_->tick();
  ASSERT_EQ(server_->connectionCount(), 1u);
  gate->open();
  EXPECT_EQ(nextState(watcher), idle());
  PanelDaemonState announced = idle();
  announced.finishedJobs = 1;
  EXPECT_EQ(nextState(watcher), announced);
  EXPECT_EQ(FinishedJobShelf(shelfFile()).count(), 1) << "kept for the next helper too";

  watcher.send(PanelFrame(opcodeOf(Orvin2Command::claimFinishedJobs), 8, {}));
  const auto claimed = PanelCodec::decode<PanelFinishedJobsReply>(nextResult(watcher, 8));
  ASSERT_EQ(claimed.jobs.size(), 1u);
  EXPECT_EQ(claimed.jobs[0].command, opcodeOf(Orvin2Command::runImport).rawValue);
  EXPECT_EQ(claimed.jobs[0].request, runBody(false));
  EXPECT_EQ(claimed.jobs[0].result, platform::Data{7});
  EXPECT_EQ(readState(watcher, 9).finishedJobs, 0);
  EXPECT_FALSE(fs::exists(shelfFile()));
  watcher.send(PanelFrame(opcodeOf(Orvin2Command::claimFinishedJobs), 10, {}));
  EXPECT_TRUE(PanelCodec::decode<PanelFinishedJobsReply>(nextResult(watcher, 10)).jobs.empty());
}

// A panel that says when it has the jobs: its claim shows them with their ids and forgets nothing,
// so a panel that goes before it says so leaves them to the next; the ids it names are forgotten,
// and the other panels are told the new count.
TEST_F(PanelCommandRouterTest, FinishedJobsStayUntilAPanelSaysItReceivedThem) {
  shelf_->keep({.command = opcodeOf(Orvin2Command::runExport).rawValue, .request = {1}, .endedAt = platform::Date{1}});
  shelf_->keep({.command = opcodeOf(Orvin2Command::runImport).rawValue, .request = {2}, .endedAt = platform::Date{2}});
  start();
  const auto claim = [](std::uint64_t id, std::vector<std::string> received) {
    return PanelCodec::frame(opcodeOf(Orvin2Command::claimFinishedJobs), id, PanelFinishedJobsClaim{std::move(received)});
  };
  const auto idsOf = [](const std::vector<PanelFinishedJob>& jobs) {
    std::vector<std::string> ids;
    for (const PanelFinishedJob& job : jobs) ids.push_back(job.id.value_or("none"));
    return ids;
  };

  std::vector<std::string> shown;
  {
    varda::panelkit::testing::PanelTestClient going(server_->socketPath(), [this] { server_->tick(); },
                                                    kProductBundle);
    going.handshake();
    going.send(claim(2, {}));
    const auto first = PanelCodec::decode<PanelFinishedJobsReply>(nextResult(going, 2));
    ASSERT_EQ(first.jobs.size(), 2u);
    EXPECT_EQ(first.jobs[0].request, platform::Data{1});
    shown = idsOf(first.jobs);
    EXPECT_NE(shown[0], shown[1]);
  }
  for (int pass = 0; pass < 10000 && server_->connectionCount() > 0; ++pass) server_->tick();
  EXPECT_EQ(idsOf(FinishedJobShelf(shelfFile()).all()), shown) << "the next helper offers them under the same ids";

  auto& next = panel();
  auto& other = panel();
  next.send(claim(2, {}));
  EXPECT_EQ(idsOf(PanelCodec::decode<PanelFinishedJobsReply>(nextResult(next, 2)).jobs), shown);
  next.send(claim(3, {shown[0], "not kept"}));
  PanelDaemonState left = idle();
  left.finishedJobs = 1;
  EXPECT_EQ(nextState(next), left);
  EXPECT_EQ(idsOf(PanelCodec::decode<PanelFinishedJobsReply>(nextResult(next, 3)).jobs),
            std::vector<std::string>{shown[1]});
  EXPECT_EQ(nextState(other), left) << "every panel reads the count again";
  next.send(claim(4, {shown[1]}));
  EXPECT_EQ(nextState(next), idle());
  EXPECT_TRUE(PanelCodec::decode<PanelFinishedJobsReply>(nextResult(next, 4)).jobs.empty());
  EXPECT_FALSE(fs::exists(shelfFile()));

  next.send(PanelFrame(opcodeOf(Orvin2Command::claimFinishedJobs), 5, kGarbage));
  EXPECT_EQ(next.expectError(5, "badPayload"), "undecodable finished-jobs claim: malformedPropertyList");
}

// Two panels connected as a job ends both claim it before either says it has it: one is shown the
// job and the other nothing, an older panel's claim takes nothing either, and asking again shows it
// to the same panel only. The panel that has it goes without saying so: the other is told to read
// the count again, and its claim now shows it, under the same id, until it says it has it.
TEST_F(PanelCommandRouterTest, AFinishedJobIsShownByOnePanelAtATimeAndFreedWhenThatPanelGoes) {
  start();
  auto& first = panel();
  auto& second = panel();
  const std::shared_ptr<Gate> gate = blockRuns();
  {
    varda::panelkit::testing::PanelTestClient leaving(server_->socketPath(), [this] { server_->tick(); },
                                                      kProductBundle);
    leaving.handshake();
    leaving.send(PanelFrame(opcodeOf(Orvin2Command::runExport), 7, exportBody()));
    EXPECT_EQ(nextState(first), busy(7));
    EXPECT_EQ(nextState(second), busy(7));
  }
  for (int pass = 0; pass < 10000 && server_->connectionCount() > 2; ++pass) server_->tick();
  ASSERT_EQ(server_->connectionCount(), 2u);
  gate->open();
  PanelDaemonState announced = idle();
  announced.finishedJobs = 1;
  for (auto* watcher : {&first, &second}) {
    EXPECT_EQ(nextState(*watcher), idle());
    EXPECT_EQ(nextState(*watcher), announced);
  }

  const auto claim = [](std::uint64_t id, std::vector<std::string> received = {}) {
    return PanelCodec::frame(opcodeOf(Orvin2Command::claimFinishedJobs), id, PanelFinishedJobsClaim{std::move(received)});
  };
  const auto jobsIn = [](const platform::Data& reply) { return PanelCodec::decode<PanelFinishedJobsReply>(reply).jobs; };
  // Both claims are in before either is answered; which one the helper serves first is its own.
  first.send(claim(20));
  second.send(claim(20));
  const std::vector<PanelFinishedJob> toFirst = jobsIn(nextResult(first, 20));
  const std::vector<PanelFinishedJob> toSecond = jobsIn(nextResult(second, 20));
  ASSERT_EQ(toFirst.size() + toSecond.size(), 1u) << "exactly one panel is shown the job";
  const bool firstHasIt = toFirst.size() == 1;
  auto& holder = firstHasIt ? first : second;
  auto& other = firstHasIt ? second : first;
  const PanelFinishedJob job = firstHasIt ? toFirst[0] : toSecond[0];
  ASSERT_TRUE(job.id.has_value());
  EXPECT_EQ(job.request, exportBody());
  EXPECT_EQ(job.result, platform::Data{7});

  holder.send(claim(21));
  EXPECT_EQ(jobsIn(nextResult(holder, 21)), std::vector<PanelFinishedJob>{job}) << "offered again to its panel";
  other.send(claim(21));
  EXPECT_TRUE(jobsIn(nextResult(other, 21)).empty());
  other.send(PanelFrame(opcodeOf(Orvin2Command::claimFinishedJobs), 22, {}));
  EXPECT_TRUE(jobsIn(nextResult(other, 22)).empty()) << "an older panel's claim takes no job another panel shows";
  EXPECT_EQ(FinishedJobShelf(shelfFile()).count(), 1);

  // The panel showing it goes before it says it has it: the job is the other's, without a restart.
  holder.close();
  EXPECT_EQ(nextState(other), announced) << "told to claim again";
  ASSERT_EQ(server_->connectionCount(), 1u);
  other.send(claim(23));
  EXPECT_EQ(jobsIn(nextResult(other, 23)), std::vector<PanelFinishedJob>{job});
  auto& late = panel();
  late.send(claim(2));
  EXPECT_TRUE(jobsIn(nextResult(late, 2)).empty()) << "now shown by the other panel alone";

  // Said to be had, it is forgotten, and every panel reads the count.
  other.send(claim(24, {*job.id}));
  EXPECT_EQ(nextState(other), idle());
  EXPECT_TRUE(jobsIn(nextResult(other, 24)).empty());
  EXPECT_EQ(nextState(late), idle());
  EXPECT_FALSE(fs::exists(shelfFile()));
  late.close();
  other.expectOnlyPongNext(25);
}

TEST_F(PanelCommandRouterTest, AnalyticsAlwaysAnswersTheEmptyAccountReply) {
  start();
  auto& client = panel();
  const platform::Data empty = PanelCodec::encode(PanelAccountReply{});
  client.send(PanelFrame(opcodeOf(Orvin2Command::analytics), 2, PanelCodec::encode(PanelAnalyticsRequest::tour(true))));
  EXPECT_EQ(nextResult(client, 2), empty);
  client.send(PanelFrame(opcodeOf(Orvin2Command::analytics), 3, kGarbage));
  EXPECT_EQ(nextResult(client, 3), empty);
  client.expectOnlyPongNext(4);
  std::lock_guard lock(analytics_->mutex);
  EXPECT_EQ(analytics_->received, std::vector<PanelAnalyticsRequest>{PanelAnalyticsRequest::tour(true)});
}

}  // namespace
}  // namespace orvin2
