// The fixture of whole-process cases that run the real helper beside the real stand-in program: the
// stand-in started from the build's bundle on a session, the scripting port pointed at it, the
// helper trusted, started and connected over its socket; shut down cleanly after each case.
//
// Test programs that include it define PROTOOLS_STANDIN_BUNDLE.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Export/MultipleAudioFormat.h"
#include "tests/Support/StandInProcess.h"
#include "tests/e2e/Helper/HelperProcessFixture.h"

namespace orvin2::e2e {

inline const fs::path kStandInBundle = PROTOOLS_STANDIN_BUNDLE;

// The stand-in's switches for an export run: no interface delays, offline bounces at once.
inline nlohmann::json quickExportSwitches() {
  return {{"bounce", {{"dialogOpenDelayMs", 0}, {"minimumProgressMs", 0}}},
          {"ioSetupOpenDelayMs", 0},
          {"scrollToTrackOpenDelayMs", 0},
          {"searchOutputsOpenDelayMs", 0}};
}

// One of an export's formats: its file type, rate and depth, with or without its MP3 twin.
inline MultipleAudioFormat exportFormat(AudioFormat kind, std::int64_t rate, std::int64_t depth,
                                        bool mp3 = false) {
  MultipleAudioFormat f;
  f.audioFormat = kind;
  f.sampleRate = rate;
  f.bitDepth = depth;
  f.includeMp3 = mp3;
  return f;
}

class HelperBesideStandInTest : public HelperProcessTest {
 protected:
  void TearDown() override {
    if (panel_ && helper_) {
      EXPECT_EQ(shutDown(*panel_, *helper_, 99), 0) << stderrOf("helper.err");
    }
  }

  // The stand-in with the session in `sessionFolder` open and `scenario` as its switches (and
  // `arguments` after its usual ones), the scripting port pointed at it, the helper trusted.
  void startStandIn(const fs::path& sessionFolder, const nlohmann::json& scenario,
                    const std::vector<std::string>& arguments = {}) {
    standIn_ = std::make_unique<testsupport::StandInProcess>(kStandInBundle, sessionFolder, scenario,
                                                             base_ / "scenario.json", base_ / "standin.err", arguments);
    setVariable("PTSL_PORT", std::to_string(standIn_->port()));
    platform::AccessibilityTrust::grant(kHelperExecutable);
  }

  // Starts the helper and connects, the handshake done; panel_ stays empty when it never listened.
  void startHelper() {
    helper_.emplace(kHelperExecutable, std::vector<std::string>{}, base_ / "helper.err");
    panel_ = connect(*helper_, "helper.err");
  }

  // Both of the above.
  void startBesideStandIn(const fs::path& sessionFolder, const nlohmann::json& scenario) {
    startStandIn(sessionFolder, scenario);
    startHelper();
    ASSERT_NE(panel_, nullptr);
  }

  std::unique_ptr<testsupport::StandInProcess> standIn_;
  std::optional<ChildProcess> helper_;
  std::unique_ptr<PanelConnection> panel_;
};

}  // namespace orvin2::e2e
