#include "Platform/Accessibility/SocketEndpointClient.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/Accessibility/EndpointLogging.h"
#include "Platform/Accessibility/EndpointProtocol.h"

namespace platform::ax {

class SocketEndpointClient::Connection {
 public:
  Connection(std::string endpoint, int fd, std::uint64_t channel)
      : endpoint_(std::move(endpoint)), fd_(fd), channel_(channel) {}
  ~Connection() {
    shutdown();
    if (reader_.joinable()) reader_.join();
    ::close(fd_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void start(SocketEndpointClient& client) {
    reader_ = std::thread([this, &client] { client.readReplies(*this); });
  }

  // Ends the reading thread's wait; the descriptor stays valid until destruction.
  void shutdown() { ::shutdown(fd_, SHUT_RDWR); }

  // Writes the whole line; false when the connection is broken.
  bool write(const std::string& line) {
    const std::lock_guard lock(writeMutex_);
    std::size_t written = 0;
    while (written < line.size()) {
      const ssize_t count = ::send(fd_, line.data() + written, line.size() - written, MSG_NOSIGNAL);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return false;
      written += static_cast<std::size_t>(count);
    }
    return true;
  }

  const std::string& endpoint() const { return endpoint_; }
  int fd() const { return fd_; }
  std::uint64_t channel() const { return channel_; }
  bool ended() const { return ended_.load(); }
  void markEnded() { ended_.store(true); }

 private:
  const std::string endpoint_;
  const int fd_;
  const std::uint64_t channel_;
  std::atomic<bool> ended_{false};
  std::mutex writeMutex_;
  std::thread reader_;
};

namespace {

// How long one request line may wait for room in the socket before the connection counts as
// broken (a socket matter: the endpoint reads continuously).
constexpr timeval kSendTimeout{2, 0};

}  // namespace

SocketEndpointClient::SocketEndpointClient(Sleeper& sleeper) : EndpointClient(sleeper) {}

SocketEndpointClient::~SocketEndpointClient() {
  std::map<std::string, std::shared_ptr<Connection>> connections;
  {
    const std::lock_guard lock(mutex_);
    connections.swap(connections_);
  }
  // Each destructor shuts its socket down and joins its reader.
  connections.clear();
}

void SocketEndpointClient::disconnect(const std::string& endpoint) {
  std::shared_ptr<Connection> connection;
  {
    const std::lock_guard lock(mutex_);
    const auto found = connections_.find(endpoint);
    if (found == connections_.end()) return;
    connection = std::move(found->second);
    connections_.erase(found);
  }
  connection.reset();  // joins the reader, which reports the channel closed
}

std::shared_ptr<SocketEndpointClient::Connection> SocketEndpointClient::connectionFor(const std::string& endpoint,
                                                                                     AxError& error) {
  std::shared_ptr<Connection> stale;
  const std::lock_guard lock(mutex_);
  if (const auto found = connections_.find(endpoint); found != connections_.end()) {
    if (!found->second->ended()) return found->second;
    stale = std::move(found->second);
    connections_.erase(found);
  }
  error = AxError::invalidElement;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (endpoint.empty() || endpoint.front() != '/' || endpoint.size() >= sizeof(address.sun_path) ||
      endpoint.find('\0') != std::string::npos) {
    return nullptr;
  }
  std::memcpy(address.sun_path, endpoint.data(), endpoint.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    endpointLogger().error("endpoint {}: no socket: {}", endpoint, std::strerror(errno));
    error = AxError::cannotComplete;
    return nullptr;
  }
  int result = 0;
  do {
    result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    endpointLogger().info("endpoint {} is not there: {}", endpoint, std::strerror(errno));
    ::close(fd);
    return nullptr;
  }
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &kSendTimeout, sizeof(kSendTimeout));
  auto connection = std::make_shared<Connection>(endpoint, fd, newChannel());
  connection->start(*this);
  connections_.emplace(endpoint, connection);
  error = AxError::success;
  return connection;
  // `stale` (an ended connection) is destroyed after the lock is released: its reader has ended.
}

AxError SocketEndpointClient::transmit(const std::string& endpoint, std::uint64_t id, const std::string& line) {
  AxError error = AxError::success;
  const std::shared_ptr<Connection> connection = connectionFor(endpoint, error);
  if (!connection) return error;
  if (!bindToChannel(id, connection->channel())) return AxError::cannotComplete;
  if (!connection->write(line)) {
    endpointLogger().notice("endpoint {}: the request could not be sent", endpoint);
    connection->shutdown();
    return AxError::cannotComplete;
  }
  return AxError::success;
}

void SocketEndpointClient::readReplies(Connection& connection) {
  std::string pending;
  bool discarding = false;  // inside a line that is over the limit
  std::vector<char> buffer(64 * 1024);
  while (true) {
    const ssize_t count = ::recv(connection.fd(), buffer.data(), buffer.size(), 0);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    std::string_view chunk(buffer.data(), static_cast<std::size_t>(count));
    while (!chunk.empty()) {
      const std::size_t newline = chunk.find('\n');
      const std::string_view part = chunk.substr(0, newline);
      if (!discarding) {
        if (pending.size() + part.size() > EndpointProtocol::kMaxReplyLength) {
          endpointLogger().error("endpoint {}: a reply line over {} bytes was dropped", connection.endpoint(),
                                 EndpointProtocol::kMaxReplyLength);
          pending.clear();
          discarding = true;
        } else {
          pending.append(part);
        }
      }
      if (newline == std::string_view::npos) break;
      if (!discarding) deliver(connection.channel(), pending);
      pending.clear();
      discarding = false;
      chunk.remove_prefix(newline + 1);
    }
  }
  connection.markEnded();
  channelClosed(connection.channel());
}

}  // namespace platform::ax
