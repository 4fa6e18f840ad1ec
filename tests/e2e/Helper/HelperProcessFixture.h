// The helper's whole-process test fixture: the real orvin2-panel-daemon (from the assembled helper
// app) or the fake-worker helper started as a child in temporary XDG folders and driven over its
// socket as a panel drives it, with the frames of each request described for comparison.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Orvin2PanelDaemon/CoreServices/Diagnostics/GzipArchive.h"
#include "Orvin2PanelDaemon/Daemon/DaemonBuild.h"
#include "Orvin2Shared/PanelWire/Orvin2Wire.h"
#include "Orvin2Shared/PanelWire/PanelAccountReply.h"
#include "Orvin2Shared/PanelWire/PanelAccountRequest.h"
#include "Orvin2Shared/PanelWire/PanelAnalyticsRequest.h"
#include "Orvin2Shared/PanelWire/PanelClassifyReply.h"
#include "Orvin2Shared/PanelWire/PanelClassifyRequest.h"
#include "Orvin2Shared/PanelWire/PanelDaemonState.h"
#include "Orvin2Shared/PanelWire/PanelExportOutcomeFrame.h"
#include "Orvin2Shared/PanelWire/PanelExportProgressFrame.h"
#include "Orvin2Shared/PanelWire/PanelExportRequest.h"
#include "Orvin2Shared/PanelWire/PanelOutcomeFrame.h"
#include "Orvin2Shared/PanelWire/PanelProgressFrame.h"
#include "Orvin2Shared/PanelWire/PanelRunRequest.h"
#include "Platform/Accessibility/AccessibilityTrust.h"
#include "Platform/Bundle/Bundle.h"
#include "StandIns/ProTools/ProToolsStandIn.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelErrorFrame.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHello.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHelloAck.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelProgress.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelWire.h"
#include "tests/Support/HttpRecorder.h"
#include "tests/e2e/Helper/HelperProcessSupport.h"

namespace orvin2::e2e {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using varda::panelkit::PanelCapabilities;
using varda::panelkit::PanelCodec;
using varda::panelkit::PanelErrorFrame;
using varda::panelkit::PanelFrame;
using varda::panelkit::PanelOpcode;

inline const fs::path kHelperBundle = ORVIN2_HELPER_BUNDLE;
inline const fs::path kHelperExecutable = kHelperBundle / "Contents" / "MacOS" / "orvin2-panel-daemon";
inline const fs::path kFakeWorkerDaemon = ORVIN2_FAKE_WORKER_DAEMON;

inline const std::string kAxMessage = "Grant Accessibility to \u201COrvin Extension\u201D in System Settings, then retry";

// One frame as the tests compare sequences: its kind and what matters of its body.
inline std::string describe(const PanelFrame& frame) {
  if (frame.opcode == PanelOpcode::state) {
    const auto state = PanelCodec::decode<PanelDaemonState>(frame.payload);
    std::string text = state.isBusy ? "state busy " + std::to_string(state.currentRequestId.value_or(0)) : "state idle";
    if (state.lastError) text += " (" + *state.lastError + ")";
    return text;
  }
  if (frame.opcode == PanelOpcode::progress) {
    const auto progress = PanelCodec::decode<varda::panelkit::PanelProgress>(frame.payload);
    // Import reports carry their phase plan; export reports have none.
    if (const auto import = PanelProgressFrame::fromProgressPayload(frame.payload); import && !import->phases.empty()) {
      return "progress " + import->detail + " " + std::to_string(import->unitsDone) + "/" +
             std::to_string(import->unitsTotal);
    }
    return "progress " + std::to_string(progress.completed) + "/" + std::to_string(progress.total);
  }
  if (frame.opcode == PanelOpcode::error) {
    const auto error = PanelCodec::decode<PanelErrorFrame>(frame.payload);
    return "error " + error.code() + ": " + error.message();
  }
  if (frame.opcode == PanelOpcode::result) return "result";
  return "opcode " + std::to_string(frame.opcode.rawValue);
}

inline PanelRunRequest importRequest(const std::string& name, bool isOrganize = false) {
  PanelRunRequest request;
  request.payload.data.name = name;
  request.payload.isOrganize = isOrganize;
  request.title = "Job";
  return request;
}

inline PanelFrame commandFrame(Orvin2Command command, std::uint64_t requestId, const platform::Data& payload) {
  return PanelFrame(Orvin2Wire::opcode(command), requestId, payload);
}

template <class Body>
PanelFrame commandFrame(Orvin2Command command, std::uint64_t requestId, const Body& body) {
  return PanelCodec::frame(Orvin2Wire::opcode(command), requestId, body);
}

class HelperProcessTest : public ::testing::Test {
 protected:
  HelperProcessTest() {
    std::string pattern = (fs::temp_directory_path() / "o2h.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    base_ = pattern;
    for (const char* folder : {"data", "config", "runtime", "cache"}) {
      fs::create_directories(base_ / folder);
      fs::permissions(base_ / folder, fs::perms::owner_all, fs::perm_options::replace);
    }
    setVariable("XDG_DATA_HOME", (base_ / "data").string());
    setVariable("XDG_CONFIG_HOME", (base_ / "config").string());
    setVariable("XDG_RUNTIME_DIR", (base_ / "runtime").string());
    setVariable("XDG_CACHE_HOME", (base_ / "cache").string());
    // No workstation listens here unless a test starts the stand-in and points the port at it.
    setVariable("PTSL_PORT", "1");
    // Analytics stay off unless a test points them at its recorder.
    unsetVariable("POSTHOG_API_KEY");
    unsetVariable("POSTHOG_HOST");
  }
  ~HelperProcessTest() override {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else ::unsetenv(it->first.c_str());
    }
    std::error_code ignored;
    fs::remove_all(base_, ignored);
  }

  // Asks a helper left running to stop, and waits until it has drained and closed.
  void stopHelper() {
    const std::optional<int> fd = PanelConnection::tryConnect(socket());
    if (!fd) return;
    PanelConnection panel(*fd);
    panel.send(helloFrame(1));
    if (!panel.next()) return;
    panel.send(PanelCodec::frame(PanelOpcode::shutdown, 2));
    while (panel.next()) {
    }
  }

  void setVariable(const std::string& name, const std::string& value) {
    const char* current = ::getenv(name.c_str());
    saved_.emplace_back(name, current ? std::optional<std::string>(current) : std::nullopt);
    ::setenv(name.c_str(), value.c_str(), 1);
  }

  void unsetVariable(const std::string& name) {
    const char* current = ::getenv(name.c_str());
    saved_.emplace_back(name, current ? std::optional<std::string>(current) : std::nullopt);
    ::unsetenv(name.c_str());
  }

  fs::path socket() const { return Orvin2Wire::paths().socketURL(); }
  // Whether a helper accepts connections on the socket now.
  bool helperListens() const {
    const std::optional<int> fd = PanelConnection::tryConnect(socket());
    if (!fd) return false;
    ::close(*fd);
    return true;
  }
  fs::path helperFolder() const { return Orvin2Wire::paths().daemonDirectory(); }
  fs::path logsFolder() const { return base_ / "data" / "com.varda-co.orvin2" / "Logs"; }
  fs::path promptLog() const { return base_ / "runtime" / "orvin-accessibility" / "prompts.log"; }
  std::string stderrOf(const std::string& name) const { return readFile(base_ / name); }

  // Starts `program` and connects once it listens, completing the handshake.
  std::unique_ptr<PanelConnection> connect(ChildProcess& helper, const std::string& stderrName) {
    const std::optional<int> fd = PanelConnection::connectWhenListening(helper, socket());
    if (!fd) {
      ADD_FAILURE() << "the helper never listened; stderr: " << stderrOf(stderrName);
      return nullptr;
    }
    auto panel = std::make_unique<PanelConnection>(*fd);
    panel->send(helloFrame(1));
    const std::optional<PanelFrame> ack = panel->next();
    if (!ack || ack->opcode != PanelOpcode::helloAck) {
      ADD_FAILURE() << "no hello answer";
      return nullptr;
    }
    ack_ = PanelCodec::decode<varda::panelkit::PanelHelloAck>(ack->payload);
    return panel;
  }

  static PanelFrame helloFrame(std::uint64_t requestId) {
    const varda::panelkit::PanelHello hello{std::string(varda::panelkit::PanelWire::helloMagic),
                                            varda::panelkit::PanelWire::protocolVersion,
                                            std::string(varda::panelkit::PanelWire::kitVersion),
                                            Orvin2Wire::bundleIdentifier(),
                                            ::getpid(),
                                            PanelCapabilities::all};
    return PanelCodec::frame(PanelOpcode::hello, requestId, hello);
  }

  // Every frame of request `requestId` up to and including its result or error, and the state
  // frames that arrive in between, described in order. Frames of other requests are kept aside.
  std::vector<std::string> untilAnswered(PanelConnection& panel, std::uint64_t requestId) {
    std::vector<std::string> seen;
    while (const std::optional<PanelFrame> frame = panel.next()) {
      if (frame->opcode == PanelOpcode::state || frame->requestId == requestId) seen.push_back(describe(*frame));
      else others_.push_back(describe(*frame));
      const bool answered = frame->opcode == PanelOpcode::result || frame->opcode == PanelOpcode::error;
      if (frame->requestId == requestId && answered) {
        lastAnswer_ = *frame;
        return seen;
      }
    }
    ADD_FAILURE() << "request " << requestId << " was never answered";
    return seen;
  }

  // The same for several requests whose frames may interleave (one releases another): each
  // request's frames up to its answer, described in arrival order, with the state frames that
  // arrive while it is unanswered. The answers are kept in answers_.
  std::map<std::uint64_t, std::vector<std::string>> untilAllAnswered(PanelConnection& panel,
                                                                     std::vector<std::uint64_t> requestIds) {
    std::map<std::uint64_t, std::vector<std::string>> seen;
    while (!requestIds.empty()) {
      const std::optional<PanelFrame> frame = panel.next();
      if (!frame) {
        ADD_FAILURE() << requestIds.size() << " of the requests were never answered";
        return seen;
      }
      if (frame->opcode == PanelOpcode::state) {
        for (const std::uint64_t requestId : requestIds) seen[requestId].push_back(describe(*frame));
        continue;
      }
      const auto awaited = std::find(requestIds.begin(), requestIds.end(), frame->requestId);
      if (awaited == requestIds.end()) {
        others_.push_back(describe(*frame));
        continue;
      }
      seen[frame->requestId].push_back(describe(*frame));
      if (frame->opcode == PanelOpcode::result || frame->opcode == PanelOpcode::error) {
        answers_[frame->requestId] = *frame;
        requestIds.erase(awaited);
      }
    }
    return seen;
  }

  // The answer (result or error) to a request that sees no state frames.
  std::string answer(PanelConnection& panel, const PanelFrame& request) {
    panel.send(request);
    const std::vector<std::string> seen = untilAnswered(panel, request.requestId);
    return seen.empty() ? std::string() : seen.back();
  }

  PanelDaemonState readState(PanelConnection& panel, std::uint64_t requestId) {
    panel.send(commandFrame(Orvin2Command::readState, requestId, platform::Data{}));
    (void)untilAnswered(panel, requestId);
    return PanelCodec::decode<PanelDaemonState>(lastAnswer_.payload);
  }

  // Shuts the helper down from `panel` and waits for it to exit.
  int shutDown(PanelConnection& panel, ChildProcess& helper, std::uint64_t requestId) {
    panel.send(PanelCodec::frame(PanelOpcode::shutdown, requestId));
    while (panel.next()) {
    }
    return helper.waitForExit();
  }

  // Today's daily log file: the latest day's live file in the logs folder.
  std::optional<fs::path> dailyLogFile() const {
    std::optional<fs::path> latest;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(logsFolder(), error)) {
      const std::string name = entry.path().filename().string();
      if (!std::regex_match(name, std::regex(R"(orvin2-[0-9]{8}\.log)"))) continue;
      if (!latest || name > latest->filename().string()) latest = entry.path();
    }
    return latest;
  }

  // Waits until `helper` has written its daily log file (its log file sink's first pass is done);
  // false when the helper ended first.
  bool waitForDailyLogFile(ChildProcess& helper) const {
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (std::chrono::steady_clock::now() < deadline && helper.isRunning()) {
      if (dailyLogFile()) return true;
      ::poll(nullptr, 0, 5);
    }
    return false;
  }

  // A live file of a day long past, which only a helper's archiving would touch.
  fs::path placeStaleDayFile() const {
    const fs::path stale = logsFolder() / "orvin2-20000101.log";
    std::ofstream(stale) << "long ago\n";
    return stale;
  }

  // Every line the case's helpers logged, as one text, oldest first: each day's archives, then its
  // live file. A case that runs over midnight has its earlier lines in the day before's file, which
  // the next helper archives at its first append, so today's live file alone would miss them.
  std::string dailyLog() const {
    static const std::regex kLogName(R"(orvin2-([0-9]{8})(?:-([0-9]+))?\.log(\.gz)?)");
    // Ordered by day, then by archive number (a day's first archive has none), the live file last.
    constexpr int kLive = std::numeric_limits<int>::max();
    std::vector<std::pair<std::pair<std::string, int>, fs::path>> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(logsFolder(), error)) {
      const std::string name = entry.path().filename().string();
      std::smatch match;
      if (!std::regex_match(name, match, kLogName)) continue;
      const bool archive = match[3].matched;
      if (!archive && match[2].matched) continue;
      files.push_back({{match[1].str(), !archive ? kLive : match[2].matched ? std::stoi(match[2].str()) : 0}, entry.path()});
    }
    std::sort(files.begin(), files.end());
    std::string text;
    for (const auto& [order, file] : files) {
      std::string bytes = readFile(file);
      // An archive holds the plain lines when its compression failed (LogFileRotation::writeArchive).
      text += order.second == kLive ? bytes : orvin2::GzipArchive::inflate(bytes, 64 * 1024 * 1024).value_or(bytes);
    }
    return text;
  }

  fs::path base_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  varda::panelkit::PanelHelloAck ack_{};
  PanelFrame lastAnswer_;
  std::map<std::uint64_t, PanelFrame> answers_;
  std::vector<std::string> others_;
};

}  // namespace orvin2::e2e
