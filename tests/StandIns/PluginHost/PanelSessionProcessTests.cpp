// The panel's session across a close and a reopen, beside the real helper it starts: the first view
// builds the session and reports one panel opening to analytics; a view of a new instance a few
// seconds after the close adopts that session (no second report, the same helper); once the last
// view has closed and the session's parking ran out, the helper is told to stop, drains and exits
// with 0, leaving no socket.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QQuickItem>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Orvin2Shared/PanelWire/Orvin2Wire.h"
#include "tests/StandIns/PluginHost/PanelInWindow.h"
#include "tests/Support/HttpRecorder.h"
#include "tests/Support/ProgramsRunningFrom.h"
#include "tests/Support/TemporaryFolder.h"

namespace {

using testing::HasSubstr;
using testsupport::PanelInWindow;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t Occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}

// Standard error of this process (and so of the helper it starts, which inherits it) goes to a file
// while the capture lives.
class StandardErrorCapture {
 public:
  StandardErrorCapture() : folder_("panel-stderr"), saved_(::dup(STDERR_FILENO)) {
    const int file = ::open(path().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
  }
  ~StandardErrorCapture() {
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  StandardErrorCapture(const StandardErrorCapture&) = delete;
  StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;
  std::string text() const { return ReadFile(path()); }

 private:
  std::filesystem::path path() const { return folder_.path() / "stderr"; }
  testsupport::TemporaryFolder folder_;
  int saved_;
};

// The "app_launched" events the helper delivered to the recorder.
std::size_t Launches(const testsupport::HttpRecorder& recorder) {
  std::size_t count = 0;
  for (const testsupport::RecordedRequest& request : recorder.requests()) {
    const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_object() && body.value("event", "") == "app_launched") ++count;
  }
  return count;
}

// The helper's daily log in the test's data folder.
std::string HelperLog() {
  std::error_code error;
  const std::filesystem::path logs = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "com.varda-co.orvin2" / "Logs";
  std::string text;
  for (const auto& entry : std::filesystem::directory_iterator(logs, error)) {
    if (entry.path().extension() == ".log") text += ReadFile(entry.path());
  }
  return text;
}

class PanelSession : public testing::Test {
 protected:
  void SetUp() override {
    ::setenv("POSTHOG_API_KEY", "test-key", 1);
    ::setenv("POSTHOG_HOST", recorder_.url().c_str(), 1);
    // No workstation answers here.
    ::setenv("PTSL_PORT", "1", 1);
  }
  void TearDown() override {
    testsupport::StopProgramsRunningFrom(std::getenv("XDG_DATA_HOME"));
    ::unsetenv("POSTHOG_API_KEY");
    ::unsetenv("POSTHOG_HOST");
  }

  testsupport::HttpRecorder recorder_;
};

TEST_F(PanelSession, AReopenAdoptsTheSessionAndTheLastCloseStopsTheHelperOnce) {
  StandardErrorCapture stderrCapture;
  const std::filesystem::path data = std::getenv("XDG_DATA_HOME");
  std::vector<pid_t> helpers;
  {
    PanelInWindow panel(ORVIN_PRODUCT_BUNDLE, 7);
    panel.open();
    ASSERT_NE(panel.view(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Launches(recorder_) == 1; }, 30000))
        << "no panel opening reached analytics\n" << stderrCapture.text();
    helpers = testsupport::ProgramsRunningFrom(data);
    ASSERT_EQ(helpers.size(), 1u);
    panel.close();
  }
  EXPECT_EQ(Occurrences(stderrCapture.text(), "PanelGraph BUILT \u2014 a fresh session starts here"), 1u);

  // Past the host's grace period, within the parking's.
  QTest::qWait(6500);
  {
    PanelInWindow panel(ORVIN_PRODUCT_BUNDLE, 8);
    panel.open();
    ASSERT_NE(panel.view(), nullptr);
    const std::string log = stderrCapture.text();
    EXPECT_THAT(log, HasSubstr("PanelGraph ADOPTED \u2014 the host asked again under a new instance"));
    EXPECT_EQ(Occurrences(log, "PanelGraph BUILT"), 1u) << log;
    // The adopted session keeps its helper and reports no second opening.
    QTest::qWait(1500);
    EXPECT_EQ(Launches(recorder_), 1u);
    EXPECT_EQ(testsupport::ProgramsRunningFrom(data), helpers);
    panel.close();
  }

  // The grace period, then the parking, then the close tells the idle helper to stop. The panel's
  // process reaps the helpers it starts, so the exit shows as the process gone with its socket
  // removed, which only its orderly way to exit status 0 does.
  ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::ProcessHasEnded(helpers.front()); }, 30000))
      << "the helper still runs\n" << stderrCapture.text() << "\nthe helper's log:\n" << HelperLog();
  const std::string log = stderrCapture.text();
  EXPECT_EQ(Occurrences(log, "PanelGraph CLOSED \u2014 the helper is told to stop if idle"), 1u) << log;
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(orvin2::Orvin2Wire::paths().socketURL())));
  EXPECT_EQ(Launches(recorder_), 1u);
}

}  // namespace
