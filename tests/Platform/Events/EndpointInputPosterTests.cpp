// EndpointInputPoster: HID events reach the frontmost application's endpoint, pid events the
// endpoint of that process, and events nobody can take are dropped and logged.
#include "Platform/Events/EndpointInputPoster.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <mutex>
#include <vector>

#include "Platform/Accessibility/EndpointServer.h"
#include "Platform/Accessibility/LocalEndpointClient.h"
#include "Platform/Accessibility/SocketEndpointClient.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Events/InputEventCoding.h"
#include "Platform/Events/RecordingInputPoster.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Support/TemporaryFolder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

// An application's endpoint that records the input it is given.
class InputRecorder final : public ax::EndpointService {
 public:
  // Decodes the message first, so a request that is not an input event is answered with
  // illegalArgument and leaves no record. A valid one is recorded before it is answered, and a
  // poster that has its answer can count on finding the event in received().
  void handle(const ax::EndpointRequest& request, ax::EndpointResponder responder) override {
    std::optional<InputRequest> input = InputEventCoding::decode(request.message());
    if (!input) {
      responder.fail(ax::AxError::illegalArgument);
      return;
    }
    {
      // The inner block releases the mutex before responder.done() runs. Code that the answer sets
      // off may then call received(), which would deadlock on this non-recursive mutex if it were
      // still held.
      const std::lock_guard lock(mutex_);
      received_.push_back(std::move(*input));
    }
    responder.done();
  }
  // Returns a copy taken under the lock, so a matcher works on a fixed snapshot even if handle()
  // runs on another thread meanwhile.
  std::vector<InputRequest> received() {
    const std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  std::mutex mutex_;
  std::vector<InputRequest> received_;
};

// Member order matters here: the endpoint paths derive from folder_, client_ takes clock_, and
// poster_ takes workspace_ and client_. Destruction runs in reverse, so the registrations go
// before the workspace and the folder goes last. The constructor body runs after all of these
// initializers, which is why it can already use client_ and both paths.
class EndpointInputPosterTest : public ::testing::Test {
 protected:
  EndpointInputPosterTest() {
    client_->addEndpoint(workstationEndpoint_, workstation_);
    // No registration names this endpoint. It is there so that a test can show that nothing strays
    // to it.
    client_->addEndpoint(otherEndpoint_, other_);
  }

  testsupport::TemporaryFolder folder_{"orvin-events"};
  const std::string workstationEndpoint_ = (folder_.path() / "standin.ax").string();
  const std::string otherEndpoint_ = (folder_.path() / "other.ax").string();
  VirtualClock clock_;
  InputRecorder workstation_;
  InputRecorder other_;
  std::shared_ptr<ax::LocalEndpointClient> client_ = std::make_shared<ax::LocalEndpointClient>(clock_);
  Workspace workspace_{folder_.path() / "registry"};
  EndpointInputPoster poster_{workspace_, client_};
  // The workstation and a phantom it hosts share this process and its endpoint.
  RunningApplicationRegistration standIn_ =
      workspace_.registerRunningApplication("com.avid.ProTools", fs::path(workstationEndpoint_));
  // Both registrations carry the same path and come from the same process, so only the bundle
  // identifier in a recorded request tells which application was meant.
  RunningApplicationRegistration link_ =
      workspace_.registerRunningApplication("com.avid.link", fs::path(workstationEndpoint_));
};

TEST_F(EndpointInputPosterTest, HidEventsGoToTheFrontmostApplicationByName) {
  workspace_.setFrontmost(FrontmostApplication{"com.avid.ProTools", ::getpid()});
  EXPECT_TRUE(poster_.key(Key::shift, true, ModifierFlag::shift, u"", EventTarget::hid()));
  EXPECT_TRUE(poster_.key(Key::a, true, ModifierFlag::shift, u"", EventTarget::hid()));
  EXPECT_TRUE(poster_.mouse(MouseEventKind::leftDown, {10, 20}, 0));
  // The process and endpoint stay the same and only the name changes. The last record must carry
  // the new name, which shows that the frontmost application is looked up for each event and not
  // kept from the first.
  workspace_.setFrontmost(FrontmostApplication{"com.avid.link", ::getpid()});
  EXPECT_TRUE(poster_.key(Key::escape, true, 0, u"", EventTarget::hid()));

  // ElementsAre checks order and count as well as content. Key::shift arrives as code 56, Key::a
  // as 0 and Key::escape as 53, while the Shift flag arrives as 0x20000.
  EXPECT_THAT(workstation_.received(),
              ElementsAre(InputRequest{KeyEvent{56, true, 0x20000, u"", EventTarget::hid()}, "com.avid.ProTools"},
                          InputRequest{KeyEvent{0, true, 0x20000, u"", EventTarget::hid()}, "com.avid.ProTools"},
                          InputRequest{MouseEvent{MouseEventKind::leftDown, {10, 20}, 0}, "com.avid.ProTools"},
                          InputRequest{KeyEvent{53, true, 0, u"", EventTarget::hid()}, "com.avid.link"}));
  EXPECT_TRUE(other_.received().empty());
}

TEST_F(EndpointInputPosterTest, PidEventsGoToThatProcessWhateverIsInFront) {
  // Puts the hosted application in front on purpose: if the pid route consulted the frontmost
  // application, its name would show up in the record in place of std::nullopt.
  workspace_.setFrontmost(FrontmostApplication{"com.avid.link", ::getpid()});
  EXPECT_TRUE(poster_.key(Key::a, true, ModifierFlag::command, u"", EventTarget::process(::getpid())));
  EXPECT_THAT(workstation_.received(),
              ElementsAre(InputRequest{KeyEvent{0, true, 0x100000, u"", EventTarget::process(::getpid())},
                                       std::nullopt}))
      << "a pid event names no application: it belongs to the endpoint's own";
}

TEST_F(EndpointInputPosterTest, EventsNobodyCanTakeAreDroppedAndLogged) {
  // Must exist before the first post, since the messages checked at the end are logged while the
  // events are being dropped.
  LogCapture capture({.subsystem = "com.varda.platform", .category = "events"});
  // The fixture sets no frontmost application, so these first two posts have nobody to go to. The
  // mouse call takes no target and depends on the frontmost application just as a HID key does.
  EXPECT_FALSE(poster_.key(Key::a, true, 0, u"", EventTarget::hid())) << "nothing in front";
  EXPECT_FALSE(poster_.mouse(MouseEventKind::leftUp, {1, 1}, 0));
  // Relies on no registration existing for pid 999999, as the fixture registers only this process.
  EXPECT_FALSE(poster_.key(Key::a, true, 0, u"", EventTarget::process(999999)));
  // Registered without an endpoint path, and held in a variable so that the registration lasts
  // through the post below. The pid is the one the fixture's two applications use, and those do
  // have an endpoint, so the refusal shows that a HID event is routed by the bundle identifier and
  // not by the pid alone.
  const RunningApplicationRegistration silent = workspace_.registerRunningApplication("org.orvin.silent");
  workspace_.setFrontmost(FrontmostApplication{"org.orvin.silent", ::getpid()});
  EXPECT_FALSE(poster_.key(Key::a, true, 0, u"", EventTarget::hid())) << "in front without an endpoint";
  EXPECT_TRUE(workstation_.received().empty());
  EXPECT_THAT(capture.messages(), Contains(HasSubstr("no application is frontmost")));
  EXPECT_THAT(capture.messages(), Contains(HasSubstr("has no endpoint")));
}

TEST_F(EndpointInputPosterTest, AnEndpointThatIsGoneLosesTheEvent) {
  workspace_.setFrontmost(FrontmostApplication{"com.avid.ProTools", ::getpid()});
  // The registration still names this path, so the poster finds an endpoint for the frontmost
  // application. The failure comes from the client, which no longer has anything at that path, and
  // must reach the caller as false.
  client_->removeEndpoint(workstationEndpoint_);
  EXPECT_FALSE(poster_.key(Key::a, true, 0, u"", EventTarget::hid()));
}

// Runs the same route with a real server and socket client in place of the in-process one. The
// recorder is declared before the server that hands it requests, so it is destroyed after the
// server.
TEST(EndpointInputPosterSocketTest, TheSameEventsArriveOverTheSocket) {
  testsupport::TemporaryFolder folder("orvin-events");
  const std::string endpoint = (folder.path() / "standin.ax").string();
  InputRecorder workstation;
  const ax::EndpointServer server(endpoint, workstation);
  VirtualClock clock;
  const Workspace workspace(folder.path() / "registry");
  const RunningApplicationRegistration standIn =
      workspace.registerRunningApplication("com.avid.ProTools", fs::path(endpoint));
  workspace.setFrontmost(FrontmostApplication{"com.avid.ProTools", ::getpid()});
  EndpointInputPoster poster(workspace, std::make_shared<ax::SocketEndpointClient>(clock));

  EXPECT_TRUE(poster.key(Key::a, true, 0, u"é", EventTarget::hid()));
  EXPECT_TRUE(poster.key(Key::a, false, 0, u"é", EventTarget::hid()));
  // The fractional coordinate and the combined flags must survive encoding: 0x20000 for Shift with
  // 0x80000 for Option gives the 0xA0000 expected below.
  EXPECT_TRUE(poster.mouse(MouseEventKind::rightDown, {5.5, 6}, ModifierFlag::shift | ModifierFlag::option));
  EXPECT_THAT(workstation.received(),
              ElementsAre(InputRequest{KeyEvent{0, true, 0, u"é", EventTarget::hid()}, "com.avid.ProTools"},
                          InputRequest{KeyEvent{0, false, 0, u"é", EventTarget::hid()}, "com.avid.ProTools"},
                          InputRequest{MouseEvent{MouseEventKind::rightDown, {5.5, 6}, 0xA0000}, "com.avid.ProTools"}));
}

TEST(RecordingInputPosterTest, RecordsEveryEventWithItsTime) {
  VirtualClock clock;
  RecordingInputPoster poster(clock);
  poster.key(Key::shift, true, ModifierFlag::shift, u"", EventTarget::hid());
  // Virtual time moves only when advanced, so the gap between the first two records is exactly 4
  // ms however slowly the test runs.
  clock.advance(4ms);
  poster.key(Key::a, true, ModifierFlag::shift, u"", EventTarget::hid());
  // From here on a post reports false but is still recorded, hence three records below and not
  // two.
  poster.setDelivered(false);
  EXPECT_FALSE(poster.mouse(MouseEventKind::leftDown, {1, 2}, 0));
  const auto records = poster.records();
  // Fatal on a mismatch, because the lines after it index into the records.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[1].time - records[0].time, 4ms);
  EXPECT_EQ(std::get<KeyEvent>(records[1].event).code, Key::a);
  EXPECT_EQ(std::get<MouseEvent>(records[2].event).kind, MouseEventKind::leftDown);
}

}  // namespace
}  // namespace platform
