// orvin-panel-probe as a whole process: the panel's daemon client installing the helper from the
// assembled plug-in bundle with the real launcher, starting the real orvin2-panel-daemon and asking
// it, with the account back-end and analytics stand-ins behind the helper.
#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "StandIns/AccountBackend/AccountBackendStandIn.h"
#include "tests/e2e/Helper/HelperProcessFixture.h"

namespace orvin2::e2e {
namespace {

inline const fs::path kPluginBundle = ORVIN2_PLUGIN_BUNDLE;
inline const fs::path kProbe = ORVIN_PANEL_PROBE;

class PanelProbeProcessTest : public HelperProcessTest {
 protected:
  ~PanelProbeProcessTest() override { stopHelper(); }

  struct Run {
    int status = -1;
    std::string output;
  };

  // Runs the probe to its end with `arguments`, its standard output kept. The output goes through a
  // pipe read to its end, as a person's `| less` would: the helper the probe starts and leaves
  // running must not hold that pipe open.
  Run probe(const std::vector<std::string>& arguments) {
    const fs::path output = base_ / ("probe-" + std::to_string(++runs_) + ".out");
    const fs::path status = base_ / ("probe-" + std::to_string(runs_) + ".status");
    std::vector<std::string> shell{"-c",
                                   "{ \"$0\" \"$@\"; echo $? > \"" + status.string() + "\"; } | cat > \"" +
                                       output.string() + "\"; exit $(cat \"" + status.string() + "\")",
                                   kProbe.string()};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    ChildProcess child("/bin/sh", shell, base_ / ("probe-" + std::to_string(runs_) + ".err"));
    Run run;
    run.status = child.waitForExit();
    run.output = readFile(output);
    return run;
  }


  fs::path writeTone() const {
    const fs::path file = base_ / "tone.wav";
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* sound = sf_open(file.c_str(), SFM_WRITE, &info);
    std::vector<float> samples(96000);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.4f * std::sin(2.0f * 3.14159265f * 110.0f * i / 48000);
    sf_writef_float(sound, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(sound);
    return file;
  }

  int runs_ = 0;
};

TEST_F(PanelProbeProcessTest, TheProbeInstallsAndStartsTheBundlesHelperAndAsksIt) {
  standin::AccountBackendStandIn accounts;
  accounts.start();
  setVariable("SUPABASE_URL", accounts.url());
  setVariable("SUPABASE_ANON_KEY", "standin-anon-key");
  testsupport::HttpRecorder analytics;
  setVariable("POSTHOG_API_KEY", "test-key");
  setVariable("POSTHOG_HOST", analytics.url());

  const Run state = probe({"state", "--bundle", kPluginBundle.string()});
  EXPECT_EQ(state.status, 0) << state.output;
  EXPECT_THAT(state.output, HasSubstr("connected to daemon 0.8.0, capabilities=15\n"));
  EXPECT_THAT(state.output, HasSubstr("axTrusted: false\nisBusy: false\n"));
  EXPECT_TRUE(fs::exists(helperFolder() / "Orvin Extension.app" / "Contents" / "MacOS" / "orvin2-panel-daemon"));

  // The helper now runs: the next probes connect to it without the bundle.
  const Run verdict = probe({"classify", writeTone().string()});
  EXPECT_EQ(verdict.status, 0) << verdict.output;
  EXPECT_THAT(verdict.output, HasSubstr("verdict: "));

  const Run account = probe({"account", "currentAccount"});
  EXPECT_EQ(account.status, 0) << account.output;
  EXPECT_THAT(account.output, HasSubstr("account: none\n"));

  const Run report = probe({"report", "panelOpened"});
  EXPECT_EQ(report.status, 0) << report.output;
  EXPECT_THAT(report.output, HasSubstr("report: sent\n"));
  EXPECT_TRUE(analytics.waitForRequests(1, std::chrono::seconds(10)));
}

// A classification asked for while the helper is still starting (it may not listen yet, or accept
// with its hello unanswered) waits for the start-up and the handshake and gets the helper's verdict,
// every time.
TEST_F(PanelProbeProcessTest, AClassifySentWhileTheHelperStartsGetsTheVerdict) {
  const Run install = probe({"state", "--bundle", kPluginBundle.string()});
  ASSERT_EQ(install.status, 0) << install.output;
  stopHelper();
  const fs::path installed = helperFolder() / "Orvin Extension.app" / "Contents" / "MacOS" / "orvin2-panel-daemon";
  const fs::path tone = writeTone();
  for (int round = 1; round <= 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ChildProcess helper(installed, {}, base_ / ("helper-" + std::to_string(round) + ".err"));
    const Run verdict = probe({"classify", tone.string()});
    EXPECT_EQ(verdict.status, 0) << verdict.output;
    EXPECT_THAT(verdict.output, HasSubstr("verdict: "));
    stopHelper();
    helper.waitForExit();
  }
}

TEST_F(PanelProbeProcessTest, WithNoHelperAnywhereTheProbeSaysToReinstall) {
  const Run state = probe({"state"});
  EXPECT_EQ(state.status, 1);
  EXPECT_EQ(state.output, "Orvin 2 couldn't start its helper. Reinstall the plug-in and try again.\n");
}

}  // namespace
}  // namespace orvin2::e2e
