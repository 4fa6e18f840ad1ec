// AccountBackendFixture: what the account tests share: the back-end stand-in on a free port, the
// configuration pointing at it (through the environment, as an installation would), the real HTTP
// client, a virtual clock, a session folder of its own, and a recording analytics sink.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreConfig/AppConfig.h"
#include "Orvin2PanelDaemon/CoreConfig/BundledSecrets.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Http/CurlHttpClient.h"
#include "StandIns/AccountBackend/AccountBackendStandIn.h"
#include "VardaAnalyticsKit/Analytics.h"
#include "VardaAnalyticsKit/AnalyticsSink.h"
#include "tests/Orvin2PanelDaemon/Support/DaemonTestSupport.h"

namespace orvin2::daemontest {

// Records every report as one line: "identify <id> <email>", "capture <event> <method>", "reset".
class RecordingAnalyticsSink final : public varda::analytics::AnalyticsSink {
 public:
  // A "method" that is missing or is not a string is written as "-", as in "capture
  // signup_completed -".
  void capture(const std::string& event, const platform::Dictionary& properties) noexcept override {
    const platform::Value* method = properties.find("method");
    record("capture " + event + " " + (method && method->stringIf() ? *method->stringIf() : std::string("-")));
  }
  void screen(const std::string& name, const platform::Dictionary&) noexcept override { record("screen " + name); }
  void identify(const std::string& userID, const platform::Dictionary& properties) noexcept override {
    const platform::Value* email = properties.find("email");
    record("identify " + userID + " " + (email && email->stringIf() ? *email->stringIf() : std::string("-")));
  }
  void reset() noexcept override { record("reset"); }
  // Leaves no line, so tests that compare the whole list of reports need not expect one.
  void registerProperties(const platform::Dictionary&) noexcept override {}

  // Returns a copy made under the lock, so a test can read it while another thread still reports.
  std::vector<std::string> reports() const {
    const std::lock_guard lock(mutex_);
    return reports_;
  }

 private:
  void record(std::string line) noexcept {
    const std::lock_guard lock(mutex_);
    reports_.push_back(std::move(line));
  }

  mutable std::mutex mutex_;
  std::vector<std::string> reports_;
};

class AccountBackendFixture : public ::testing::Test {
 protected:
  AccountBackendFixture() {
    backend.start();
    environment.set(std::string(AppConfig::kSupabaseUrl), backend.url());
    environment.set(std::string(AppConfig::kSupabaseAnonKey), backend.anonKey());
    varda::analytics::Analytics::start(analytics);
  }
  // The sink is set through a static call and would stay in use after the test, so an empty
  // pointer takes its place; otherwise later reports would still reach this test's sink.
  ~AccountBackendFixture() override { varda::analytics::Analytics::start(std::shared_ptr<varda::analytics::AnalyticsSink>()); }

  // Static, so that it needs nothing from a fixture that is still being built when the initializer
  // of backend calls it.
  static standin::AccountBackendStandIn::Options backendOptions() {
    standin::AccountBackendStandIn::Options options;
    options.anonKey = "test-anon-key";
    return options;
  }

  // Has to agree with the session directory a test gives the service, since tests read the stored
  // refresh token and the file mode here.
  std::filesystem::path sessionFile() const { return sessions.path() / "PanelSession" / "varda-panel-session.json"; }

  standin::AccountBackendStandIn backend{backendOptions()};
  ScopedEnvironment environment;
  AppConfig config{BundledSecrets()};
  platform::CurlHttpClient http;
  // Steady time and wall time both start at fixed values, so expiry does not depend on when the
  // tests run; a test moves time on with advance().
  platform::VirtualClock clock{platform::Clock::TimePoint{},
                               std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000))};
  ScopedTemporaryFolder sessions;
  std::shared_ptr<RecordingAnalyticsSink> analytics = std::make_shared<RecordingAnalyticsSink>();
};

}  // namespace orvin2::daemontest
