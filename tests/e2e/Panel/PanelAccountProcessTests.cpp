// The account as a person meets it in the whole product: plugin-host opens the panel from the
// assembled plug-in bundle, whose client installs and starts the real helper beside the real
// stand-in program, with the account back-end stand-in as the helper's back-end and the web
// application stand-in as the panel's. An import with no account stops at the workspace's sign-in
// gate and runs once the user signed up with the code the back-end mailed, or signed in through the
// browser; the account outlives a helper restart and Log Out ends its session at the back-end; a
// wrong password and a short one show the sentences the user acts on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "Platform/Http/CurlHttpClient.h"
#include "Platform/Http/HttpRequest.h"
#include "StandIns/AccountBackend/AccountBackendStandIn.h"
#include "StandIns/ProTools/SessionDocument.h"
#include "StandIns/WebApp/WebAppStandIn.h"
#include "tests/StandIns/ProTools/WavFiles.h"
#include "tests/e2e/Panel/PanelInHost.h"

namespace orvin2::e2e {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

constexpr int kStemRate = 48000;

class PanelAccountProcessTest : public PanelInHostTest {
 protected:
  void SetUp() override {
    PanelInHostTest::SetUp();
    auto song = standin::SessionDocument::create("Song", base_ / "Song", kStemRate, "Bit24");
    song.save();
    startStandIn(base_ / "Song", quickExportSwitches());
    fs::create_directories(base_ / "home" / "Stems");
    for (const char* name : {"Kick", "Snare"}) {
      standin::testing::writeWav(base_ / "home" / "Stems" / (std::string(name) + ".wav"), kStemRate, 1, kStemRate, 0.2f);
    }
    setVariable("HOME", (base_ / "home").string());
  }

  // The back-end behind the helper, the codes it mails written to codeFile(); the web application
  // behind the panel, its sign-in page signing `webUser` in at that back-end.
  void startServices(std::optional<standin::WebAppStandIn::LoginUser> webUser = std::nullopt) {
    standin::AccountBackendStandIn::Options options;
    options.onCode = [file = codeFile()](const std::string&, const std::string& code) {
      std::ofstream(file) << code << '\n';
    };
    backend_ = std::make_unique<standin::AccountBackendStandIn>(options);
    backend_->start();
    setVariable("SUPABASE_URL", backend_->url());
    setVariable("SUPABASE_ANON_KEY", backend_->anonKey());
    standin::WebAppStandIn::Options web;
    web.backend = backend_->url();
    web.anonKey = backend_->anonKey();
    web.loginUser = std::move(webUser);
    webApp_ = std::make_unique<standin::WebAppStandIn>(web);
    webApp_->start();
    setVariable("ORVIN2_WEBAPP_ADDRESS", webApp_->url());
  }

  fs::path codeFile() const { return base_ / "mailed-code.txt"; }

  // Home's drop zone to the confirmed import, which asks for an account first; `then` follows.
  static std::vector<std::string> importUntilTheGate(std::vector<std::string> then) {
    std::vector<std::string> steps{
        "wait:3000", "click:chooseImport", "wait-for:pickerEntry:Stems", "click:pickerEntry:Stems",
        "click:pickerOpen", "wait-for:editorStep", "wait:3000", "click:barPrimary",
        "wait-for:ProToolsImportSessionView", "wait:3000", "click:barPrimary", "wait-for:PanelImportConfirmation",
        "click:confirmButton", "wait-for:PanelWorkspaceAccountGate", "wait-for:PanelSignInView", "wait:500"};
    steps.insert(steps.end(), then.begin(), then.end());
    return steps;
  }

  // The sign-up form filled in (each field's earlier text replaced) and sent.
  static std::vector<std::string> signUp(const std::string& email, const std::string& password, bool offers) {
    std::vector<std::string> steps;
    for (const auto& [field, text] : {std::pair<std::string, std::string>{"firstNameField", "Ada"},
                                      {"lastNameField", "Lovelace"}, {"emailField", email},
                                      {"passwordField", password}, {"confirmField", password}}) {
      for (const std::string& step : {"click:" + field, std::string("key:Ctrl+A"), "type:" + text}) steps.push_back(step);
    }
    if (offers) steps.push_back("click:offersSwitch");
    steps.push_back("click:signInPrimary");
    return steps;
  }

  // The stand-in's track names in session order.
  std::vector<std::string> sessionTrackNames() {
    std::vector<std::string> names;
    const nlohmann::json state = standIn_->state();
    for (const auto& track : state["session"]["tracks"]) names.push_back(track.value("name", ""));
    return names;
  }

  // Whether the stems came in as tracks of their names; the stand-in's state may lag the job's end
  // a little.
  bool stemsImported() {
    const auto has = [](const std::vector<std::string>& names, const char* name) {
      return std::find(names.begin(), names.end(), name) != names.end();
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    for (;;) {
      const std::vector<std::string> names = sessionTrackNames();
      if (has(names, "Kick") && has(names, "Snare")) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }

  std::unique_ptr<standin::AccountBackendStandIn> backend_;
  std::unique_ptr<standin::WebAppStandIn> webApp_;
};

TEST_F(PanelAccountProcessTest, AnImportWaitsForTheSignUpAndItsMailedCodeAndTheAccountOutlivesTheHelper) {
  startServices();
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  std::vector<std::string> steps = importUntilTheGate(signUp("ada@orvin.test", "long enough", true));
  for (const char* step : {"wait-for:PanelVerifyCodeView", "wait:500"}) steps.push_back(step);
  steps.push_back("type-file:" + codeFile().string());
  for (const char* step : {"wait-for:ProcessingView", "wait-for-text:statusBadge=Completed"}) steps.push_back(step);
  const testsupport::PluginHostRun run = open(steps);
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, ::testing::Not(HasSubstr("FAILED"))) << run.output;
  EXPECT_TRUE(stemsImported()) << "the import ran after the sign-up\n" << helperLog();
  const auto metadata = backend_->userMetadata("ada@orvin.test");
  ASSERT_TRUE(metadata);
  EXPECT_EQ(metadata->value("first_name", ""), "Ada");
  EXPECT_EQ(metadata->value("last_name", ""), "Lovelace");
  EXPECT_EQ(metadata->value("wants_offers", false), true) << "the ticked offers reach the back-end";
  EXPECT_EQ(backend_->liveSessions("ada@orvin.test"), 1u);

  // A helper started anew still holds the account; Log Out ends its session at the back-end, and
  // the panel asks for a sign-in again.
  testsupport::StopProgramsRunningFrom(base_ / "data");
  const testsupport::PluginHostRun again =
      open({"wait:3000", "click:settingsButton", "wait:1000", "click:sidebarRow_account",
            "wait-for-text:accountEmail=ada@orvin.test", "click:logOutButton", "wait-for:PanelSignInView",
            "wait-for:leaveButton", "wait:500"});
  EXPECT_EQ(again.exitCode, 0) << again.output << again.errors;
  EXPECT_THAT(again.output, ::testing::Not(HasSubstr("FAILED"))) << again.output;
  EXPECT_EQ(backend_->requestCount("/auth/v1/logout"), 1u);
  EXPECT_EQ(backend_->liveSessions("ada@orvin.test"), 0u);
}

TEST_F(PanelAccountProcessTest, AWrongPasswordAndAShortOneShowTheSentencesTheUserActsOn) {
  startServices();
  backend_->addUser("grace@orvin.test", "the right one");
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  std::vector<std::string> steps = importUntilTheGate(
      {"click:switchScreen", "wait-for-still:emailField", "click:emailField", "type:grace@orvin.test",
       "click:passwordField", "type:not the one", "click:signInPrimary",
       "wait-for-text:signInError=Incorrect email or password. Please try again.", "click:switchScreen",
       "wait-for-still:emailField"});
  for (const std::string& step : signUp("new@orvin.test", "seven77", false)) steps.push_back(step);
  steps.push_back("wait-for-text:signInError=Password should be at least 8 characters.");
  const testsupport::PluginHostRun run = open(steps);
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, ::testing::Not(HasSubstr("FAILED"))) << run.output;
  EXPECT_EQ(backend_->liveSessions("grace@orvin.test"), 0u);
  EXPECT_FALSE(backend_->userMetadata("new@orvin.test")) << "no user was made";
  EXPECT_THAT(sessionTrackNames(), ::testing::Not(::testing::Contains("Kick"))) << "the import still waits";
}

// The browser sign-in: the page the panel opens goes to a fake `xdg-open` first on plugin-host's
// PATH, and the test follows it, as the browser would, through the web application's sign-in page
// to the helper's loopback listener.
TEST_F(PanelAccountProcessTest, AnImportRunsOnceTheBrowserSignInCameBackToTheHelper) {
  startServices(standin::WebAppStandIn::LoginUser{"lin@orvin.test", "browser secret"});
  backend_->addUser("lin@orvin.test", "browser secret");
  backend_->setUtilsRows({nlohmann::json{
      {"dynamic_components",
       {{"login_button", {{"url", webApp_->url() + standin::WebAppStandIn::kLoginPath}, {"is_active", true}}}}}}});
  const fs::path opened = base_ / "opened.txt";
  fs::create_directories(base_ / "bin");
  const fs::path opener = base_ / "bin" / "xdg-open";
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " << testsupport::ShellQuoted(opened.string()) << "\n";
  fs::permissions(opener, fs::perms::owner_all);
  const char* path = ::getenv("PATH");
  setVariable("PATH", (base_ / "bin").string() + ":" + (path ? path : "/usr/bin:/bin"));
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());

  std::atomic<bool> stop = false;
  std::string followed;
  int finalStatus = 0;
  std::thread browser([&] {
    while (!stop) {
      std::ifstream file(opened);
      std::string address;
      if (file && std::getline(file, address) && !address.empty()) {
        followed = address;
        platform::CurlHttpClient http(platform::CurlHttpClient::Options{.followRedirects = true});
        platform::HttpRequest request;
        request.url = address;
        request.timeout = 10s;
        try {
          finalStatus = http.send(request).status;
        } catch (const std::exception&) {
          finalStatus = -1;
        }
        return;
      }
      std::this_thread::sleep_for(50ms);
    }
  });
  const testsupport::PluginHostRun run = open(importUntilTheGate(
      {"click:googleButton", "wait-for:ProcessingView", "wait-for-text:statusBadge=Completed"}));
  stop = true;
  browser.join();
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, ::testing::Not(HasSubstr("FAILED"))) << run.output;
  EXPECT_THAT(followed, ::testing::StartsWith(webApp_->url() + "/login?")) << "only the sign-in page was opened";
  EXPECT_EQ(finalStatus, 200) << "the helper's listener answered the browser";
  EXPECT_EQ(backend_->liveSessions("lin@orvin.test"), 1u) << "the page's session, renewed by the helper";
  EXPECT_TRUE(stemsImported()) << helperLog();
}

}  // namespace
}  // namespace orvin2::e2e
