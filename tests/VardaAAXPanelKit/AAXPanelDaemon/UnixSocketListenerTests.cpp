#include "VardaAAXPanelKit/AAXPanelDaemon/UnixSocketListener.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "UnixSocketTestSupport.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/UnixSocketError.h"

namespace varda::panelkit {
namespace {

namespace fs = std::filesystem;
using testing::connectClient;
using testing::kBudget;
using testing::modeOf;
using testing::testPaths;

class UnixSocketListenerTest : public ::testing::Test {
 protected:
  fs::path daemonFolder() const { return xdg.dataHome() / "Orvin 2" / "PanelDaemon"; }
  fs::path socketFile() const { return daemonFolder() / "panel.sock"; }

  // The full form against the test's folders, with the given owner and hook.
  std::unique_ptr<UnixSocketListener> makeListener(uid_t owner = ::getuid(),
                                                   UnixSocketListener::CleanupHook hook = nullptr,
                                                   uid_t expectedUid = ::geteuid()) {
    return std::make_unique<UnixSocketListener>(testPaths(), expectedUid, kBudget, xdg.dataHome(), xdg.runtime(),
                                                owner, std::move(hook));
  }

  static ino_t inodeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0);
    return status.st_ino;
  }

  // Leaves a socket file at `path` with nobody listening, as a crashed helper does.
  static void leaveStaleSocket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
  }

  std::vector<std::string> quarantinedNames(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(".panel-quarantine-", 0) == 0) names.push_back(name);
    }
    return names;
  }

  testing::TemporaryXdgFolders xdg;
};

TEST_F(UnixSocketListenerTest, BindsOwnerOnlySocketAndLockAndRemovesOnlyItsSocketOnClose) {
  // The server's form reads both roots from the environment.
  UnixSocketListener listener(testPaths(), ::geteuid(), kBudget);
  EXPECT_EQ(listener.socketPath(), socketFile());

  EXPECT_TRUE(S_ISSOCK(modeOf(socketFile())));
  EXPECT_EQ(modeOf(socketFile()) & 07777, 0600u);
  EXPECT_TRUE(S_ISREG(modeOf(daemonFolder() / "daemon.lock")));
  EXPECT_EQ(modeOf(daemonFolder() / "daemon.lock") & 07777, 0600u);
  EXPECT_EQ(modeOf(daemonFolder()) & 07777, 0700u);
  EXPECT_EQ(modeOf(daemonFolder().parent_path()) & 07777, 0700u);

  listener.close();
  listener.close();
  EXPECT_FALSE(fs::exists(fs::symlink_status(socketFile())));
  EXPECT_TRUE(fs::exists(daemonFolder() / "daemon.lock")) << "the lock file is never removed";
  EXPECT_TRUE(quarantinedNames(daemonFolder()).empty());
  // The lock is free again: a new helper starts.
  EXPECT_NO_THROW(makeListener());
}

TEST_F(UnixSocketListenerTest, SecondHelperFailsOnTheLockAndLeavesTheFirstSocketServing) {
  auto first = makeListener();
  const ino_t inode = inodeOf(socketFile());
  try {
    makeListener();
    FAIL() << "a second helper started";
  } catch (const UnixSocketError& error) {
    EXPECT_EQ(error, UnixSocketError::lockUnavailable());
  }
  EXPECT_EQ(inodeOf(socketFile()), inode);
  const int client = connectClient(socketFile());
  EXPECT_NE(first->accept(), nullptr);
  ::close(client);
}

TEST_F(UnixSocketListenerTest, StaleSocketOfACrashedHelperIsMovedAsideRemovedAndReplaced) {
  fs::create_directories(daemonFolder());
  leaveStaleSocket(socketFile());
  std::vector<fs::path> hookCalls;

  auto listener = makeListener(::getuid(), [&](const fs::path& path) { hookCalls.push_back(path); });
  EXPECT_TRUE(S_ISSOCK(modeOf(socketFile())));
  EXPECT_TRUE(quarantinedNames(daemonFolder()).empty());
  ASSERT_EQ(hookCalls.size(), 1u);
  EXPECT_EQ(hookCalls[0], socketFile());

  const int client = connectClient(socketFile());
  EXPECT_NE(listener->accept(), nullptr);
  ::close(client);
  listener->close();
  EXPECT_EQ(hookCalls.size(), 2u) << "the hook also runs before the listener's own file goes";
}

TEST_F(UnixSocketListenerTest, AnythingButASocketInTheWayIsRefusedAndKept) {
  struct Case {
    const char* name;
    void (*plant)(const fs::path& socket, const fs::path& elsewhere);
  };
  const Case cases[] = {
      {"regular file", [](const fs::path& socket, const fs::path&) { std::ofstream(socket) << "data"; }},
      {"symbolic link to a socket beside it",
       [](const fs::path& socket, const fs::path&) {
         leaveStaleSocket(socket.parent_path() / "other.sock");
         fs::create_symlink(socket.parent_path() / "other.sock", socket);
       }},
      {"folder", [](const fs::path& socket, const fs::path&) { fs::create_directory(socket); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(xdg.dataHome() / "Orvin 2");
    fs::remove_all(xdg.base() / "elsewhere.sock");
    fs::create_directories(daemonFolder());
    c.plant(socketFile(), xdg.base() / "elsewhere.sock");
    const fs::file_type before = fs::symlink_status(socketFile()).type();
    try {
      makeListener();
      ADD_FAILURE() << "construction succeeded";
    } catch (const UnixSocketError& error) {
      EXPECT_EQ(error, UnixSocketError::unsafeExistingSocket());
    }
    EXPECT_EQ(fs::symlink_status(socketFile()).type(), before);
    EXPECT_TRUE(quarantinedNames(daemonFolder()).empty());
    // A failed start releases the lock.
    fs::remove_all(socketFile());
    EXPECT_NO_THROW(makeListener());
  }
}

TEST_F(UnixSocketListenerTest, FoldersAreTightenedForTheOwnerAndRefusedForAnotherUser) {
  fs::create_directories(daemonFolder());
  fs::permissions(daemonFolder(), fs::perms(0755));
  fs::permissions(daemonFolder().parent_path(), fs::perms(0755));
  makeListener().reset();
  EXPECT_EQ(modeOf(daemonFolder()) & 07777, 0700u);
  EXPECT_EQ(modeOf(daemonFolder().parent_path()) & 07777, 0700u);

  // Folders of another owner are not trusted.
  try {
    makeListener(::getuid() + 1);
    FAIL() << "folders of another user were trusted";
  } catch (const UnixSocketError& error) {
    EXPECT_EQ(error, UnixSocketError::createFailed(EPERM));
  }
}

TEST_F(UnixSocketListenerTest, SymbolicLinkForTheDaemonFolderIsNotFollowed) {
  // Outside the container the path check refuses it; inside, opening it without following does.
  fs::create_directories(xdg.dataHome() / "Orvin 2" / "planted");
  fs::create_directory_symlink(xdg.dataHome() / "Orvin 2" / "planted", daemonFolder());
  try {
    makeListener();
    FAIL() << "a linked folder was used";
  } catch (const UnixSocketError& error) {
    EXPECT_EQ(error, UnixSocketError::createFailed(ENOTDIR));
  }
  EXPECT_TRUE(fs::is_empty(xdg.dataHome() / "Orvin 2" / "planted"));

  fs::remove(daemonFolder());
  fs::create_directories(xdg.base() / "outside");
  fs::create_directory_symlink(xdg.base() / "outside", daemonFolder());
  try {
    makeListener();
    FAIL() << "a folder outside Application Support was used";
  } catch (const UnixSocketError& error) {
    ASSERT_TRUE(error.pathError().has_value());
    EXPECT_EQ(error.pathError()->kind(), PanelPathError::Kind::pathOutsideRoot);
  }
  EXPECT_TRUE(fs::is_empty(xdg.base() / "outside"));
}

TEST_F(UnixSocketListenerTest, OverlongPathPutsTheSocketInTheRuntimeFolderAndKeepsTheLockAtHome) {
  xdg.setDataHome(xdg.base() / std::string(90, 'd'));
  {
    UnixSocketListener listener(testPaths(), ::geteuid(), kBudget);
    EXPECT_EQ(listener.socketPath(), xdg.runtime() / "orvin2-panel.sock");
    EXPECT_TRUE(S_ISSOCK(modeOf(xdg.runtime() / "orvin2-panel.sock")));
    EXPECT_EQ(modeOf(xdg.runtime() / "orvin2-panel.sock") & 07777, 0600u);
    EXPECT_TRUE(fs::exists(daemonFolder() / "daemon.lock"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(socketFile())));
    const int client = connectClient(listener.socketPath());
    EXPECT_NE(listener.accept(), nullptr);
    ::close(client);
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(xdg.runtime() / "orvin2-panel.sock")));

  // When the fallback does not fit either, the path check refuses before anything is made.
  xdg.setRuntime(xdg.base() / std::string(100, 'r'));
  try {
    UnixSocketListener listener(testPaths(), ::geteuid(), kBudget);
    FAIL() << "an unusable socket path was accepted";
  } catch (const UnixSocketError& error) {
    ASSERT_EQ(error.kind(), UnixSocketError::Kind::invalidPaths);
    ASSERT_TRUE(error.pathError().has_value());
    EXPECT_EQ(error.pathError()->kind(), PanelPathError::Kind::socketPathTooLong);
  }
}

TEST_F(UnixSocketListenerTest, BudgetBelowOneIsRefused) {
  for (const std::int64_t budget : {std::int64_t{0}, std::int64_t{-1}}) {
    try {
      UnixSocketListener listener(testPaths(), ::geteuid(), budget, xdg.dataHome(), xdg.runtime(), ::getuid(),
                                  nullptr);
      ADD_FAILURE() << budget;
    } catch (const UnixSocketError& error) {
      EXPECT_EQ(error, UnixSocketError::queueLimitExceeded());
    }
  }
  EXPECT_FALSE(fs::exists(daemonFolder()));
}

TEST_F(UnixSocketListenerTest, AcceptsOnlyPeersOfTheExpectedUser) {
  auto listener = makeListener();
  EXPECT_EQ(listener->accept(), nullptr) << "nobody is waiting";

  const int client = connectClient(socketFile());
  const auto connection = listener->accept();
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(connection->peer(), (PanelPeerIdentity{::getpid(), ::geteuid()}));
  EXPECT_EQ(listener->accept(), nullptr);
  ::close(client);
}

TEST_F(UnixSocketListenerTest, PeerOfAnotherUserIsRejectedAndClosedAndAcceptingGoesOn) {
  auto listener = makeListener(::getuid(), nullptr, ::geteuid() + 1);
  const int client = connectClient(socketFile());
  try {
    listener->accept();
    FAIL() << "a peer of another user was accepted";
  } catch (const UnixSocketError& error) {
    EXPECT_EQ(error, UnixSocketError::peerRejected(PanelPeerIdentity{::getpid(), ::geteuid()}));
  }
  char byte = 0;
  EXPECT_EQ(::recv(client, &byte, 1, 0), 0) << "the rejected peer sees its connection closed";
  EXPECT_EQ(listener->accept(), nullptr);
  ::close(client);
}

TEST_F(UnixSocketListenerTest, AcceptAfterCloseFailsWithBadDescriptor) {
  auto listener = makeListener();
  listener->close();
  try {
    listener->accept();
    FAIL();
  } catch (const UnixSocketError& error) {
    EXPECT_EQ(error, UnixSocketError::acceptFailed(EBADF));
  }
}

TEST_F(UnixSocketListenerTest, ClosingLeavesAFileThatReplacedTheSocket) {
  struct Case {
    const char* name;
    void (*plant)(const fs::path& socket);
  };
  const Case cases[] = {
      {"another process's socket", [](const fs::path& socket) { leaveStaleSocket(socket); }},
      {"regular file", [](const fs::path& socket) { std::ofstream(socket) << "data"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto listener = makeListener();
    fs::rename(socketFile(), xdg.base() / "moved.sock");
    c.plant(socketFile());
    const ino_t inode = inodeOf(socketFile());
    listener->close();
    EXPECT_EQ(inodeOf(socketFile()), inode);
    EXPECT_TRUE(quarantinedNames(daemonFolder()).empty());
    fs::remove(socketFile());
    fs::remove(xdg.base() / "moved.sock");
  }
}

}  // namespace
}  // namespace varda::panelkit
