/*
 * Turns an account request into a reply: handle() checks the settings, perform() picks the work by
 * action, and what is thrown below comes back to handle(), where sentence() makes it the reply's
 * text. Browser sign-in spans two requests: beginGoogleLogin() leaves a listener in google_, and
 * finishGoogleLogin() waits on it and trades its token for a session. A sign-out or another begin
 * cancels that listener. mutex_ guards queries_ and google_, the members that change; listeners
 * are copied or swapped out under it and then cancelled or waited on after it is released.
 * apiRow() sends its own HTTP request instead of going through SupabaseQueries.
 */
#include "Orvin2PanelDaemon/CoreNetworking/PanelAccountService.h"

#include <cstdlib>
#include <utility>

#include "Orvin2PanelDaemon/CoreNetworking/AccountServiceError.h"
#include "Orvin2PanelDaemon/CoreNetworking/BackendAuthError.h"
#include "Orvin2PanelDaemon/CoreNetworking/LoopbackSignInError.h"
#include "Orvin2PanelDaemon/CoreNetworking/PanelSharedSessionStorage.h"
#include "Orvin2PanelDaemon/CoreServices/Analytics/AnalyticsEvent.h"
#include "Orvin2PanelDaemon/CoreServices/Analytics/DaemonAnalytics.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Coding/RawValueEnumeration.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Http/HttpError.h"
#include "Platform/Http/HttpRequest.h"
#include "VardaAnalyticsKit/Analytics.h"

namespace orvin2 {

namespace {

using Json = nlohmann::json;
using Action = PanelAccountRequest::Action;
using Analytics = varda::analytics::Analytics;

// The field's text when present and not empty; otherwise the action cannot go on.
const std::string& require(const std::optional<std::string>& value, std::string_view field) {
  if (!value || value->empty()) throw AccountServiceError::missing(field);
  // The reference points into the request itself, so it is good only while the caller of handle()
  // keeps that request alive.
  return *value;
}

// A variable that is set but empty counts as missing. The key is copied into a string first
// because getenv needs a terminating zero, which a string_view does not promise.
bool environmentHolds(std::string_view key) {
  const char* value = std::getenv(std::string(key).c_str());
  return value != nullptr && *value != '\0';
}

bool bundledHolds(const BundledSecrets& bundled, std::string_view key) {
  const auto value = bundled.find(key);
  return value && !value->empty();
}

// Percent-encodes everything but the unreserved characters, for a query item's value.
std::string queryEncoded(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : text) {
    // A plain char may be signed, so a byte such as 0xC3 could be negative; the cast keeps the
    // shifts and table look-ups below within 0 to 15.
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      encoded += c;
    } else {
      encoded += '%';
      // High four bits first, then the low four: "/" is 0x2F, so it becomes "%2F". Text in UTF-8
      // is encoded byte by byte, so "é" (0xC3 0xA9) becomes "%C3%A9".
      encoded += kDigits[byte >> 4];
      encoded += kDigits[byte & 0x0F];
    }
  }
  return encoded;
}

}  // namespace

PanelAccountService::PanelAccountService(Options options, const AppConfig& config, platform::HttpClient& http,
                                         platform::Sleeper& sleeper)
    : options_(std::move(options)), config_(config), http_(http), sleeper_(sleeper) {}

PanelAccountService::~PanelAccountService() = default;

bool PanelAccountService::backendSettingsPresent(const BundledSecrets& bundled) {
  // Each source must supply the whole pair, so an address from one place is never matched with a
  // key from the other.
  if (environmentHolds(AppConfig::kSupabaseUrl) && environmentHolds(AppConfig::kSupabaseAnonKey)) return true;
  return bundledHolds(bundled, AppConfig::kSupabaseUrl) && bundledHolds(bundled, AppConfig::kSupabaseAnonKey);
}

bool PanelAccountService::backendSettingsPresent() {
  // The answer is fixed for the life of the process: a variable or a secrets file changed later is
  // not noticed.
  static const bool present = [] {
    const auto file = AppConfig::bundledSecretsFile();
    return backendSettingsPresent(file ? BundledSecrets::load(*file) : BundledSecrets());
  }();
  return present;
}

std::string_view PanelAccountService::displayName(PanelProduct product) {
  switch (product) {
    case PanelProduct::orvin: return "Orvin";
    case PanelProduct::marlo: return "Marlo";
  }
  // Reached only by a value outside the cases above, for instance a number cast to the
  // enumeration.
  return "Orvin";
}

// Splits off the fragment, appends the two items to the query and puts the fragment back, since
// text after "#" is not sent to a server. With page "login?a=1#top", port 8080 and state "s/1",
// the result is "login?a=1&loopback=8080&loopback_state=s%2F1#top".
std::string PanelAccountService::signInAddress(std::string_view page, std::uint16_t port, std::string_view state) {
  const std::size_t hash = page.find('#');
  // Without a "#", hash is npos and substr takes the whole page.
  std::string address(page.substr(0, hash));
  const std::string_view fragment = hash == std::string_view::npos ? std::string_view() : page.substr(hash);
  // No query yet: "?" opens one. Otherwise "&" separates the new items, unless the page already
  // ends in "?" or "&". back() has a character to read there, because a "?" was found.
  if (address.find('?') == std::string::npos) address += '?';
  else if (address.back() != '?' && address.back() != '&') address += '&';
  address += "loopback=" + std::to_string(port) + "&loopback_state=" + queryEncoded(state);
  address += fragment;
  return address;
}

PanelAccountReply PanelAccountService::handle(const PanelAccountRequest& request, std::stop_token stop) {
  // Tested before perform(), so queries() is not reached and no back-end client is built from
  // settings that are not there.
  if (!options_.backendConfigured) {
    Log::network().error(kNoSettingsLogText);
    return PanelAccountReply::failed(std::string(PanelAccountReply::kUnavailableText));
  }
  try {
    return perform(request, std::move(stop));
  } catch (const platform::CancellationError&) {
    // Has to be caught ahead of the catch-all below, which would turn a cancelled request into an
    // ordinary failure reply.
    throw;
  } catch (...) {
    return PanelAccountReply::failed(sentence(std::current_exception()));
  }
}

// Rethrows the stored exception so that the catch clauses can sort it by type. `error` must not be
// null; handle() calls this inside a catch block, where current_exception() has something to give.
// Types not named here, such as a JSON or system error, yield the general sentence, so their
// technical text does not reach the panel.
std::string PanelAccountService::sentence(std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const BackendAuthError& failure) {
    return failure.sentence();
  } catch (const AccountServiceError& failure) {
    return failure.what();
  } catch (const LoopbackSignInError& failure) {
    return failure.what();
  } catch (...) {
    return std::string(kSomethingWentWrongText);
  }
}

SupabaseQueries& PanelAccountService::queries() {
  // The lock covers both the test and the construction, so two first requests cannot build two
  // clients. The reference may be used after unlocking because queries_ is never replaced once
  // set. If construction throws, queries_ stays empty and the next request tries again.
  const std::lock_guard lock(mutex_);
  if (!queries_) {
    queries_ = std::make_unique<SupabaseQueries>(
        config_, http_, sleeper_,
        options_.sessionDirectory.empty() ? PanelSharedSessionStorage::defaultDirectory() : options_.sessionDirectory);
  }
  return *queries_;
}

PanelAccountReply PanelAccountService::accountReply(const BackendUserSession& session) {
  PanelAccountReply reply;
  reply.account = PanelAccount{session.userId, session.email};
  return reply;
}

void PanelAccountService::identify(const BackendUserSession& session) {
  Analytics::identify(session.userId, session.email);
}

void PanelAccountService::captureSignUpCompleted() {
  DaemonAnalytics::capture(AnalyticsEvent{AnalyticsEvent::SignupCompleted{AnalyticsEvent::SignupMethod::email}});
}

// Runs the action and lets exceptions pass to handle(). The client is fetched before the switch,
// so a failure to build it fails whichever action was asked for. Fields are checked with require()
// before the back-end is called, so an incomplete request costs no network traffic.
PanelAccountReply PanelAccountService::perform(const PanelAccountRequest& request, std::stop_token stop) {
  SupabaseQueries& backend = queries();
  switch (request.action) {
    case Action::currentAccount: {
      const auto session = backend.currentSession(stop);
      // Nobody signed in is a normal answer, not a failure: the reply has neither an account nor a
      // failure text.
      if (!session) return {};
      identify(*session);
      return accountReply(*session);
    }
    case Action::signIn: {
      const std::string& email = require(request.email, "email");
      const std::string& password = require(request.password, "password");
      const BackendUserSession session = backend.signIn(email, password, stop);
      identify(session);
      return accountReply(session);
    }
    case Action::signUp: {
      const std::string& email = require(request.email, "email");
      const std::string& password = require(request.password, "password");
      const auto session = backend.signUp(email, password, request.firstName.value_or(std::string()),
                                          request.lastName.value_or(std::string()),
                                          request.wantsOffers.value_or(false), stop);
      PanelAccountReply reply;
      // No session means the back-end wants the e-mailed code first. The sign-up is not counted as
      // completed here; verifySignUpCode does that once the code is accepted.
      if (!session) {
        reply.needsCode = true;
        return reply;
      }
      captureSignUpCompleted();
      identify(*session);
      reply = accountReply(*session);
      // Set after accountReply(), which returns a fresh reply and would overwrite an earlier
      // value.
      reply.needsCode = false;
      return reply;
    }
    case Action::verifySignUpCode: {
      const std::string& email = require(request.email, "email");
      const std::string& code = require(request.code, "code");
      const BackendUserSession session = backend.verifySignUpCode(email, code, stop);
      identify(session);
      captureSignUpCompleted();
      return accountReply(session);
    }
    case Action::resendSignUpCode:
      backend.resendSignUpCode(require(request.email, "email"), stop);
      return {};
    case Action::signOut:
      return signOut(stop);
    case Action::beginGoogleLogin: {
      PanelAccountReply reply;
      reply.page = beginGoogleLogin(stop);
      return reply;
    }
    case Action::finishGoogleLogin:
      return finishGoogleLogin(stop);
    case Action::onboardingSkip: {
      PanelAccountReply reply;
      const auto content = apiRow(kOnboardingSkipRow, stop);
      if (content) {
        const auto active = content->find("active");
        // The field is set only from a real JSON boolean. A missing row, a missing "active" or a
        // value such as "true" in quotes leaves it as the reply was constructed.
        if (active != content->end() && active->is_boolean()) reply.onboardingSkip = active->get<bool>();
      }
      return reply;
    }
  }
  // Reached when the action matches none of the cases above.
  return PanelAccountReply::failed(std::string(kSomethingWentWrongText));
}

PanelAccountReply PanelAccountService::signOut(std::stop_token stop) {
  std::shared_ptr<LoopbackSignInListener> pending;
  {
    const std::lock_guard lock(mutex_);
    pending = google_;  // kept: a later "finishGoogleLogin" answers that it was cancelled
  }
  // Cancelled outside the lock, and before the back-end call, so a waiting finishGoogleLogin() is
  // told even if that call then fails.
  if (pending) pending->cancel();
  queries().signOut(stop);
  // Skipped when the sign-out above throws, so analytics keeps the current identity after a failed
  // sign-out.
  Analytics::reset();
  return {};
}

std::string PanelAccountService::beginGoogleLogin(std::stop_token stop) {
  std::shared_ptr<LoopbackSignInListener> previous;
  {
    const std::lock_guard lock(mutex_);
    // google_ is emptied before the slow fetch below. A finishGoogleLogin() that arrives in
    // between finds no listener and answers that the sign-in was cancelled, instead of waiting on
    // the old one.
    previous = std::exchange(google_, nullptr);
  }
  if (previous) previous->cancel();
  previous.reset();

  const auto button = queries().fetchGoogleLoginButton(stop);
  if (!button || !button->isActive) throw AccountServiceError(AccountServiceError::Kind::googleUnavailable);

  auto listener = std::make_shared<LoopbackSignInListener>(std::string(displayName(options_.product)), sleeper_);
  // The listener must be started before the page address is built, because the address carries the
  // port that start() returns.
  const std::uint16_t port = listener->start();
  std::string page = signInAddress(button->url, port, listener->state());
  if (SupabaseQueries::usableAddress(page) == SupabaseQueries::kUnusableAddress) {
    // The listener is already running but not yet in google_, so no other method could cancel it
    // later.
    listener->cancel();
    throw AccountServiceError(AccountServiceError::Kind::googleUnavailable);
  }
  {
    const std::lock_guard lock(mutex_);
    // Published before the page is opened, so a finishGoogleLogin() prompted by that page finds
    // the listener.
    previous = std::exchange(google_, listener);  // a begin that ran alongside this one loses
  }
  if (previous) previous->cancel();
  if (options_.openPage) options_.openPage(page);
  return page;
}

PanelAccountReply PanelAccountService::finishGoogleLogin(std::stop_token stop) {
  std::shared_ptr<LoopbackSignInListener> listener;
  {
    const std::lock_guard lock(mutex_);
    // The copied pointer keeps the listener alive through the wait, even if another thread swaps
    // it out of google_.
    listener = google_;
  }
  if (!listener) throw LoopbackSignInError(LoopbackSignInError::Failure::cancelled);
  const std::string refreshToken = listener->wait(options_.googleWait, stop);
  {
    const std::lock_guard lock(mutex_);
    // Clears google_ only if it still holds the listener waited on; a sign-in begun in the
    // meantime keeps its own. The clearing comes before the token is exchanged, so if that
    // exchange fails, the browser sign-in has to be begun again.
    if (google_ == listener) google_.reset();
  }
  const BackendUserSession session = queries().completeWebLogin(refreshToken, stop);
  identify(session);
  return accountReply(session);
}

// Reads one row with the anonymous key alone, so it works with nobody signed in. A missing row or
// a "content" that is not an object gives nothing, while an answer of the wrong status or shape
// throws.
std::optional<Json> PanelAccountService::apiRow(std::string_view name, std::stop_token stop) {
  const std::string base = SupabaseQueries::usableAddress(config_.require(AppConfig::kSupabaseUrl));
  if (base == SupabaseQueries::kUnusableAddress) throw AccountServiceError(AccountServiceError::Kind::offline);
  const std::string key = config_.require(AppConfig::kSupabaseAnonKey);

  platform::HttpRequest request;
  request.url = base;
  while (!request.url.empty() && request.url.back() == '/') request.url.pop_back();
  // "eq." is the PostgREST equality filter. For kOnboardingSkipRow the query is
  // "name=eq.panel_onboarding_skip&select=content"; dots and underscores pass through
  // queryEncoded() unchanged.
  request.url += "/rest/v1/api?name=" + queryEncoded("eq." + std::string(name)) + "&select=content";
  // Accept-Profile selects the database schema in PostgREST, so the product's raw value decides
  // whose "api" table is read.
  request.headers = {{"apikey", key},
                     {"Authorization", "Bearer " + key},
                     {"Accept-Profile", std::string(platform::rawValue(options_.product))}};
  request.timeout = kRowReadTimeout;

  platform::HttpResponse response;
  try {
    response = http_.send(request, std::move(stop));
  } catch (const platform::HttpError&) {
    throw AccountServiceError(AccountServiceError::Kind::offline);
  }
  // Malformed text gives a discarded value instead of an exception. That value is not an array, so
  // it ends in the server error below.
  const Json rows = Json::parse(response.body, nullptr, /*allow_exceptions=*/false);
  const bool arrayOfObjects =
      rows.is_array() && std::all_of(rows.begin(), rows.end(), [](const Json& row) { return row.is_object(); });
  // A 200 answer with an unexpected body also lands here, so the log line can show HTTP 200.
  if (response.status != 200 || !arrayOfObjects) {
    Log::network().error("[Account] api '{}' answered HTTP {}", name, response.status);
    throw AccountServiceError(AccountServiceError::Kind::server);
  }
  // An empty array passes the check above, since all_of holds for no elements; it means the row
  // does not exist.
  if (rows.empty()) return std::nullopt;
  const auto content = rows.front().find("content");
  if (content == rows.front().end() || !content->is_object()) return std::nullopt;
  return *content;
}

}  // namespace orvin2
