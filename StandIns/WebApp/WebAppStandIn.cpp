/*
 * Runs a local HTTP server whose routes are registered once, in the constructor, and then served
 * from a background thread. A request first passes the pre-routing handler, which records it and
 * may delay it or answer it with a forced status; otherwise it goes on to its route. Feed bodies,
 * forced statuses, the request list and the port are shared between that thread and callers, so
 * they are accessed under one mutex. The sign-in route calls a back-end over HTTP and redirects
 * the browser to a loopback port.
 */
#include "StandIns/WebApp/WebAppStandIn.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace standin {

namespace {

constexpr const char* kResetPage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Reset your password</title></head>"
    "<body><h1>Reset your password</h1><p>Enter the e-mail address of your account.</p></body></html>";

// The file below `root` that storage path `relative` names, or none when it leaves the folder or
// is no regular file.
std::optional<std::filesystem::path> StoredFile(const std::string& root, const std::string& relative) {
  namespace fs = std::filesystem;
  if (root.empty() || relative.empty()) return std::nullopt;
  const fs::path path(relative);
  // An absolute right-hand side makes `fs::path`'s `/` drop `root`: "/storage//etc/hosts" captures
  // "/etc/hosts", which would otherwise replace the folder.
  if (path.is_absolute()) return std::nullopt;
  for (const auto& part : path) {
    // Compares whole components, so "a..b" passes while "packs/../x" is refused, even though it
    // would stay below the folder.
    if (part == "..") return std::nullopt;
  }
  std::error_code error;
  const fs::path file = fs::path(root) / path;
  // The overload taking an error code returns false on a file system error instead of throwing.
  if (!fs::is_regular_file(file, error)) return std::nullopt;
  return file;
}

// `text` as a query item's value: everything but the unreserved characters percent-encoded.
std::string QueryValue(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  // Unsigned, because `std::isalnum` is undefined for negative values and `c >> 4` has to stay
  // within 0 to 15 as an index. '+' is 0x2B, so it becomes "%2B".
  for (const unsigned char c : text) {
    if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0xF];
    }
  }
  return encoded;
}

// A loopback listener's port as the sign-in page is given it: 1 to 65535 in decimal digits only.
std::optional<int> LoopbackPort(const std::string& text) {
  // Five digits reach 99999 at most, so the sum below cannot overflow an int. A missing query item
  // arrives as empty text and is refused here too.
  if (text.empty() || text.size() > 5) return std::nullopt;
  int port = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + (c - '0');
  }
  // Catches 0 and 65536 to 99999, which the length check lets through. Leading zeros are accepted:
  // "00080" gives 80.
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

}  // namespace

WebAppStandIn::WebAppStandIn() : WebAppStandIn(Options{}) {}

WebAppStandIn::WebAppStandIn(Options options)
    : options_(std::move(options)), server_(std::make_unique<httplib::Server>()) {
  // The handlers are set on `server_` and capture `this`, so the server has to exist first and the
  // object must stay at its address.
  route();
}

// Destroying a `std::thread` that is still joinable ends the process, so the thread is joined
// before the members go.
WebAppStandIn::~WebAppStandIn() { stop(); }

void WebAppStandIn::route() {
  server_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
    const std::string line = request.method + " " + request.path;
    std::optional<int> status;
    std::optional<std::chrono::milliseconds> delay;
    {
      // Held only for the record and the lookups. The callback and the sleep run after release, so
      // `onRequest` may call `requests()` or a setter without deadlock, and a delayed path doesn't
      // hold up others on the mutex.
      const std::lock_guard lock(mutex_);
      requests_.push_back(line);
      if (const auto found = options_.statuses.find(request.path); found != options_.statuses.end()) {
        status = found->second;
      }
      if (const auto found = options_.delays.find(request.path); found != options_.delays.end()) delay = found->second;
    }
    if (options_.onRequest) options_.onRequest(line);
    if (delay) std::this_thread::sleep_for(*delay);
    // Checked after the sleep, so a path with both a delay and a status answers that status late.
    // Handled skips the routes, which lets even a path with no route be given a status.
    if (!status) return httplib::Server::HandlerResponse::Unhandled;
    response.status = *status;
    return httplib::Server::HandlerResponse::Handled;
  });
  const auto feed = [this](const httplib::Request& request, httplib::Response& response) {
    // Works on a copy, so a setter may replace the feed while this answer is being built. An empty
    // but present body is still served; only an absent one gives 404.
    const std::optional<std::string> body = bodyFor(request.path);
    if (!body) {
      response.status = 404;
      return;
    }
    response.set_content(*body, "application/json");
  };
  server_->Get(kNotificationsPath, feed);
  server_->Get(kLatestNotificationPath, feed);
  server_->Get(kDownloadsPath, feed);
  server_->Get(kResetPasswordPath, [](const httplib::Request&, httplib::Response& response) {
    response.set_content(kResetPage, "text/html");
  });
  server_->Get(kLoginPath, [this](const httplib::Request& request, httplib::Response& response) {
    const std::optional<int> port = LoopbackPort(request.get_param_value("loopback"));
    if (!port) {
      response.status = 400;
      response.set_content("The sign-in page needs the listener's port.", "text/plain");
      return;
    }
    std::string target = "http://127.0.0.1:" + std::to_string(*port) + "/signin?";
    if (const std::optional<std::string> token = signIn()) target += "token=" + QueryValue(*token) + "&";
    target += "state=" + QueryValue(request.get_param_value("loopback_state"));
    response.set_redirect(target, 302);
  });
  server_->Get(R"(/storage/(.+))", [this](const httplib::Request& request, httplib::Response& response) {
    const auto file = StoredFile(options_.storage, request.matches[1].str());
    std::ifstream in;
    if (file) in.open(*file, std::ios::binary);
    if (!in) {
      response.status = 404;
      return;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    response.set_content(bytes.str(), "application/octet-stream");
  });
}

std::optional<std::string> WebAppStandIn::bodyFor(const std::string& path) const {
  const std::lock_guard lock(mutex_);
  if (path == kNotificationsPath) return options_.notifications;
  if (path == kLatestNotificationPath) return options_.latestNotification;
  if (path == kDownloadsPath) return options_.downloads;
  return std::nullopt;
}

std::optional<std::string> WebAppStandIn::signIn() const {
  if (!options_.loginUser || options_.backend.empty()) return std::nullopt;
  httplib::Client backend(options_.backend);
  backend.set_connection_timeout(std::chrono::seconds(5));
  backend.set_read_timeout(std::chrono::seconds(5));
  // Each inner pair starts with a string, so nlohmann builds an object here, not an array of
  // arrays.
  const nlohmann::json body{{"email", options_.loginUser->email}, {"password", options_.loginUser->password}};
  const httplib::Result result = backend.Post("/auth/v1/token?grant_type=password", {{"apikey", options_.anonKey}},
                                              body.dump(), "application/json");
  // `result` is false when no response came at all, so it is tested before its status is read.
  if (!result || result->status != 200) return std::nullopt;
  // With exceptions off, malformed JSON yields a discarded value, which fails the `is_object()`
  // test below.
  const nlohmann::json session = nlohmann::json::parse(result->body, nullptr, /*allow_exceptions=*/false);
  if (!session.is_object() || !session.contains("refresh_token") || !session["refresh_token"].is_string()) {
    return std::nullopt;
  }
  return session["refresh_token"].get<std::string>();
}

std::uint16_t WebAppStandIn::start(std::uint16_t port) {
  if (thread_.joinable()) throw std::runtime_error("the web application stand-in already runs");
  // Both ways of binding report failure as a value that isn't positive. Binding happens on the
  // caller's thread, so a failure can be thrown from here and the port is known before the server
  // thread starts.
  int bound = port == 0 ? server_->bind_to_any_port("127.0.0.1") : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) throw std::runtime_error("the web application stand-in cannot listen on port " + std::to_string(port));
  {
    const std::lock_guard lock(mutex_);
    port_ = static_cast<std::uint16_t>(bound);
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  return static_cast<std::uint16_t>(bound);
}

void WebAppStandIn::stop() {
  // `join()` leaves the thread no longer joinable, so a repeated call, such as the destructor's
  // after an explicit stop, returns here.
  if (!thread_.joinable()) return;
  server_->stop();
  thread_.join();
}

// 0 until a start has succeeded; `stop()` doesn't reset it, so `url()` keeps naming the last port.
std::uint16_t WebAppStandIn::port() const {
  const std::lock_guard lock(mutex_);
  return port_;
}

std::string WebAppStandIn::url() const { return "http://127.0.0.1:" + std::to_string(port()); }

// Like the other two feed setters, takes effect at the next lookup in `bodyFor()`; none turns the
// feed into a 404.
void WebAppStandIn::setDownloads(std::optional<std::string> body) {
  const std::lock_guard lock(mutex_);
  options_.downloads = std::move(body);
}

void WebAppStandIn::setNotifications(std::optional<std::string> body) {
  const std::lock_guard lock(mutex_);
  options_.notifications = std::move(body);
}

void WebAppStandIn::setLatestNotification(std::optional<std::string> body) {
  const std::lock_guard lock(mutex_);
  options_.latestNotification = std::move(body);
}

// None removes the override, and the path goes back to its route.
void WebAppStandIn::setStatus(const std::string& path, std::optional<int> status) {
  const std::lock_guard lock(mutex_);
  if (status) {
    options_.statuses[path] = *status;
  } else {
    options_.statuses.erase(path);
  }
}

// Returns a copy. Requests are recorded on arrival, so one that is still being delayed is already
// listed.
std::vector<std::string> WebAppStandIn::requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

}  // namespace standin
