#include "Platform/Accessibility/EndpointServer.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <list>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/Accessibility/EndpointLogging.h"
#include "Platform/Paths/Paths.h"

namespace platform::ax {
namespace fs = std::filesystem;

namespace {

[[noreturn]] void throwSystemError(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// One accepted connection. Replies may be written from any thread (held responders); `open`,
// read and changed under writeMutex, tells them whether the descriptor may still be written.
struct ServerConnection {
  int fd = -1;
  std::mutex writeMutex;
  bool open = true;
  std::atomic<bool> finished{false};
  std::thread reader;

  void write(const std::string& line) {
    const std::lock_guard lock(writeMutex);
    if (!open) return;
    std::size_t written = 0;
    while (written < line.size()) {
      const ssize_t count = ::send(fd, line.data() + written, line.size() - written, MSG_NOSIGNAL);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) {
        // A broken or stalled peer: drop the connection rather than block every answerer.
        endpointLogger().notice("endpoint connection dropped: a reply could not be written ({})",
                                std::strerror(errno));
        ::shutdown(fd, SHUT_RDWR);
        open = false;
        return;
      }
      written += static_cast<std::size_t>(count);
    }
  }

  // Stops writes and wakes the reader; the descriptor is closed by the owner after the join.
  void close() {
    const std::lock_guard lock(writeMutex);
    open = false;
    ::shutdown(fd, SHUT_RDWR);
  }
};

}  // namespace

class EndpointServer::Impl {
 public:
  Impl(fs::path path, EndpointService& service, Options options)
      : path_(std::move(path)), service_(service), options_(options) {
    listen();
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) {
      const int saved = errno;
      cleanUpListener();
      errno = saved;
      throwSystemError("eventfd");
    }
    acceptor_ = std::thread([this] { acceptConnections(); });
  }

  ~Impl() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(wakeFd_, &one, sizeof(one));
    acceptor_.join();
    std::list<std::shared_ptr<ServerConnection>> connections;
    {
      const std::lock_guard lock(mutex_);
      connections.swap(connections_);
    }
    for (const auto& connection : connections) connection->close();
    for (const auto& connection : connections) finish(*connection);
    ::close(wakeFd_);
    cleanUpListener();
  }

  const fs::path& path() const { return path_; }

  std::size_t connectionCount() const {
    const std::lock_guard lock(mutex_);
    std::size_t count = 0;
    for (const auto& connection : connections_) count += connection->finished ? 0 : 1;
    return count;
  }

 private:
  void listen() {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path_.string();
    if (text.empty() || text.size() >= sizeof(address.sun_path) || text.find('\0') != std::string::npos) {
      throw std::invalid_argument("endpoint path does not fit a socket address: " + text);
    }
    std::memcpy(address.sun_path, text.data(), text.size());

    struct stat status {};
    if (::lstat(text.c_str(), &status) == 0) {
      if (!S_ISSOCK(status.st_mode)) {
        throw std::system_error(std::make_error_code(std::errc::file_exists),
                                "something other than a socket is at " + text);
      }
      ::unlink(text.c_str());  // a stale endpoint of an earlier run
    }

    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) throwSystemError("socket");
    if (::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
      const int saved = errno;
      ::close(listenFd_);
      errno = saved;
      throwSystemError("bind " + text);
    }
    bound_ = true;
    // Nobody can connect before listen(), so the mode is right before the first peer arrives.
    if (::chmod(text.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(listenFd_, SOMAXCONN) != 0) {
      const int saved = errno;
      cleanUpListener();
      errno = saved;
      throwSystemError("listen " + text);
    }
  }

  void cleanUpListener() {
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
    if (bound_) ::unlink(path_.c_str());
    bound_ = false;
  }

  void acceptConnections() {
    while (true) {
      pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
      const int ready = ::poll(fds, 2, -1);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0 || (fds[1].revents & POLLIN) != 0) return;
      if ((fds[0].revents & POLLIN) == 0) continue;
      const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      pruneFinished();
      if (!peerIsThisUser(fd)) {
        ::close(fd);
        continue;
      }
      timeval timeout{};
      timeout.tv_sec = kWriteTimeout.count() / 1000;
      timeout.tv_usec = static_cast<suseconds_t>((kWriteTimeout.count() % 1000) * 1000);
      ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
      auto connection = std::make_shared<ServerConnection>();
      connection->fd = fd;
      {
        const std::lock_guard lock(mutex_);
        connections_.push_back(connection);
      }
      connection->reader = std::thread([this, connection] { serve(connection); });
    }
  }

  static bool peerIsThisUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof(credentials)) {
      endpointLogger().error("endpoint connection refused: the peer's credentials cannot be read");
      return false;
    }
    if (credentials.uid != ::geteuid()) {
      endpointLogger().error("endpoint connection refused: peer pid {} runs as uid {}", credentials.pid,
                             credentials.uid);
      return false;
    }
    return true;
  }

  void pruneFinished() {
    std::list<std::shared_ptr<ServerConnection>> finished;
    {
      const std::lock_guard lock(mutex_);
      for (auto it = connections_.begin(); it != connections_.end();) {
        if ((*it)->finished) {
          finished.push_back(std::move(*it));
          it = connections_.erase(it);
        } else {
          ++it;
        }
      }
    }
    for (const auto& connection : finished) finish(*connection);
  }

  // Joins a connection's reader and closes its descriptor once no reply can be written to it.
  static void finish(ServerConnection& connection) {
    if (connection.reader.joinable()) connection.reader.join();
    const std::lock_guard lock(connection.writeMutex);
    connection.open = false;
    if (connection.fd >= 0) ::close(connection.fd);
    connection.fd = -1;
  }

  void serve(const std::shared_ptr<ServerConnection>& connection) {
    const std::weak_ptr<ServerConnection> weak = connection;
    const EndpointResponder::Sink sink = [weak](std::string line) {
      if (const auto target = weak.lock()) target->write(line);
    };
    std::string line;
    bool discarding = false;
    std::vector<char> buffer(64 * 1024);
    while (true) {
      const ssize_t count = ::recv(connection->fd, buffer.data(), buffer.size(), 0);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      std::string_view chunk(buffer.data(), static_cast<std::size_t>(count));
      while (!chunk.empty()) {
        const std::size_t newline = chunk.find('\n');
        const std::string_view part = chunk.substr(0, newline);
        if (!discarding) {
          if (line.size() + part.size() > options_.maxRequestLength) {
            line.clear();
            discarding = true;
          } else {
            line.append(part);
          }
        }
        if (newline == std::string_view::npos) break;
        if (discarding) {
          endpointLogger().error("endpoint request over {} bytes refused", options_.maxRequestLength);
          sink(EndpointProtocol::encodeErrorReply(std::nullopt, AxError::illegalArgument));
        } else if (!line.empty()) {
          EndpointService::dispatch(service_, line, sink);
        }
        line.clear();
        discarding = false;
        chunk.remove_prefix(newline + 1);
      }
    }
    {
      const std::lock_guard lock(connection->writeMutex);
      connection->open = false;
    }
    connection->finished = true;
  }

  const fs::path path_;
  EndpointService& service_;
  const Options options_;
  int listenFd_ = -1;
  bool bound_ = false;
  int wakeFd_ = -1;
  mutable std::mutex mutex_;
  std::list<std::shared_ptr<ServerConnection>> connections_;
  std::thread acceptor_;
};

EndpointServer::EndpointServer(fs::path path, EndpointService& service)
    : EndpointServer(std::move(path), service, Options{}) {}

EndpointServer::EndpointServer(fs::path path, EndpointService& service, Options options)
    : impl_(std::make_unique<Impl>(std::move(path), service, options)) {}

EndpointServer::~EndpointServer() = default;

const fs::path& EndpointServer::path() const { return impl_->path(); }

fs::path EndpointServer::defaultPath(std::string_view name) {
  return Paths::child(Paths::runtime(), std::string(name) + std::string(kSocketExtension));
}

std::size_t EndpointServer::connectionCount() const { return impl_->connectionCount(); }

}  // namespace platform::ax
