// WebAppStandIn: a local stand-in for the maker's web application, serving on 127.0.0.1 what the
// panel asks of it: the notification feed ("/api/app/notifications", its fallback
// "/api/app/notifications/latest"), the published panel versions ("/api/downloads/panel"), the
// password reset page ("/reset-password"), the web sign-in page ("/login") and, given a storage
// folder, our file storage: the files below that folder under "/storage/" (the walkthrough's demo
// packs).
//
// Test and demonstration tooling, not a deliverable: tests run one in-process and point
// ORVIN2_WEBAPP_ADDRESS at url(); the `webapp-standin` program serves one on a port for the
// screenshots and the demo. Each feed answers the JSON text it was given (404 when none was); any
// path may be made to answer another status, or to answer late. Every request is reported to
// Options::onRequest as "<method> <path>" (the query left out).
//
// Thread safety: every member may be called from any thread while the server runs.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace standin {

class WebAppStandIn {
 public:
  static constexpr const char* kNotificationsPath = "/api/app/notifications";
  static constexpr const char* kLatestNotificationPath = "/api/app/notifications/latest";
  static constexpr const char* kDownloadsPath = "/api/downloads/panel";
  static constexpr const char* kResetPasswordPath = "/reset-password";
  static constexpr const char* kStoragePrefix = "/storage/";
  static constexpr const char* kLoginPath = "/login";

  struct LoginUser {
    std::string email;
    std::string password;
  };

  struct Options {
    // The JSON bodies of the three feeds; none: the feed answers 404.
    std::optional<std::string> notifications;
    std::optional<std::string> latestNotification;
    std::optional<std::string> downloads;
    // Paths that answer this status (with an empty body) instead.
    std::map<std::string, int> statuses;
    // Paths that answer this much later.
    std::map<std::string, std::chrono::milliseconds> delays;
    // The file storage's folder: "/storage/<path>" answers the regular file at <path> below it (404
    // for anything else, or for a path that leaves the folder). Empty: no storage.
    std::string storage;
    // The web sign-in page, "/login?loopback=<port>&loopback_state=<state>" (other query items are
    // ignored): signs `loginUser` in at the account back-end `backend` ("http://127.0.0.1:<port>",
    // its public key `anonKey`) and sends the browser (302) to the helper's listener,
    // "http://127.0.0.1:<port>/signin?token=<refresh token>&state=<state>"; with no user or back-end,
    // or when the back-end refuses, without the token (a sign-in that did not finish). A missing or
    // malformed port answers 400: the page never sends a browser anywhere but to this machine.
    std::string backend;
    std::string anonKey = "standin-anon-key";
    std::optional<LoginUser> loginUser;
    // Told "<method> <path>" for every request, on a server thread.
    std::function<void(const std::string&)> onRequest;
  };

  WebAppStandIn();
  explicit WebAppStandIn(Options options);
  ~WebAppStandIn();
  WebAppStandIn(const WebAppStandIn&) = delete;
  WebAppStandIn& operator=(const WebAppStandIn&) = delete;

  // Serves on 127.0.0.1:`port` (0: a free port) on a thread of its own and returns the port.
  // Throws std::runtime_error when the port cannot be bound or it is already running.
  std::uint16_t start(std::uint16_t port = 0);
  // Stops serving and waits for the server thread; harmless when not running.
  void stop();
  std::uint16_t port() const;
  // "http://127.0.0.1:<port>".
  std::string url() const;
  // "http://127.0.0.1:<port>/storage", the file storage's base address.
  std::string storageUrl() const { return url() + "/storage"; }

  void setDownloads(std::optional<std::string> body);
  void setNotifications(std::optional<std::string> body);
  void setLatestNotification(std::optional<std::string> body);
  void setStatus(const std::string& path, std::optional<int> status);
  // The requests served so far, "<method> <path>", oldest first.
  std::vector<std::string> requests() const;

 private:
  void route();
  std::optional<std::string> bodyFor(const std::string& path) const;
  // The refresh token of `loginUser` signed in at `backend`, or none.
  std::optional<std::string> signIn() const;

  Options options_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  std::uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
};

}  // namespace standin
