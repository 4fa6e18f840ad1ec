/*
 * Checks the Unix-socket transport that the factory hands out, over real sockets in a temporary
 * folder. Tests that need a connection bind a listener first, call connect() and then, where they
 * need the server end, accept it on the same thread; this does not deadlock because the kernel
 * completes a connection into the listen backlog before accept() runs. Failures are thrown, and
 * connectFailure() turns them into values that can be compared. The fixture's factory and the log
 * captures share one log subsystem, so a capture sees what the factory logs about a refused peer.
 */
#include "VardaAAXPanelKit/AAXPanel/PanelUnixClientTransportFactory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "Platform/Logging/LogCapture.h"
#include "VardaAAXPanelKit/AAXPanel/PanelClientTransportError.h"
#include "tests/Support/TemporaryFolder.h"

namespace varda::panelkit {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* kTransportLogSubsystem = "com.example.orvin-transport-test";

// A listening Unix-domain socket of the test; accept() hands out the server ends.
class TestListener {
 public:
  // With listening false the socket is bound but does not listen: its path exists, yet a connect
  // to it is refused.
  explicit TestListener(const fs::path& path, bool listening = true) : path_(path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the array holds; address{} zeroed it, so the path ends in
    // a NUL.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
      throw std::runtime_error("bind " + path.string() + ": " + std::strerror(errno));
    }
    if (listening) ::listen(fd_, 4);
  }
  // Closing does not unlink the socket file, which stays in the test's folder.
  ~TestListener() { ::close(fd_); }
  // The caller owns the returned descriptor and closes it; -1 means that accepting failed.
  int accept() const { return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC); }

 private:
  fs::path path_;
  int fd_ = -1;
};

PanelClientTransportError connectFailure(const PanelUnixClientTransportFactory& factory, const fs::path& socket) {
  try {
    factory.connect(socket);
  } catch (const PanelClientTransportError& error) {
    return error;
  }
  // A non-fatal failure, since the fatal macros need a function returning void; the value returned
  // after it only satisfies the return type.
  ADD_FAILURE() << "connected to " << socket;
  return PanelClientTransportError::connectionClosed();
}

// Loops because send() may take only part of the bytes. The fatal assertion leaves this function,
// not the test that called it. MSG_NOSIGNAL turns a closed peer into an error instead of a signal
// that would end the test program.
void writeAll(int fd, const platform::Data& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t sent = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    ASSERT_GT(sent, 0);
    done += static_cast<std::size_t>(sent);
  }
}

class PanelUnixClientTransportTest : public ::testing::Test {
 protected:
  testsupport::TemporaryFolder folder_{"transport"};
  // Initialised from folder_, which therefore has to be declared before it.
  fs::path socket_ = folder_.path() / "panel.sock";
  PanelUnixClientTransportFactory factory_{200ms, ::geteuid(), kTransportLogSubsystem};
};

TEST_F(PanelUnixClientTransportTest, ConnectsToAListenerAndCarriesBytesBothWays) {
  TestListener listener(socket_);
  const auto transport = factory_.connect(socket_);
  const int server = listener.accept();
  ASSERT_GE(server, 0);
  EXPECT_EQ(transport->peerUserIdentifier(), ::geteuid());

  // An empty read means that nothing is waiting yet; the end of the stream is thrown instead.
  EXPECT_TRUE(transport->read().empty());
  EXPECT_EQ(transport->write({1, 2, 3}), 3u);
  std::uint8_t received[3] = {};
  // MSG_WAITALL makes one recv() wait for all three bytes.
  ASSERT_EQ(::recv(server, received, sizeof(received), MSG_WAITALL), 3);
  EXPECT_THAT(received, ElementsAre(1, 2, 3));

  // One read returns at most 64 KiB, even with more waiting.
  writeAll(server, platform::Data(100'000, 7));
  EXPECT_EQ(transport->read().size(), 65'536u);
  // 65,536 + 34,464 = 100,000, so the third read finds nothing, which is no error while the peer
  // is open.
  EXPECT_EQ(transport->read().size(), 34'464u);
  EXPECT_TRUE(transport->read().empty());

  // Bytes the peer sent just before it closed come first; the end is reported by the next read.
  writeAll(server, {9, 9});
  ::close(server);
  EXPECT_EQ(transport->read(), (platform::Data{9, 9}));
  // Asked twice because the end must be reported again on later reads, not just once.
  for (int call = 0; call < 2; ++call) {
    try {
      transport->read();
      ADD_FAILURE() << "read after the peer closed";
    } catch (const PanelClientTransportError& error) {
      EXPECT_EQ(error, PanelClientTransportError::connectionClosed());
    }
  }

  transport->close();
  // A second close must do no harm; reads and writes after it throw.
  transport->close();
  EXPECT_THROW(transport->read(), PanelClientTransportError);
  EXPECT_THROW(transport->write({1}), PanelClientTransportError);
}

TEST_F(PanelUnixClientTransportTest, AFullSocketTakesNothingAndKeepsTheTransportOpen) {
  TestListener listener(socket_);
  const auto transport = factory_.connect(socket_);
  const int server = listener.accept();
  std::size_t taken = 0;
  // Nobody reads the server end, so the kernel's buffers fill up and a write finally takes 0
  // bytes. The bound ends the loop should that never happen.
  for (int attempt = 0; attempt < 10'000; ++attempt) {
    taken = transport->write(platform::Data(65'536, 1));
    if (taken == 0) break;
  }
  EXPECT_EQ(taken, 0u);
  ::close(server);
  EXPECT_THROW(transport->write({1}), PanelClientTransportError);  // EPIPE, never SIGPIPE
}

TEST_F(PanelUnixClientTransportTest, ConnectFailuresCarryTheErrnoOfTheFailingStep) {
  const fs::path notListening = folder_.path() / "bound.sock";
  TestListener bound(notListening, false);
  // The socket path limit counts the terminating NUL: 103 bytes fit, 104 do not.
  const std::string prefix = folder_.path().string() + "/";
  // Subtracting the prefix makes the whole path exactly 103 bytes wherever the folder lies: a
  // prefix of 40 bytes gets 63 letters. ENOENT for it shows that the length was accepted and the
  // file looked up.
  const fs::path fits = prefix + std::string(103 - prefix.size(), 'a');
  const fs::path tooLong = prefix + std::string(104 - prefix.size(), 'a');
  struct Case {
    fs::path socket;
    int errorNumber;
  };
  const std::vector<Case> cases = {
      {folder_.path() / "missing.sock", ENOENT},
      {notListening, ECONNREFUSED},
      {fits, ENOENT},
      {tooLong, ENAMETOOLONG},
  };
  for (const Case& failing : cases) {
    SCOPED_TRACE(failing.socket.string());
    EXPECT_EQ(connectFailure(factory_, failing.socket), PanelClientTransportError::connectFailed(failing.errorNumber));
  }
}

TEST_F(PanelUnixClientTransportTest, TheConnectTimeOutIsKeptInWholeMillisecondsWithinBounds) {
  // Zero is raised to 1 ms and 1500 us is cut down to 1 ms. Thirty days are 2,592,000,000 ms, more
  // than the 2,147,483,647 an int32 holds, so the largest value is kept.
  const std::vector<std::pair<std::chrono::nanoseconds, std::int32_t>> cases = {
      {0ms, 1}, {1ms, 1}, {1500us, 1}, {3s, 3000}, {24h * 30, std::numeric_limits<std::int32_t>::max()},
  };
  for (const auto& [timeout, milliseconds] : cases) {
    EXPECT_EQ(PanelUnixClientTransportFactory(timeout).connectTimeoutMilliseconds(), milliseconds)
        << timeout.count() << " ns";
  }
  EXPECT_EQ(PanelUnixClientTransportFactory().connectTimeoutMilliseconds(), 200);
}

TEST_F(PanelUnixClientTransportTest, APeerRunningAsAnotherUserIsRefusedAndLogged) {
  platform::LogCapture log({.subsystem = kTransportLogSubsystem, .category = "daemon-client"});
  TestListener listener(socket_);
  // Through the seam: the factory expects the helper under another user than the listener's.
  const PanelUnixClientTransportFactory expectingOther(200ms, ::geteuid() + 1, kTransportLogSubsystem);
  EXPECT_EQ(connectFailure(expectingOther, socket_), PanelClientTransportError::connectFailed(EPERM));
  // Exactly one message, and it names the uid the peer really has, not the one expected.
  EXPECT_THAT(log.messages(), ElementsAre(HasSubstr("its peer runs as uid " + std::to_string(::geteuid()))));
  // Without an expected user nobody is judged.
  EXPECT_EQ(PanelUnixClientTransportFactory(200ms).connect(socket_)->peerUserIdentifier(), ::geteuid());
}

TEST_F(PanelUnixClientTransportTest, AListenerStartedUnderAnotherUidIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a listener under another uid";
  constexpr uid_t kNobody = 65534;
  const fs::path shared = folder_.path() / "shared";
  // The child binds as another user: it must be able to pass through the test's folder and to
  // create the socket file in this one. The modes are set with chmod because the umask would trim
  // those given at creation.
  fs::create_directory(shared);
  ::chmod(folder_.path().c_str(), 0755);
  ::chmod(shared.c_str(), 0777);
  const fs::path socket = shared / "panel.sock";
  // Filled in before the fork, so that the child need not touch the heap. The copy leaves out the
  // NUL, which the zeroed structure supplies.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socket.c_str(), socket.string().size());
  int ready[2];
  ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Only system calls from here: the listener as the other user, which tells the parent when it
    // listens and then waits to be killed.
    if (::setresgid(kNobody, kNobody, kNobody) != 0 || ::setresuid(kNobody, kNobody, kNobody) != 0) ::_exit(2);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 4) != 0) {
      ::_exit(3);
    }
    const char byte = 1;
    if (::write(ready[1], &byte, 1) != 1) ::_exit(4);
    while (true) ::pause();
  }
  ::close(ready[1]);
  char byte = 0;
  // The parent has closed its own write end by now, so a child that exits early makes this read
  // return 0 instead of blocking for ever.
  const bool listening = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  platform::LogCapture log({.subsystem = kTransportLogSubsystem, .category = "daemon-client"});

  if (listening) {
    // The fixture's factory expects the test's own user, root here, so the same listener that is
    // refused now is accepted below by a factory that expects nobody in particular.
    EXPECT_EQ(connectFailure(factory_, socket), PanelClientTransportError::connectFailed(EPERM));
    EXPECT_EQ(PanelUnixClientTransportFactory(200ms).connect(socket)->peerUserIdentifier(), kNobody);
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Checked only after the child was killed and reaped, because a fatal assertion returns at once
  // and would leave it running.
  ASSERT_TRUE(listening) << "the listener under uid " << kNobody << " did not start";
  EXPECT_THAT(log.messages(), ElementsAre(HasSubstr("not as uid 0")));
}

}  // namespace
}  // namespace varda::panelkit
