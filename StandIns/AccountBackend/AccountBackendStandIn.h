// AccountBackendStandIn: a local stand-in for the hosted account back-end, speaking the parts of
// its authentication and REST interfaces that the helper's account service uses, on 127.0.0.1.
//
// Test and demonstration tooling, not a deliverable: the helper's account tests run one in-process
// and point "SUPABASE_URL" at url(); the `account-backend-standin` program serves one on a port.
// Users live in memory. Sign-ups wait for an e-mailed code (readable with code(), and reported to
// Options::onCode) unless confirmEmail is off; access tokens live for a settable time so renewal can
// be tested; passwords shorter than minimumPasswordLength are refused as weak. Every request must
// carry the public key (Options::anonKey) as "apikey".
//
// Endpoints: POST /auth/v1/token?grant_type=password|refresh_token, /auth/v1/signup,
// /auth/v1/verify, /auth/v1/resend, /auth/v1/logout; GET /auth/v1/user; GET /rest/v1/utils (one
// row as an object, 406 when there are none or several) and GET /rest/v1/api?name=eq.<name>
// (rows of the schema named by "Accept-Profile"). Error answers have the back-end's shape:
// {"code": <status>, "error_code": <code>, "msg": <text>}.
//
// Thread safety: every member may be called from any thread while the server runs.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
class Request;
class Response;
}  // namespace httplib

namespace standin {

class AccountBackendStandIn {
 public:
  struct Options {
    std::string anonKey = "standin-anon-key";
    bool confirmEmail = true;
    std::chrono::seconds accessTokenLifetime{3600};
    std::size_t minimumPasswordLength = 8;
    // Told every code the back-end "e-mails" (sign-up and resend), on a server thread.
    std::function<void(const std::string& email, const std::string& code)> onCode;
  };

  AccountBackendStandIn();
  explicit AccountBackendStandIn(Options options);
  ~AccountBackendStandIn();

  AccountBackendStandIn(const AccountBackendStandIn&) = delete;
  AccountBackendStandIn& operator=(const AccountBackendStandIn&) = delete;

  // Serves on 127.0.0.1:`port` (0: a free port) on a thread of its own and returns the port.
  // Throws std::runtime_error when the port cannot be bound or it is already running.
  std::uint16_t start(std::uint16_t port = 0);
  // Stops serving and waits for the server thread; harmless when not running.
  void stop();

  std::uint16_t port() const;
  // "http://127.0.0.1:<port>".
  std::string url() const;
  const std::string& anonKey() const { return anonKey_; }

  // Adds a user who can sign in at once (or, unconfirmed, only after a code check). Returns the
  // user's id (lower-case UUID text).
  std::string addUser(const std::string& email, const std::string& password,
                      const nlohmann::json& metadata = nlohmann::json::object(), bool confirmed = true);
  // The code last e-mailed to `email`, while it is still valid.
  std::optional<std::string> code(const std::string& email) const;
  // The user metadata the back-end holds for `email`.
  std::optional<nlohmann::json> userMetadata(const std::string& email) const;
  // How many sessions (refresh tokens) of `email`'s user are still valid.
  std::size_t liveSessions(const std::string& email) const;

  void setAccessTokenLifetime(std::chrono::seconds lifetime);
  // The rows of the "utils" table, each a JSON object such as {"dynamic_components": {...}}.
  void setUtilsRows(std::vector<nlohmann::json> rows);
  // The rows of the "api" table of `schema`, each {"name": ..., "content": ...}.
  void setApiRows(const std::string& schema, std::vector<nlohmann::json> rows);
  // The next request to `path` ("/auth/v1/token", "/rest/v1/api", ...) is answered with `status`
  // and an error body naming `errorCode`, whatever it asked.
  void failNext(const std::string& path, int status, const std::string& errorCode = "unexpected_failure");
  // How many requests `path` has received (failed ones included).
  std::size_t requestCount(const std::string& path) const;

 private:
  struct User;
  struct Grant;
  struct Failure;
  using Handler = void (AccountBackendStandIn::*)(const httplib::Request&, httplib::Response&);

  void route(const std::string& method, const std::string& path, Handler handler);
  bool admit(const httplib::Request& request, httplib::Response& response);

  void token(const httplib::Request& request, httplib::Response& response);
  void signUp(const httplib::Request& request, httplib::Response& response);
  void verify(const httplib::Request& request, httplib::Response& response);
  void resend(const httplib::Request& request, httplib::Response& response);
  void logout(const httplib::Request& request, httplib::Response& response);
  void user(const httplib::Request& request, httplib::Response& response);
  void utils(const httplib::Request& request, httplib::Response& response);
  void api(const httplib::Request& request, httplib::Response& response);

  // Needs mutex_ held.
  nlohmann::json sessionFor(const User& user);
  std::string newCodeLocked(User& user);
  User* userByEmailLocked(const std::string& email);
  const User* userByAccessTokenLocked(const httplib::Request& request, httplib::Response& response);

  const std::string anonKey_;
  const Options options_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  std::uint16_t port_ = 0;

  mutable std::mutex mutex_;
  std::chrono::seconds lifetime_;
  std::map<std::string, std::unique_ptr<User>> users_;  // by e-mail
  std::map<std::string, Grant> accessTokens_;
  std::map<std::string, std::string> refreshTokens_;  // token -> e-mail
  std::vector<nlohmann::json> utilsRows_;
  std::map<std::string, std::vector<nlohmann::json>> apiRows_;  // by schema
  std::map<std::string, std::vector<Failure>> failures_;        // by path, first first
  std::map<std::string, std::size_t> requestCounts_;
};

}  // namespace standin
