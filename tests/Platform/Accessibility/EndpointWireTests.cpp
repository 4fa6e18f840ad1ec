// The endpoint wire end to end: EndpointBackend → EndpointClient → (a real Unix socket and
// EndpointServer | LocalEndpointClient in process) → BackendEndpointService → TreeBackend.
// Every behaviour that both transports share runs on both, on one VirtualClock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Accessibility/BackendEndpointService.h"
#include "Platform/Accessibility/EndpointBackend.h"
#include "Platform/Accessibility/EndpointProtocol.h"
#include "Platform/Accessibility/EndpointServer.h"
#include "Platform/Accessibility/LocalEndpointClient.h"
#include "Platform/Accessibility/SocketEndpointClient.h"
#include "Platform/Accessibility/TreeBackend.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Support/TemporaryFolder.h"

namespace platform::ax {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using json = nlohmann::json;
using namespace std::chrono_literals;

// The fixture's tree is built with this pid and its resolver knows no other, so kPid + 1 serves
// below as an unknown application.
constexpr pid_t kPid = 4242;

// Serves a TreeBackend and holds every AXShowMenu press until the test releases it, as an
// application answers that press only when its menu closes.
class HoldingService final : public BackendEndpointService {
 public:
  // The base is given the tree's own endpoint name, which is not the path that clients use. The
  // round-trip test expects elements in replies to carry the client's path all the same.
  explicit HoldingService(TreeBackend& tree) : BackendEndpointService(tree, std::string(TreeBackend::kDefaultEndpoint)) {}

  // A held press never reaches the tree, so tests need no AXShowMenu action on their elements.
  // Returning without an answer leaves the caller waiting on its reply; every other request goes
  // straight to the base class.
  void handle(const EndpointRequest& request, EndpointResponder responder) override {
    if (request.op() == EndpointProtocol::kPerform && request.action() == "AXShowMenu") {
      const std::lock_guard lock(mutex_);
      held_.push_back(responder);
      changed_.notify_all();
      return;
    }
    BackendEndpointService::handle(request, responder);
  }

  // Blocks until `count` presses are held.
  void waitForHeld(std::size_t count) {
    // Counts the presses held now, not all that ever came: releaseOne takes one away. The
    // predicate is checked before sleeping, so a press that arrived earlier is not missed.
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return held_.size() >= count; });
  }

  // Answers the oldest held press.
  void releaseOne(AxError result = AxError::success) {
    // A placeholder, overwritten below. It is declared outside the inner block so that the answer
    // goes out after mutex_ is released and no transport code runs under the lock. At least one
    // press must be held, since front() of an empty vector is undefined; callers use waitForHeld
    // first.
    EndpointResponder responder(0, nullptr);
    {
      const std::lock_guard lock(mutex_);
      responder = held_.front();
      held_.erase(held_.begin());
    }
    // fail also carries success: with the default argument the waiting perform returns
    // AxError::success.
    responder.fail(result);
  }

 private:
  // Guards held_, which handle fills while a test's own thread waits on it or empties it.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<EndpointResponder> held_;
};

enum class Transport { socket, local };

// GoogleTest appends this to each test's name, as in ALateReplyIsDropped/Socket, so the names must
// be distinct and hold only letters, digits and underscores.
std::string transportName(const ::testing::TestParamInfo<Transport>& info) {
  return info.param == Transport::socket ? "Socket" : "Local";
}

// Sets up the same tree and service behind either transport. Tests arrange state directly on tree_
// and then act through backend_, using remote() to turn a tree element into the one a client would
// hold.
class EndpointWireTest : public ::testing::TestWithParam<Transport> {
 protected:
  // Both branches register service_ under the same endpoint_, so the rest of the fixture does not
  // depend on the transport. Only one of server_ and local_ is set, and closeEndpoint relies on
  // that. local_ keeps the concrete type, because removeEndpoint is called through it and not
  // through client_.
  EndpointWireTest() {
    if (GetParam() == Transport::socket) {
      server_ = std::make_unique<EndpointServer>(endpoint_, service_);
      client_ = std::make_shared<SocketEndpointClient>(clock_);
    } else {
      auto local = std::make_shared<LocalEndpointClient>(clock_);
      local->addEndpoint(endpoint_, service_);
      local_ = local;
      client_ = local;
    }
    makeBackend({});
  }

  // Replaces the backend but keeps client_, so a test can change the options without a new
  // connection or service. The resolver answers nullopt for a foreign pid, which appElement turns
  // into a null element. app_ is fetched again from the new backend.
  void makeBackend(EndpointBackend::Options options) {
    backend_ = std::make_unique<EndpointBackend>(
        client_,
        [endpoint = endpoint_](pid_t pid) -> std::optional<std::string> {
          if (pid != kPid) return std::nullopt;
          return endpoint;
        },
        std::move(options));
    app_ = backend_->appElement(kPid);
  }

  // The element of the tree's `element`, as the client sees it.
  Element remote(const Element& element) const { return Element(endpoint_, element.id()); }

  // Ends the endpoint: the server goes away, or the local service is removed.
  void closeEndpoint() {
    // server_ is set only for the socket transport, so it also tells which kind of endpoint is to
    // be closed.
    if (server_) {
      server_.reset();
    } else {
      local_->removeEndpoint(endpoint_);
    }
  }

  // The order of these members matters. Each is built from earlier ones: the path from the folder,
  // the service from the tree. Destruction runs backwards, so the backend and client go before the
  // server, the server before the service it calls, and the clock and folder outlive them all.
  testsupport::TemporaryFolder folder_{"orvin-ax"};
  // A real socket path for the socket transport; for the local one it is just the key under which
  // the service is registered.
  const std::string endpoint_ = (folder_.path() / "app.ax").string();
  VirtualClock clock_;
  TreeBackend tree_{kPid};
  HoldingService service_{tree_};
  std::unique_ptr<EndpointServer> server_;
  std::shared_ptr<LocalEndpointClient> local_;
  std::shared_ptr<EndpointClient> client_;
  std::unique_ptr<EndpointBackend> backend_;
  Element app_;
};

TEST_P(EndpointWireTest, EveryOperationAndValueKindRoundTrips) {
  // The values cover string, point, size, bool, number, element and element list. Fractions and a
  // negative number (12.5, -3.25) would show any rounding or lost sign on the way.
  const Element window = tree_.addElement(tree_.application(), "AXWindow", "Edit: Song");
  tree_.setAttribute(window, "AXPosition", Value::fromPoint({12.5, 40}));
  tree_.setAttribute(window, "AXSize", Value::fromSize({800, 600}));
  tree_.setAttribute(window, "AXMain", Value::fromBool(true));
  tree_.setSettable(window, "AXMain");
  // Present but without a value, unlike AXNope below, which is never set. The two must come back
  // as different errors.
  tree_.setNoValue(window, "AXDefaultButton");
  const Element slider = tree_.addElement(window, "AXSlider");
  tree_.setAttribute(slider, "AXValue", Value::fromNumber(-3.25));
  int presses = 0;
  tree_.setAction(slider, "AXIncrement", [&] {
    ++presses;
    return AxError::success;
  });

  EXPECT_EQ(app_, Element(endpoint_, "app"));
  // The tree stores window under its own endpoint name, so equality with remote(window) shows that
  // elements inside a value are translated too, not just the element a request is addressed to.
  EXPECT_EQ(backend_->copy(app_, "AXChildren"), Result<Value>(Value::fromElements({remote(window)})));
  EXPECT_EQ(backend_->copy(remote(window), "AXTitle"), Result<Value>(Value::fromString("Edit: Song")));
  EXPECT_EQ(backend_->copy(remote(window), "AXPosition"), Result<Value>(Value::fromPoint({12.5, 40})));
  EXPECT_EQ(backend_->copy(remote(window), "AXSize"), Result<Value>(Value::fromSize({800, 600})));
  EXPECT_EQ(backend_->copy(remote(window), "AXMain"), Result<Value>(Value::fromBool(true)));
  EXPECT_EQ(backend_->copy(remote(slider), "AXValue"), Result<Value>(Value::fromNumber(-3.25)));
  EXPECT_EQ(backend_->copy(remote(slider), "AXParent"), Result<Value>(Value::fromElement(remote(window))));

  // The call succeeds as a whole although two attributes fail. Each slot holds its own result, in
  // the order the names were asked for.
  const auto slots = backend_->copyMulti(remote(window), {"AXRole", "AXTitle", "AXDefaultButton", "AXNope"});
  ASSERT_TRUE(slots.ok());
  EXPECT_THAT(slots.value(),
              ElementsAre(Result<Value>(Value::fromString("AXWindow")), Result<Value>(Value::fromString("Edit: Song")),
                          Result<Value>(AxError::noValue), Result<Value>(AxError::attributeUnsupported)));

  EXPECT_EQ(backend_->set(remote(window), "AXMain", Value::fromBool(false)), AxError::success);
  // Read from the tree itself and not through the wire, so a success reply alone cannot make the
  // check pass.
  EXPECT_EQ(tree_.storedValue(window, "AXMain"), std::optional<Value>(Value::fromBool(false)));
  EXPECT_EQ(backend_->isSettable(remote(window), "AXMain"), Result<bool>(true));
  EXPECT_EQ(backend_->isSettable(remote(window), "AXTitle"), Result<bool>(false));
  EXPECT_EQ(backend_->perform(remote(slider), "AXIncrement"), AxError::success);
  EXPECT_EQ(presses, 1);
  EXPECT_THAT(backend_->actionNames(remote(slider)).value(), ElementsAre("AXIncrement"));
  EXPECT_THAT(backend_->attributeNames(remote(window)).value(), Contains("AXPosition"));
  EXPECT_EQ(backend_->pid(remote(slider)), Result<pid_t>(kPid));
  // Each answered request must have left the client's record of waiting ones, the failed slots
  // notwithstanding.
  EXPECT_EQ(client_->pendingCount(), 0u);
}

TEST_P(EndpointWireTest, ErrorKindsTravelAsThemselves) {
  const Element button = tree_.addElement(tree_.application(), "AXButton", "Bounce");
  tree_.setAction(button, "AXPress", [] { return AxError::cannotComplete; });  // disabled
  const Element gone = tree_.addElement(tree_.application(), "AXWindow");
  // The handle `gone` stays usable as a value, but the tree no longer accepts its id.
  tree_.remove(gone);

  EXPECT_EQ(backend_->copy(remote(button), "AXMenuBar").error(), AxError::attributeUnsupported);
  EXPECT_EQ(backend_->perform(remote(button), "AXPress"), AxError::cannotComplete);
  EXPECT_EQ(backend_->perform(remote(button), "AXRaise"), AxError::actionUnsupported);
  // AXTitle exists and can be read, but was never made settable; writing it gives the same error
  // as an attribute that is not there.
  EXPECT_EQ(backend_->set(remote(button), "AXTitle", Value::fromString("x")), AxError::attributeUnsupported);
  EXPECT_EQ(backend_->copy(remote(gone), "AXRole").error(), AxError::invalidElement);
  // A removed element fails the whole call. Errors in single slots are kept for attributes of an
  // element that still exists.
  EXPECT_EQ(backend_->copyMulti(remote(gone), {"AXRole"}).error(), AxError::invalidElement);
  // An id the tree never gave out is answered just like that of a removed element.
  EXPECT_EQ(backend_->copy(Element(endpoint_, "e999"), "AXRole").error(), AxError::invalidElement);
}

TEST_P(EndpointWireTest, AHeldReplyDoesNotHoldUpTheOthers) {
  const Element control = tree_.addElement(tree_.application(), "AXStaticText", "Kick - Audio Track ");
  // launch::async is needed: a deferred call would not start until menu.get(), and waitForHeld
  // would block for good.
  auto menu = std::async(std::launch::async, [&] { return backend_->perform(remote(control), "AXShowMenu"); });
  // Makes sure the press has arrived before the next requests are sent; otherwise they might
  // simply have been quicker.
  service_.waitForHeld(1);

  // Requests sent after the held one are answered first.
  EXPECT_EQ(backend_->copy(remote(control), "AXTitle"), Result<Value>(Value::fromString("Kick - Audio Track ")));
  EXPECT_EQ(backend_->copy(app_, "AXRole"), Result<Value>(Value::fromString("AXApplication")));
  // A wait of zero only polls. The press must still be open after two later requests were
  // answered, which shows that replies are matched to requests and not taken in order.
  EXPECT_EQ(menu.wait_for(0s), std::future_status::timeout);

  service_.releaseOne();
  EXPECT_EQ(menu.get(), AxError::success);
}

TEST_P(EndpointWireTest, ConcurrentCallersEachGetTheirOwnReply) {
  // Filled completely before the threads start, which then only read it, so it needs no lock.
  std::vector<Element> elements;
  for (int i = 0; i < 8; ++i) elements.push_back(tree_.addElement(tree_.application(), "AXRow", "row " + std::to_string(i)));
  std::vector<std::future<int>> callers;
  for (int i = 0; i < 8; ++i) {
    // i is captured by value because the loop changes it while earlier callers run. Each caller
    // reads one row 40 times, and the eight titles differ, so a reply given to the wrong caller
    // lowers its count below 40.
    callers.push_back(std::async(std::launch::async, [&, i] {
      int right = 0;
      for (int n = 0; n < 40; ++n) {
        right += backend_->copy(remote(elements[i]), "AXTitle") ==
                 Result<Value>(Value::fromString("row " + std::to_string(i)));
      }
      return right;
    }));
  }
  for (auto& caller : callers) EXPECT_EQ(caller.get(), 40);
}

TEST_P(EndpointWireTest, NoReplyInTimeIsCannotCompleteOnTheInjectedClock) {
  const Element control = tree_.addElement(tree_.application(), "AXStaticText");
  backend_->setMessagingTimeout(remote(control), 50ms);
  const Clock::TimePoint start = clock_.now();
  auto menu = std::async(std::launch::async, [&] { return backend_->perform(remote(control), "AXShowMenu"); });
  service_.waitForHeld(1);
  // The service can hold the press before the caller has gone to sleep on the clock. nextWake is
  // meaningful only once the caller is registered as a sleeper.
  clock_.waitForSleepers(1);
  EXPECT_EQ(clock_.nextWake(), std::optional(start + 50ms)) << "the element's own time-out applies";

  // Steps to both sides of the deadline: at 49 ms the caller still sleeps, at 50 ms it gives up.
  // No real time has to pass.
  clock_.advance(49ms);
  EXPECT_EQ(clock_.sleeperCount(), 1u) << "still waiting 1 ms before the deadline";
  clock_.advance(1ms);
  EXPECT_EQ(menu.get(), AxError::cannotComplete);
}

TEST_P(EndpointWireTest, ALateReplyIsDropped) {
  // Must exist before the late reply arrives, so that the message about dropping it is captured.
  LogCapture capture({.subsystem = "com.varda.platform", .category = "accessibility"});
  const Element control = tree_.addElement(tree_.application(), "AXStaticText", "late");
  backend_->setMessagingTimeout(remote(control), 50ms);
  auto menu = std::async(std::launch::async, [&] { return backend_->perform(remote(control), "AXShowMenu"); });
  service_.waitForHeld(1);
  clock_.waitForSleepers(1);
  // Lets the request run out while its responder stays in held_, so that the answer below comes
  // for a request nobody waits for.
  clock_.advance(50ms);
  ASSERT_EQ(menu.get(), AxError::cannotComplete);

  // failure differs from the result of either call here, so this answer would show up if it were
  // handed to the following copy.
  service_.releaseOne(AxError::failure);  // the application answers after all
  // The next request gets its own reply, not the late one.
  EXPECT_EQ(backend_->copy(remote(control), "AXTitle"), Result<Value>(Value::fromString("late")));
  EXPECT_EQ(client_->pendingCount(), 0u);
  EXPECT_THAT(capture.messages(), Contains(HasSubstr("dropped: no request waits for it")));
}

TEST_P(EndpointWireTest, TheSystemWideTimeOutAppliesUnlessAnElementHasItsOwn) {
  const Element control = tree_.addElement(tree_.application(), "AXStaticText");
  // With no time-out set on the element or system-wide, the default of 2 s applies.
  EXPECT_EQ(backend_->messagingTimeout(remote(control)), 2s);

  // The system-wide element stands for all elements without a time-out of their own; its value is
  // kept in the client, not in this backend.
  backend_->setMessagingTimeout(Element::systemWide(), 500ms);
  EXPECT_EQ(client_->defaultTimeout(), 500ms) << "shared with the desktop and input calls";
  EXPECT_EQ(backend_->messagingTimeout(remote(control)), 500ms);
  Clock::TimePoint start = clock_.now();
  auto menu = std::async(std::launch::async, [&] { return backend_->perform(remote(control), "AXShowMenu"); });
  // waitForHeld is not needed here: the test looks only at the caller's deadline, not at what the
  // service has received.
  clock_.waitForSleepers(1);
  EXPECT_EQ(clock_.nextWake(), std::optional(start + 500ms));
  clock_.advance(500ms);
  EXPECT_EQ(menu.get(), AxError::cannotComplete);

  // Set before the system-wide value is cleared, to show that clearing one leaves the other alone.
  backend_->setMessagingTimeout(remote(control), 50ms);
  // Zero removes a setting instead of meaning "do not wait". System-wide it restores the 2 s
  // default; on an element, as at the end, it lets the system-wide or default value apply again.
  backend_->setMessagingTimeout(Element::systemWide(), 0s);  // back to the default
  EXPECT_EQ(backend_->messagingTimeout(app_), 2s);
  EXPECT_EQ(backend_->messagingTimeout(remote(control)), 50ms);
  backend_->setMessagingTimeout(remote(control), 0s);
  EXPECT_EQ(backend_->messagingTimeout(remote(control)), 2s);
}

TEST_P(EndpointWireTest, ElementTimeOutsAreKeptForTheMostRecentElementsOnly) {
  // These ids name nothing in the tree. Setting and reading a time-out needs no element behind it.
  const Element first(endpoint_, "e-first");
  backend_->setMessagingTimeout(first, 50ms);
  // With `first` already recorded, this loop brings the number of elements to one above the limit,
  // so exactly the oldest has to go.
  for (std::size_t i = 0; i < EndpointBackend::kMaxElementTimeouts; ++i) {
    const Element element(endpoint_, "e" + std::to_string(i));
    backend_->setMessagingTimeout(element, 50ms);
    // Every second element is set, cleared and set again. It must still count as one, and the
    // cleared setting must not later take the new one with it.
    if (i % 2 == 0) backend_->setMessagingTimeout(element, 0s);
    backend_->setMessagingTimeout(element, 50ms);
  }
  const Element last(endpoint_, "e" + std::to_string(EndpointBackend::kMaxElementTimeouts - 1));
  EXPECT_EQ(backend_->messagingTimeout(first), 2s) << "the oldest was forgotten";
  EXPECT_EQ(backend_->messagingTimeout(last), 50ms);
}

TEST_P(EndpointWireTest, AClosedEndpointEndsWaitingCallsAndThenIsGone) {
  const Element control = tree_.addElement(tree_.application(), "AXStaticText");
  auto menu = std::async(std::launch::async, [&] { return backend_->perform(remote(control), "AXShowMenu"); });
  // The press must be in progress when the endpoint closes: a call that is already waiting ends
  // with cannotComplete, while one begun afterwards gets invalidElement.
  service_.waitForHeld(1);
  closeEndpoint();
  // Ended at once, without the clock moving.
  EXPECT_EQ(menu.get(), AxError::cannotComplete);
  EXPECT_EQ(backend_->copy(app_, "AXRole").error(), AxError::invalidElement);
  // The held responder outlives the server or registration it came from, so answering it now must
  // neither reach a caller nor use what is gone.
  service_.releaseOne();  // the answer goes nowhere
  EXPECT_EQ(client_->pendingCount(), 0u);
}

TEST_P(EndpointWireTest, UnknownApplicationsAndEndpointsAreInvalidElements) {
  // The null element is not an error in itself; the error appears once it is used in a request.
  EXPECT_TRUE(backend_->appElement(kPid + 1).isNull());
  EXPECT_EQ(backend_->copy(backend_->appElement(kPid + 1), "AXRole").error(), AxError::invalidElement);
  EXPECT_EQ(backend_->copy(Element((folder_.path() / "nobody.ax").string(), "app"), "AXRole").error(),
            AxError::invalidElement);
  // The system-wide element belongs to no endpoint, so reading from it is a wrong argument and not
  // a missing element.
  EXPECT_EQ(backend_->copy(Element::systemWide(), "AXRole").error(), AxError::illegalArgument);
}

TEST_P(EndpointWireTest, AnUntrustedProcessSendsNothing) {
  bool trusted = false;
  // The flag is captured by reference and consulted again for later calls: setting it to true
  // below takes effect without a new backend.
  makeBackend({.isTrusted = [&] { return trusted; }});
  // Counted at the tree, the far end of the wire, so an unchanged number shows that neither
  // refused call got through to it.
  const std::size_t before = tree_.requestCount();
  EXPECT_EQ(backend_->copy(app_, "AXRole").error(), AxError::apiDisabled);
  EXPECT_EQ(backend_->perform(app_, "AXRaise"), AxError::apiDisabled);
  EXPECT_EQ(tree_.requestCount(), before);
  trusted = true;
  EXPECT_TRUE(backend_->copy(app_, "AXRole").ok());
}

TEST_P(EndpointWireTest, RequestsTheServiceDoesNotKnowAreIllegalArguments) {
  // These calls go to the client directly, because EndpointBackend offers no way to build such
  // requests: an unknown op, a missing attribute, a string where a bool belongs, and a body that
  // is not an object.
  EXPECT_EQ(client_->call(endpoint_, json{{"op", "standin.nothing"}}).error(), AxError::illegalArgument);
  EXPECT_EQ(client_->call(endpoint_, json{{"op", "copy"}, {"element", "app"}}).error(), AxError::illegalArgument)
      << "no attribute";
  EXPECT_EQ(client_->call(endpoint_, json{{"op", "set"}, {"element", "app"}, {"attribute", "AXMain"},
                                          {"value", {{"bool", "yes"}}}})
                .error(),
            AxError::illegalArgument);
  EXPECT_EQ(client_->call(endpoint_, json::array()).error(), AxError::illegalArgument);
}

// Runs each TEST_P above twice, once per transport.
INSTANTIATE_TEST_SUITE_P(BothTransports, EndpointWireTest, ::testing::Values(Transport::socket, Transport::local),
                         transportName);

// ---- The socket alone

// A connected raw socket, for talking to a server byte by byte.
class RawConnection {
 public:
  explicit RawConnection(const std::string& path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Zeroed, so the copied path is followed by a NUL although only its characters are copied.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    // The result is only recorded. Whether a failed connection matters is for the test to decide
    // through connected().
    connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  }
  ~RawConnection() { ::close(fd_); }

  bool connected() const { return connected_; }
  // MSG_NOSIGNAL turns a write to a closed connection into an error, where SIGPIPE would end the
  // whole test program. A failed ASSERT leaves only this function, not the calling test.
  void send(const std::string& bytes) { ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size())); }
  // The next line, without its newline; empty at the end of the stream.
  std::string readLine() {
    while (true) {
      // Looks in the buffer first, since one recv may bring several lines; what follows the
      // newline is kept for the next call.
      if (const auto newline = buffer_.find('\n'); newline != std::string::npos) {
        std::string line = buffer_.substr(0, newline);
        buffer_.erase(0, newline + 1);
        return line;
      }
      char chunk[4096];
      const ssize_t count = ::recv(fd_, chunk, sizeof(chunk), 0);
      // A receive error is treated like the end of the stream, and an unfinished line is not
      // returned.
      if (count <= 0) return {};
      buffer_.append(chunk, static_cast<std::size_t>(count));
    }
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  std::string buffer_;
};

// Uses the plain service, since nothing is held here. Each test creates its own server because the
// tests differ in its options and lifetime.
class EndpointServerTest : public ::testing::Test {
 protected:
  testsupport::TemporaryFolder folder_{"orvin-ax"};
  const std::string endpoint_ = (folder_.path() / "app.ax").string();
  TreeBackend tree_{kPid};
  BackendEndpointService service_{tree_, std::string(TreeBackend::kDefaultEndpoint)};
};

TEST_F(EndpointServerTest, TheSocketIsOnlyForThisUser) {
  const EndpointServer server(endpoint_, service_);
  struct stat status {};
  // lstat looks at the path itself; stat would follow a symbolic link and describe its target.
  ASSERT_EQ(::lstat(endpoint_.c_str(), &status), 0);
  EXPECT_TRUE(S_ISSOCK(status.st_mode));
  // The mask drops the file-type bits. What remains must be read and write for the owner and
  // nothing for group or others.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(EndpointServerTest, GarbageIsAnsweredAndTheConnectionGoesOn) {
  // The limit is set low so that the lines with 300 filler characters exceed it while the other
  // cases stay below it.
  const EndpointServer server(endpoint_, service_, EndpointServer::Options{.maxRequestLength = 256});
  RawConnection peer(endpoint_);
  ASSERT_TRUE(peer.connected());
  struct Case {
    std::string line;
    json reply;
  };
  // The reply repeats an id only if the request had a usable one: 5, 6 and 8 come back, while -1
  // and the string "7" do not. The last case contains id 9, but its line is over the limit and is
  // answered without an id.
  const Case cases[] = {
      {"not json", json::parse(R"({"error":"illegalArgument"})")},
      {"\xff\xfe\x01", json::parse(R"({"error":"illegalArgument"})")},
      {"[1,2,3]", json::parse(R"({"error":"illegalArgument"})")},
      {R"({"id":-1,"op":"pid","element":"app"})", json::parse(R"({"error":"illegalArgument"})")},
      {R"({"id":"7","op":"pid","element":"app"})", json::parse(R"({"error":"illegalArgument"})")},
      {R"({"id":5})", json::parse(R"({"id":5,"error":"illegalArgument"})")},
      {R"({"id":6,"op":"bogus"})", json::parse(R"({"id":6,"error":"illegalArgument"})")},
      {R"({"id":8,"op":"copy","element":"app","attribute":7})", json::parse(R"({"id":8,"error":"illegalArgument"})")},
      {std::string(300, 'x'), json::parse(R"({"error":"illegalArgument"})")},
      {R"({"id":9,"op":"copy","element":"app","attribute":")" + std::string(300, 'A') + "\"}",
       json::parse(R"({"error":"illegalArgument"})")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 60));
    // One line out, one line back. A missing or additional reply would shift the following ones
    // and make their cases fail.
    peer.send(c.line + "\n");
    EXPECT_EQ(json::parse(peer.readLine()), c.reply);
  }
  // A carriage return before the newline must not spoil an otherwise valid request.
  peer.send(R"({"id":10,"op":"pid","element":"app"})" "\r\n");
  EXPECT_EQ(json::parse(peer.readLine()), json::parse(R"({"id":10,"value":4242})"));
  // Still the one connection from the start: none of the bad lines made the server close it.
  EXPECT_EQ(server.connectionCount(), 1u);
}

TEST_F(EndpointServerTest, AStaleSocketIsReplacedButNothingElse) {
  { const EndpointServer first(endpoint_, service_); }
  {
    // A socket file left behind by a crashed run.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, endpoint_.data(), endpoint_.size());
    // bind creates the file and closing the descriptor does not remove it, which leaves a socket
    // nobody listens on. bind also fails on an existing path, so this shows that the first server
    // had removed its own.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
  }
  {
    const EndpointServer second(endpoint_, service_);
    RawConnection peer(endpoint_);
    EXPECT_TRUE(peer.connected());
  }
  EXPECT_FALSE(std::filesystem::exists(endpoint_)) << "the server removes its socket";
  std::ofstream(endpoint_) << "precious";
  // An ordinary file at the path must stop the server from starting; the next check shows that it
  // was not deleted.
  EXPECT_THROW(EndpointServer(endpoint_, service_), std::system_error);
  EXPECT_TRUE(std::filesystem::is_regular_file(endpoint_));
}

TEST_F(EndpointServerTest, APeerOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  const EndpointServer server(endpoint_, service_);
  // Let the other user reach the socket, so only the peer check stands in the way.
  std::filesystem::permissions(folder_.path(), std::filesystem::perms::all);
  // The server made its socket 0600, which alone would keep the other user out and hide whether
  // the peer is checked.
  std::filesystem::permissions(endpoint_, std::filesystem::perms::all);
  int results[2];
  // The child reports through this pipe, as a failed expectation in a forked process would not
  // reach the parent's test result.
  ASSERT_EQ(::pipe(results), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    // Only async-signal-safe calls in the child of a threaded process.
    char verdict = 'x';
    // The group goes first: once the user id is given up, the process may no longer change its
    // group. If either call fails the verdict stays 'x', so a failed setup cannot pass for a
    // refusal.
    if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::memcpy(address.sun_path, endpoint_.data(), endpoint_.size());
      // Connecting can succeed even for a peer that will be refused, because the kernel completes
      // it before the server accepts. Hence 'c' is a failure of the test's setup, and the refusal
      // is looked for in recv.
      if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        verdict = 'c';
      } else {
        const char request[] = "{\"id\":1,\"op\":\"pid\",\"element\":\"app\"}\n";
        // The server may already have closed the connection, so the result is ignored;
        // MSG_NOSIGNAL keeps the child alive to report. The size minus one leaves out the
        // literal's terminating NUL.
        [[maybe_unused]] const ssize_t sent = ::send(fd, request, sizeof(request) - 1, MSG_NOSIGNAL);
        char reply[64];
        verdict = ::recv(fd, reply, sizeof(reply), 0) <= 0 ? 'r' : 'a';  // refused or answered
      }
    }
    [[maybe_unused]] const ssize_t written = ::write(results[1], &verdict, 1);
    ::_exit(0);
  }
  ::close(results[1]);
  char verdict = 0;
  // The parent has closed its own writing end, so if the child dies without a verdict this read
  // returns 0 and does not block.
  ASSERT_EQ(::read(results[0], &verdict, 1), 1);
  ::close(results[0]);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(verdict, 'r') << "the connection must be closed without an answer";
}

// ---- The client against a server that answers badly

// A listening socket that answers each request with the test's lines, then the right reply.
class ScriptedServer {
 public:
  explicit ScriptedServer(const std::string& path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    // Listening starts here, before any thread runs, so a client may connect at once and wait in
    // the queue until serve accepts it.
    EXPECT_EQ(::listen(fd_, 4), 0);
  }
  ~ScriptedServer() {
    // The thread ends only when its peer hangs up. The tests therefore declare the server before
    // the client, which is then destroyed first.
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }

  // Accepts one connection; for each request answers `before` (with "$ID" replaced by the
  // request's id) and then `reply` likewise.
  void serve(std::vector<std::string> before, std::string reply) {
    thread_ = std::thread([this, before = std::move(before), reply = std::move(reply)] {
      // Accepts once only. A client that dropped this connection and opened another would get no
      // answers.
      const int peer = ::accept(fd_, nullptr, nullptr);
      std::string buffer;
      char chunk[4096];
      while (true) {
        const ssize_t count = ::recv(peer, chunk, sizeof(chunk), 0);
        if (count <= 0) break;
        buffer.append(chunk, static_cast<std::size_t>(count));
        std::size_t newline = 0;
        // One recv may end in the middle of a request or bring several, so complete lines are
        // taken out and the rest waits for more bytes.
        while ((newline = buffer.find('\n')) != std::string::npos) {
          const json request = json::parse(buffer.substr(0, newline));
          buffer.erase(0, newline + 1);
          const std::string id = std::to_string(request.at("id").get<std::uint64_t>());
          std::string out;
          // The bad lines and the right reply go out in one send, in this order, so the client
          // meets the bad ones first.
          for (std::string line : before) out += substitute(line, id) + "\n";
          out += substitute(reply, id) + "\n";
          ::send(peer, out.data(), out.size(), MSG_NOSIGNAL);
        }
      }
      ::close(peer);
    });
  }

 private:
  static std::string substitute(std::string text, const std::string& id) {
    // Fills in each occurrence: with id 12, {"id":$ID} becomes {"id":12}, while a quoted "$ID"
    // becomes the string "12". The search ends because an id consists of digits and never contains
    // the marker.
    for (std::size_t at = 0; (at = text.find("$ID", at)) != std::string::npos;) text.replace(at, 3, id);
    return text;
  }

  int fd_ = -1;
  std::thread thread_;
};

TEST(EndpointClientTest, UnreadableRepliesAreDroppedAndTheRightOneStillArrives) {
  testsupport::TemporaryFolder folder("orvin-ax");
  const std::string path = (folder.path() / "bad.ax").string();
  ScriptedServer server(path);
  // Every line of the first list must be skipped without ending the request, even those with the
  // right id: an error called "success" or an unknown error name is no usable reply. The quoted id
  // has the wrong type, and nobody waits for 999999.
  server.serve({"garbage", "\xff\xfe", "[]", R"({"id":"$ID","value":1})", R"({"id":$ID,"error":"success"})",
                R"({"id":$ID,"error":"ETIMEDOUT"})", R"({"id":999999,"value":{"string":"someone else's"}})"},
               R"({"id":$ID,"value":{"string":"AXApplication"}})");
  // Nothing advances this clock, so the calls cannot end by time-out; they need the right reply.
  VirtualClock clock;
  auto client = std::make_shared<SocketEndpointClient>(clock);
  EndpointBackend backend(client, [&](pid_t) { return std::optional<std::string>(path); });
  EXPECT_EQ(backend.copy(backend.appElement(1), "AXRole"), Result<Value>(Value::fromString("AXApplication")));
  // The second call gets the same bad lines on the same connection, as the server accepts just
  // one. The client must not have closed it over them.
  EXPECT_EQ(backend.copy(backend.appElement(1), "AXRole"), Result<Value>(Value::fromString("AXApplication")));
}

TEST(EndpointClientTest, ARightlyAddressedReplyOfTheWrongShapeIsAnIllegalArgument) {
  testsupport::TemporaryFolder folder("orvin-ax");
  const std::string path = (folder.path() / "bad.ax").string();
  ScriptedServer server(path);
  // Here the envelope is right, with a matching id and a value, but the value is of no known kind.
  // The request ends with an error instead of waiting for a better reply, unlike the lines dropped
  // in the test above.
  server.serve({}, R"({"id":$ID,"value":{"colour":"red"}})");
  VirtualClock clock;
  auto client = std::make_shared<SocketEndpointClient>(clock);
  EndpointBackend backend(client, [&](pid_t) { return std::optional<std::string>(path); });
  const Element app = backend.appElement(1);
  // The five operations expect different results (a value, slots, a pid, names, a bool), and each
  // must reject this object.
  EXPECT_EQ(backend.copy(app, "AXRole").error(), AxError::illegalArgument);
  EXPECT_EQ(backend.copyMulti(app, {"AXRole"}).error(), AxError::illegalArgument);
  EXPECT_EQ(backend.pid(app).error(), AxError::illegalArgument);
  EXPECT_EQ(backend.attributeNames(app).error(), AxError::illegalArgument);
  EXPECT_EQ(backend.isSettable(app, "AXRole").error(), AxError::illegalArgument);
}

}  // namespace
}  // namespace platform::ax
