#include "Orvin2PanelDaemon/CoreNetworking/LoopbackSignInListener.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>
#include <vector>

namespace orvin2 {

namespace {

using Failure = LoopbackSignInError::Failure;

std::string hex(const unsigned char* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

std::string htmlEscaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

void sendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return;  // the browser went away; nobody to tell
    }
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
}

void respond(int fd, std::string_view status, std::string_view body) {
  std::string message = "HTTP/1.1 " + std::string(status) + "\r\n";
  message += "Content-Type: text/html; charset=utf-8\r\n";
  message += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  message += "Cache-Control: no-store\r\n";
  message += "Connection: close\r\n\r\n";
  message += body;
  sendAll(fd, message);
  ::shutdown(fd, SHUT_WR);
}

}  // namespace

struct LoopbackSignInListener::Answer {
  std::string_view status;
  std::string body;
  std::optional<Outcome> outcome;
};

LoopbackSignInListener::LoopbackSignInListener(std::string product, platform::Sleeper& sleeper)
    : product_(std::move(product)), sleeper_(sleeper) {
  std::array<unsigned char, kStateBytes> bytes{};
  // Without unpredictable bytes the state proves nothing, so the sign-in cannot start.
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) throw LoopbackSignInError(Failure::cannotListen);
  state_ = hex(bytes.data(), bytes.size());
}

LoopbackSignInListener::~LoopbackSignInListener() {
  finish(Failure::cancelled);
  stopping_ = true;
  if (wakeFd_ >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(wakeFd_, &one, sizeof one);
  }
  if (thread_.joinable()) thread_.join();
  if (listenFd_ >= 0) ::close(listenFd_);
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

std::uint16_t LoopbackSignInListener::start() {
  if (listenFd_ >= 0) throw std::logic_error("LoopbackSignInListener::start called twice");
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw LoopbackSignInError(Failure::cannotListen);
  const int yes = 1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = 0;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
      ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_port == 0) {
    ::close(fd);
    if (wake >= 0) ::close(wake);
    throw LoopbackSignInError(Failure::cannotListen);
  }
  {
    const std::lock_guard lock(mutex_);
    if (outcome_) {
      ::close(fd);
      ::close(wake);
      throw LoopbackSignInError(Failure::cannotListen);
    }
    listenFd_ = fd;
    wakeFd_ = wake;
  }
  thread_ = std::thread([this] { run(); });
  return ntohs(address.sin_port);
}

std::string LoopbackSignInListener::wait(platform::Clock::Duration timeout, std::stop_token stop) {
  std::unique_lock lock(mutex_);
  if (!sleeper_.waitFor(lock, outcomeRecorded_, timeout, std::move(stop), [this] { return outcome_.has_value(); })) {
    lock.unlock();
    finish(Failure::timedOut);
    lock.lock();
  }
  if (const auto* token = std::get_if<std::string>(&*outcome_)) return *token;
  throw LoopbackSignInError(std::get<Failure>(*outcome_));
}

void LoopbackSignInListener::cancel() { finish(Failure::cancelled); }

bool LoopbackSignInListener::isFinished() const {
  const std::lock_guard lock(mutex_);
  return outcome_.has_value();
}

void LoopbackSignInListener::finish(Outcome outcome) {
  int listening = -1;
  {
    const std::lock_guard lock(mutex_);
    if (outcome_) return;
    outcome_ = std::move(outcome);
    listening = listenFd_;
  }
  // Refuses new connections from now on and wakes the thread's poll. The descriptor stays open
  // until the destructor, so it cannot be reused under the thread's feet.
  if (listening >= 0) ::shutdown(listening, SHUT_RDWR);
  outcomeRecorded_.notify_all();
}

void LoopbackSignInListener::run() {
  for (;;) {
    std::array<pollfd, 2> watched{{{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}}};
    const int ready = ::poll(watched.data(), watched.size(), -1);
    if (stopping_ || isFinished()) return;
    if (ready < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if ((watched[0].revents & POLLIN) == 0) continue;
    const int connection = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    serve(connection);
    ::close(connection);
  }
}

void LoopbackSignInListener::serve(int connection) {
  LoopbackSignInRequest request;
  const auto deadline = std::chrono::steady_clock::now() + kConnectionTimeout;
  std::array<char, 4096> chunk{};
  while (request.room() > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    std::array<pollfd, 2> watched{{{connection, POLLIN, 0}, {wakeFd_, POLLIN, 0}}};
    const int ready = ::poll(watched.data(), watched.size(), static_cast<int>(left.count()));
    if (stopping_) return;
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    const std::size_t room = std::min(chunk.size(), request.room());
    const ssize_t count = ::recv(connection, chunk.data(), room, 0);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    request.read(std::string_view(chunk.data(), static_cast<std::size_t>(count)));
  }

  if (!request.hasTarget()) {
    // Nothing, or not a request line: as for any unknown request. Half a request line: the peer
    // stopped or sent too much before the target ended, and it cannot be judged.
    respond(connection, request.isMalformed() || request.received() == 0 ? "404 Not Found" : "400 Bad Request", {});
    return;
  }
  Answer answer = judge(request.target());
  respond(connection, answer.status, answer.body);
  if (answer.outcome) finish(std::move(*answer.outcome));
}

LoopbackSignInListener::Answer LoopbackSignInListener::judge(std::string_view target) const {
  using Verdict = LoopbackSignInRequest::Verdict;
  LoopbackSignInRequest::Judgement judgement =
      LoopbackSignInRequest::judge(target, [this](std::string_view candidate) { return isOurState(candidate); });
  switch (judgement.verdict) {
    case Verdict::notFound: break;
    case Verdict::foreign: return {"403 Forbidden", page(Page::foreign, product_), std::nullopt};
    case Verdict::notFinished: return {"200 OK", page(Page::notFinished, product_), Outcome(Failure::noToken)};
    case Verdict::signedIn:
      return {"200 OK", page(Page::signedIn, product_), Outcome(std::move(judgement.token))};
  }
  return {"404 Not Found", {}, std::nullopt};
}

bool LoopbackSignInListener::isOurState(std::string_view candidate) const {
  // The length is public (always 48); only the contents must not leak through timing.
  return candidate.size() == state_.size() && CRYPTO_memcmp(candidate.data(), state_.data(), state_.size()) == 0;
}

std::string LoopbackSignInListener::page(Page page, std::string_view product) {
  std::string sentence;
  switch (page) {
    case Page::signedIn: sentence = std::string(kSignedInText) + htmlEscaped(product) + "."; break;
    case Page::notFinished: sentence = std::string(kNotFinishedText); break;
    case Page::foreign: sentence = std::string(kForeignText); break;
  }
  std::string html = "<!doctype html><html><head><meta charset=\"utf-8\"><title>";
  html += htmlEscaped(product);
  html += "</title>\n<style>body{font:16px -apple-system,sans-serif;background:#1e1e1e;color:#ddd;display:flex;\n";
  html += "height:100vh;margin:0;align-items:center;justify-content:center;text-align:center}</style>\n";
  html += "</head><body><p>";
  html += sentence;
  html += "<br><br>You can close this tab.</p></body></html>";
  return html;
}

}  // namespace orvin2
