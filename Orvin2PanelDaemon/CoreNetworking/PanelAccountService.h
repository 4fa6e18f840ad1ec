// PanelAccountService: the helper's answer to the panel's account command: e-mail sign-in,
// sign-up with an e-mailed code, browser ("Google") sign-in through a loopback listener,
// sign-out, the signed-in account, and the remote onboarding-skip flag.
//
// The composition root builds one for the life of the helper and the command router calls
// handle() for every decoded account request. Every back-end call goes through one SupabaseQueries
// (made at the first request that gets past the settings check), which keeps the session on disk;
// the service keeps no session of its own, only the listener of the browser sign-in begun last.
//
// handle() never fails at the level of the panel protocol: whatever goes wrong comes back as one
// user-facing sentence in the reply's failure field, with every other field absent. Without
// back-end settings every action answers PanelAccountReply::kUnavailableText.
//
// Analytics follows the account through the Analytics facade: identify at every sign-in, code
// check, browser sign-in, sign-up that returns a session and current-account that finds one;
// "signup_completed" for a completed sign-up; reset after a successful sign-out.
//
// Thread safety: handle() may be called from several threads at once; requests are not serialised
// (a sign-out or a new browser sign-in while "finishGoogleLogin" waits cancels that wait, which
// answers "Google sign-in was cancelled."). The service's own state is behind one mutex that is
// never held across a request or a wait.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Orvin2PanelDaemon/CoreConfig/AppConfig.h"
#include "Orvin2PanelDaemon/CoreConfig/BundledSecrets.h"
#include "Orvin2PanelDaemon/CoreNetworking/BackendUserSession.h"
#include "Orvin2PanelDaemon/CoreNetworking/LoopbackSignInListener.h"
#include "Orvin2PanelDaemon/CoreNetworking/SupabaseQueries.h"
#include "Orvin2Shared/PanelWire/PanelAccountReply.h"
#include "Orvin2Shared/PanelWire/PanelAccountRequest.h"
#include "Orvin2Shared/PanelWire/PanelProduct.h"
#include "Platform/Concurrency/Sleeper.h"
#include "Platform/Http/HttpClient.h"

namespace orvin2 {

class PanelAccountService {
 public:
  // Logged (category "network") for every request while the helper has no back-end settings.
  static constexpr std::string_view kNoSettingsLogText = "[Account] no Supabase secrets in this build";
  // For a failure without a user-facing sentence of its own.
  static constexpr std::string_view kSomethingWentWrongText = "Something went wrong. Please try again.";
  static constexpr std::string_view kOnboardingSkipRow = "panel_onboarding_skip";
  static constexpr std::chrono::seconds kRowReadTimeout{15};

  struct Options {
    PanelProduct product = PanelProduct::orvin;
    // Whether the back-end settings are there (see backendSettingsPresent); without them the
    // service answers nothing else.
    bool backendConfigured = false;
    // Where the session is kept; empty: PanelSharedSessionStorage::defaultDirectory().
    std::filesystem::path sessionDirectory;
    // Called with the browser sign-in page after "beginGoogleLogin" has made it, for owners that
    // want the helper to open it (SystemBrowser); empty: only the reply carries it, for the panel
    // to open.
    std::function<void(const std::string&)> openPage;
    // How long "finishGoogleLogin" waits for the browser, on the sleeper's clock.
    std::chrono::seconds googleWait{300};
  };

  // `config`, `http` and `sleeper` must outlive the service. `sleeper` measures the browser
  // sign-in's time-out and, through its wall clock, the session's expiry.
  PanelAccountService(Options options, const AppConfig& config, platform::HttpClient& http,
                      platform::Sleeper& sleeper);
  ~PanelAccountService();

  PanelAccountService(const PanelAccountService&) = delete;
  PanelAccountService& operator=(const PanelAccountService&) = delete;

  // Answers one account request. Never throws, except platform::CancellationError when `stop` is
  // requested during a back-end request or the browser wait (then no reply is due).
  PanelAccountReply handle(const PanelAccountRequest& request, std::stop_token stop);

  // Whether both back-end settings ("SUPABASE_URL", "SUPABASE_ANON_KEY") are non-empty in the
  // process environment, or both in `bundled`: one from each does not count.
  static bool backendSettingsPresent(const BundledSecrets& bundled);
  // The same for this process (the environment, then the helper app's Secrets.plist), worked out
  // once on first use, also under concurrent first use.
  static bool backendSettingsPresent();

  // The display name of a product ("Orvin", "Marlo"), shown on the browser sign-in's pages.
  static std::string_view displayName(PanelProduct product);

  // `page` with the query items "loopback" = port and "loopback_state" = state appended after any
  // it already has (and before a fragment).
  static std::string signInAddress(std::string_view page, std::uint16_t port, std::string_view state);

 private:
  PanelAccountReply perform(const PanelAccountRequest& request, std::stop_token stop);
  SupabaseQueries& queries();
  std::string beginGoogleLogin(std::stop_token stop);
  PanelAccountReply finishGoogleLogin(std::stop_token stop);
  PanelAccountReply signOut(std::stop_token stop);
  // The "content" object of the back-end's "api" row `name`, or nothing; throws
  // AccountServiceError offline or server.
  std::optional<nlohmann::json> apiRow(std::string_view name, std::stop_token stop);
  static std::string sentence(std::exception_ptr error);

  static PanelAccountReply accountReply(const BackendUserSession& session);
  static void identify(const BackendUserSession& session);
  static void captureSignUpCompleted();

  const Options options_;
  const AppConfig& config_;
  platform::HttpClient& http_;
  platform::Sleeper& sleeper_;

  std::mutex mutex_;
  std::unique_ptr<SupabaseQueries> queries_;               // made once, then kept
  std::shared_ptr<LoopbackSignInListener> google_;         // the browser sign-in begun last
};

}  // namespace orvin2
