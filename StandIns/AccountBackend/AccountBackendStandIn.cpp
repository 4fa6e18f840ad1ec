#include "StandIns/AccountBackend/AccountBackendStandIn.h"

#include <httplib.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <utility>

#include "Platform/Uuid/Uuid.h"

namespace standin {

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

std::string lowerCaseUuid() {
  std::string text = platform::Uuid::random().text();
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return text;
}

std::string randomToken(std::string_view prefix) {
  std::string token(prefix);
  const std::string uuid = platform::Uuid::random().text() + platform::Uuid::random().text();
  for (const char c : uuid) {
    if (c != '-') token += c;
  }
  return token;
}

void answer(httplib::Response& response, int status, const Json& body) {
  response.status = status;
  response.set_content(body.dump(), "application/json");
}

void refuse(httplib::Response& response, int status, const std::string& errorCode, const std::string& message) {
  answer(response, status, Json{{"code", status}, {"error_code", errorCode}, {"msg", message}});
}

// The request's JSON object body, or nothing (and a 400 answer) when it is not one.
std::optional<Json> objectBody(const httplib::Request& request, httplib::Response& response) {
  Json body = Json::parse(request.body, nullptr, /*allow_exceptions=*/false);
  if (body.is_discarded() || !body.is_object()) {
    refuse(response, 400, "bad_json", "Could not parse request body as JSON");
    return std::nullopt;
  }
  return body;
}

std::string text(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string bearer(const httplib::Request& request) {
  const std::string header = request.get_header_value("Authorization");
  constexpr std::string_view kPrefix = "Bearer ";
  return header.rfind(kPrefix, 0) == 0 ? header.substr(kPrefix.size()) : std::string();
}

}  // namespace

struct AccountBackendStandIn::User {
  std::string id;
  std::string email;
  std::string password;
  Json metadata = Json::object();
  bool confirmed = false;
  std::optional<std::string> code;

  Json record() const {
    Json json = {{"id", id},
                 {"aud", "authenticated"},
                 {"role", "authenticated"},
                 {"email", email},
                 {"user_metadata", metadata},
                 {"app_metadata", {{"provider", "email"}}}};
    if (confirmed) json["email_confirmed_at"] = "2026-01-01T00:00:00Z";
    return json;
  }
};

struct AccountBackendStandIn::Grant {
  std::string email;
  Clock::time_point expiresAt;
};

struct AccountBackendStandIn::Failure {
  int status;
  std::string errorCode;
};

AccountBackendStandIn::AccountBackendStandIn() : AccountBackendStandIn(Options{}) {}

AccountBackendStandIn::AccountBackendStandIn(Options options)
    : anonKey_(options.anonKey), options_(std::move(options)), lifetime_(options_.accessTokenLifetime) {}

AccountBackendStandIn::~AccountBackendStandIn() { stop(); }

void AccountBackendStandIn::route(const std::string& method, const std::string& path, Handler handler) {
  auto wrapped = [this, path, handler](const httplib::Request& request, httplib::Response& response) {
    if (!admit(request, response)) return;
    (this->*handler)(request, response);
  };
  if (method == "GET") server_->Get(path, wrapped);
  else server_->Post(path, wrapped);
}

std::uint16_t AccountBackendStandIn::start(std::uint16_t port) {
  if (server_) throw std::runtime_error("the account back-end stand-in is already running");
  server_ = std::make_unique<httplib::Server>();
  route("POST", "/auth/v1/token", &AccountBackendStandIn::token);
  route("POST", "/auth/v1/signup", &AccountBackendStandIn::signUp);
  route("POST", "/auth/v1/verify", &AccountBackendStandIn::verify);
  route("POST", "/auth/v1/resend", &AccountBackendStandIn::resend);
  route("POST", "/auth/v1/logout", &AccountBackendStandIn::logout);
  route("GET", "/auth/v1/user", &AccountBackendStandIn::user);
  route("GET", "/rest/v1/utils", &AccountBackendStandIn::utils);
  route("GET", "/rest/v1/api", &AccountBackendStandIn::api);

  const int bound = port == 0 ? server_->bind_to_any_port("127.0.0.1")
                              : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) {
    server_.reset();
    throw std::runtime_error("the account back-end stand-in cannot listen on 127.0.0.1");
  }
  port_ = static_cast<std::uint16_t>(bound);
  thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
  // stop() only reaches a server that has begun listening.
  while (!server_->is_running()) std::this_thread::yield();
  return port_;
}

void AccountBackendStandIn::stop() {
  if (!server_) return;
  server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

std::uint16_t AccountBackendStandIn::port() const { return port_; }

std::string AccountBackendStandIn::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

bool AccountBackendStandIn::admit(const httplib::Request& request, httplib::Response& response) {
  const std::lock_guard lock(mutex_);
  ++requestCounts_[request.path];
  if (request.get_header_value("apikey") != anonKey_) {
    answer(response, 401, Json{{"message", "Invalid API key"}});
    return false;
  }
  auto& pending = failures_[request.path];
  if (!pending.empty()) {
    const Failure failure = pending.front();
    pending.erase(pending.begin());
    refuse(response, failure.status, failure.errorCode, "injected failure");
    return false;
  }
  return true;
}

std::string AccountBackendStandIn::addUser(const std::string& email, const std::string& password,
                                           const Json& metadata, bool confirmed) {
  const std::lock_guard lock(mutex_);
  auto user = std::make_unique<User>();
  user->id = lowerCaseUuid();
  user->email = email;
  user->password = password;
  user->metadata = metadata.is_object() ? metadata : Json::object();
  user->confirmed = confirmed;
  const std::string id = user->id;
  users_[email] = std::move(user);
  return id;
}

std::optional<std::string> AccountBackendStandIn::code(const std::string& email) const {
  const std::lock_guard lock(mutex_);
  const auto found = users_.find(email);
  return found == users_.end() ? std::nullopt : found->second->code;
}

std::optional<Json> AccountBackendStandIn::userMetadata(const std::string& email) const {
  const std::lock_guard lock(mutex_);
  const auto found = users_.find(email);
  if (found == users_.end()) return std::nullopt;
  return found->second->metadata;
}

std::size_t AccountBackendStandIn::liveSessions(const std::string& email) const {
  const std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count_if(refreshTokens_.begin(), refreshTokens_.end(),
                                                 [&](const auto& entry) { return entry.second == email; }));
}

void AccountBackendStandIn::setAccessTokenLifetime(std::chrono::seconds lifetime) {
  const std::lock_guard lock(mutex_);
  lifetime_ = lifetime;
}

void AccountBackendStandIn::setUtilsRows(std::vector<Json> rows) {
  const std::lock_guard lock(mutex_);
  utilsRows_ = std::move(rows);
}

void AccountBackendStandIn::setApiRows(const std::string& schema, std::vector<Json> rows) {
  const std::lock_guard lock(mutex_);
  apiRows_[schema] = std::move(rows);
}

void AccountBackendStandIn::failNext(const std::string& path, int status, const std::string& errorCode) {
  const std::lock_guard lock(mutex_);
  failures_[path].push_back(Failure{status, errorCode});
}

std::size_t AccountBackendStandIn::requestCount(const std::string& path) const {
  const std::lock_guard lock(mutex_);
  const auto found = requestCounts_.find(path);
  return found == requestCounts_.end() ? 0 : found->second;
}

AccountBackendStandIn::User* AccountBackendStandIn::userByEmailLocked(const std::string& email) {
  const auto found = users_.find(email);
  return found == users_.end() ? nullptr : found->second.get();
}

Json AccountBackendStandIn::sessionFor(const User& user) {
  const std::string access = randomToken("at-");
  const std::string refresh = randomToken("rt-");
  accessTokens_[access] = Grant{user.email, Clock::now() + lifetime_};
  refreshTokens_[refresh] = user.email;
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return Json{{"access_token", access},
              {"token_type", "bearer"},
              {"expires_in", lifetime_.count()},
              {"expires_at", (now + lifetime_).count()},
              {"refresh_token", refresh},
              {"user", user.record()}};
}

std::string AccountBackendStandIn::newCodeLocked(User& user) {
  static thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<int> digit(0, 9);
  std::string code;
  for (int i = 0; i < 6; ++i) code += static_cast<char>('0' + digit(generator));
  user.code = code;
  return code;
}

const AccountBackendStandIn::User* AccountBackendStandIn::userByAccessTokenLocked(const httplib::Request& request,
                                                                                  httplib::Response& response) {
  const auto grant = accessTokens_.find(bearer(request));
  if (grant == accessTokens_.end()) {
    refuse(response, 401, "no_authorization", "This endpoint requires a valid Bearer token");
    return nullptr;
  }
  if (Clock::now() >= grant->second.expiresAt) {
    refuse(response, 403, "bad_jwt", "invalid JWT: token is expired");
    return nullptr;
  }
  const User* user = userByEmailLocked(grant->second.email);
  if (user == nullptr) refuse(response, 403, "user_not_found", "User from sub claim in JWT does not exist");
  return user;
}

void AccountBackendStandIn::token(const httplib::Request& request, httplib::Response& response) {
  const auto body = objectBody(request, response);
  if (!body) return;
  const std::string grantType = request.get_param_value("grant_type");
  const std::lock_guard lock(mutex_);
  if (grantType == "password") {
    User* user = userByEmailLocked(text(*body, "email"));
    if (user == nullptr || user->password != text(*body, "password")) {
      refuse(response, 400, "invalid_credentials", "Invalid login credentials");
    } else if (!user->confirmed) {
      refuse(response, 400, "email_not_confirmed", "Email not confirmed");
    } else {
      answer(response, 200, sessionFor(*user));
    }
    return;
  }
  if (grantType == "refresh_token") {
    const auto found = refreshTokens_.find(text(*body, "refresh_token"));
    if (found == refreshTokens_.end()) {
      refuse(response, 400, "refresh_token_not_found", "Invalid Refresh Token: Refresh Token Not Found");
      return;
    }
    const std::string email = found->second;
    refreshTokens_.erase(found);  // each refresh token is good for one exchange
    const User* user = userByEmailLocked(email);
    if (user == nullptr) {
      refuse(response, 400, "user_not_found", "User not found");
      return;
    }
    answer(response, 200, sessionFor(*user));
    return;
  }
  refuse(response, 400, "validation_failed", "Unsupported grant type");
}

void AccountBackendStandIn::signUp(const httplib::Request& request, httplib::Response& response) {
  const auto body = objectBody(request, response);
  if (!body) return;
  const std::string email = text(*body, "email");
  const std::string password = text(*body, "password");
  if (email.empty() || password.empty()) {
    refuse(response, 422, "validation_failed", "Signup requires a valid password");
    return;
  }
  if (password.size() < options_.minimumPasswordLength) {
    answer(response, 422,
           Json{{"code", 422},
                {"error_code", "weak_password"},
                {"msg", "Password should be at least " + std::to_string(options_.minimumPasswordLength) + " characters."},
                {"weak_password", {{"reasons", {"length"}}}}});
    return;
  }
  std::string code;
  Json reply;
  {
    const std::lock_guard lock(mutex_);
    if (const User* existing = userByEmailLocked(email); existing != nullptr && existing->confirmed) {
      refuse(response, 422, "user_already_exists", "User already registered");
      return;
    }
    auto user = std::make_unique<User>();
    user->id = lowerCaseUuid();
    user->email = email;
    user->password = password;
    if (const auto data = body->find("data"); data != body->end() && data->is_object()) user->metadata = *data;
    user->confirmed = !options_.confirmEmail;
    User& added = *(users_[email] = std::move(user));
    if (options_.confirmEmail) {
      code = newCodeLocked(added);
      reply = added.record();
    } else {
      reply = sessionFor(added);
    }
  }
  if (!code.empty() && options_.onCode) options_.onCode(email, code);
  answer(response, 200, reply);
}

void AccountBackendStandIn::verify(const httplib::Request& request, httplib::Response& response) {
  const auto body = objectBody(request, response);
  if (!body) return;
  const std::lock_guard lock(mutex_);
  User* user = userByEmailLocked(text(*body, "email"));
  const std::string code = text(*body, "token");
  if (text(*body, "type") != "signup" || user == nullptr || !user->code || code.empty() || *user->code != code) {
    refuse(response, 403, "otp_expired", "Token has expired or is invalid");
    return;
  }
  user->code.reset();
  user->confirmed = true;
  answer(response, 200, sessionFor(*user));
}

void AccountBackendStandIn::resend(const httplib::Request& request, httplib::Response& response) {
  const auto body = objectBody(request, response);
  if (!body) return;
  const std::string email = text(*body, "email");
  std::string code;
  {
    const std::lock_guard lock(mutex_);
    User* user = userByEmailLocked(email);
    if (user != nullptr && !user->confirmed) code = newCodeLocked(*user);
  }
  if (!code.empty() && options_.onCode) options_.onCode(email, code);
  answer(response, 200, Json::object());
}

void AccountBackendStandIn::logout(const httplib::Request& request, httplib::Response& response) {
  const std::lock_guard lock(mutex_);
  const User* user = userByAccessTokenLocked(request, response);
  if (user == nullptr) return;
  const std::string email = user->email;
  // Global scope: every session of the user ends.
  std::erase_if(refreshTokens_, [&](const auto& entry) { return entry.second == email; });
  std::erase_if(accessTokens_, [&](const auto& entry) { return entry.second.email == email; });
  response.status = 204;
}

void AccountBackendStandIn::user(const httplib::Request& request, httplib::Response& response) {
  const std::lock_guard lock(mutex_);
  if (const User* found = userByAccessTokenLocked(request, response)) answer(response, 200, found->record());
}

void AccountBackendStandIn::utils(const httplib::Request& request, httplib::Response& response) {
  const std::lock_guard lock(mutex_);
  const std::string column = request.get_param_value("select");
  Json rows = Json::array();
  for (const Json& row : utilsRows_) {
    Json projected = Json::object();
    if (row.contains(column)) projected[column] = row[column];
    rows.push_back(projected);
  }
  if (request.get_header_value("Accept") == "application/vnd.pgrst.object+json") {
    if (rows.size() != 1) {
      answer(response, 406,
             Json{{"code", "PGRST116"}, {"message", "JSON object requested, multiple (or no) rows returned"}});
      return;
    }
    answer(response, 200, rows.front());
    return;
  }
  answer(response, 200, rows);
}

void AccountBackendStandIn::api(const httplib::Request& request, httplib::Response& response) {
  const std::lock_guard lock(mutex_);
  std::string schema = request.get_header_value("Accept-Profile");
  if (schema.empty()) schema = "public";
  const std::string filter = request.get_param_value("name");
  constexpr std::string_view kEquals = "eq.";
  const std::string name = filter.rfind(kEquals, 0) == 0 ? filter.substr(kEquals.size()) : std::string();
  Json rows = Json::array();
  for (const Json& row : apiRows_[schema]) {
    if (row.value("name", std::string()) != name) continue;
    Json projected = Json::object();
    if (row.contains("content")) projected["content"] = row["content"];
    rows.push_back(projected);
  }
  answer(response, 200, rows);
}

}  // namespace standin
