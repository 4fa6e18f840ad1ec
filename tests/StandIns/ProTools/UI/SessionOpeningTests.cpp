// How the stand-in opens and creates sessions the way the helper's session manager meets them, over
// the real scripting client and the endpoint on a VirtualClock: a request refused while the open goes
// on behind the loading window, a session that is not readable at once, a dialog of the opening that
// holds it, the program quitting instead of opening, and the switches that set all this up.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>

#include "Platform/Workspace/Workspace.h"
#include "UiHarness.h"
#include "VardaProToolsKit/Errors/PTSLError.h"
#include "VardaProToolsKit/Models/PTSLSessionTemplate.h"

namespace standin::ui::testing {
namespace {

using ::testing::ElementsAre;
using varda::protools::PTSLError;

// How the session name reads now: the name, "none" when the scripting interface says no session is
// open, or "failed: <message>" for any other failure.
std::string readName(varda::protools::GRPCPTSLClient& client) {
  try {
    return client.sessionName();
  } catch (const PTSLError& error) {
    if (error.kind() == PTSLError::Kind::noOpenSession) return "none";
    return "failed: " + error.description();
  }
}

class SessionOpeningTest : public UiTest {
 protected:
  // Starts the stand-in with the session "Song" of one track, the test's templates root, the
  // interface's `switches`, and optionally a workspace registry and what to do when it quits.
  void launch(json switches, std::optional<std::filesystem::path> registry = std::nullopt,
              std::function<void()> onQuit = {}) {
    StandInOptions options;
    options.sessionFolder = folder.path() / "Song";
    options.clock = &clock;
    options.templatesRoot = templatesRoot();
    options.ui.switches = std::move(switches);
    options.workspaceFolder = std::move(registry);
    options.onQuit = std::move(onQuit);
    standIn = std::make_unique<ProToolsStandIn>(std::move(options));
    standIn->editSession([](SessionDocument& s) { s.tracks = {track("Kick")}; });
    ax = std::make_unique<platform::ax::LocalEndpointBackend>(standIn->ui(), clock, standIn->ui().pid());
    transport = std::make_shared<varda::protools::GRPCChannelPTSLTransport>("127.0.0.1", standIn->port());
    client = std::make_shared<varda::protools::GRPCPTSLClient>("127.0.0.1", standIn->port(), transport, "ui-test",
                                                               varda::protools::PTSLHeaderVersion::current);
    client->connect("Varda!", "Orvin 2");
  }
  // Ends the stand-in and empties the test's folder, for the next case.
  void finish() {
    TearDown();
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) std::filesystem::remove_all(entry);
  }

  // The session "Other" on disk, with one track.
  std::filesystem::path makeOther() {
    auto other = SessionDocument::create("Other", folder.path() / "Other", 48000, "Bit24");
    other.tracks = {track("Violin")};
    other.save();
    return other.filePath();
  }
  // The template "Film"/"Score" in the stand-in's templates root, with one track.
  void makeTemplate() {
    auto layout = SessionDocument::create("Score", folder.path() / "scratch", 48000, "Bit24");
    layout.tracks = {track("Cello")};
    layout.save();
    std::filesystem::create_directories(templatesRoot() / "Film");
    std::filesystem::copy_file(layout.filePath(), templatesRoot() / "Film" / "Score.ptxt");
  }
  std::filesystem::path templatesRoot() { return folder.path() / "Session Templates"; }

  // One way of opening a session: by scripting (open, create, create from a template) or by a
  // document sent to the running workstation. Returns what the scripting request answered ("" for
  // success or for a document), and the name the session will have.
  enum class Way { openSession, createSession, createFromTemplate, openDocument };
  std::pair<std::string, std::string> openBy(Way way) {
    try {
      switch (way) {
        case Way::openSession: client->openSession(makeOther().string()); return {"", "Other"};
        case Way::createSession:
          client->createSession("Fresh", folder.path().string(), varda::protools::PTSLSampleRate::sr48000,
                                varda::protools::PTSLBitDepth::bit24, std::nullopt);
          return {"", "Fresh"};
        case Way::createFromTemplate:
          makeTemplate();
          client->createSession("Cue", folder.path().string(), varda::protools::PTSLSampleRate::sr48000,
                                varda::protools::PTSLBitDepth::bit24,
                                varda::protools::PTSLSessionTemplate{"Film", "Score"});
          return {"", "Cue"};
        case Way::openDocument:
          EXPECT_EQ(post(json{{"op", "openDocuments"},
                              {"bundleIdentifier", "com.avid.ProTools"},
                              {"documents", {makeOther().string()}},
                              {"activates", true}}),
                    AxError::success);
          return {"", "Other"};
      }
    } catch (const PTSLError& error) {
      return {error.description(), way == Way::openSession ? "Other" : way == Way::createSession ? "Fresh" : "Cue"};
    }
    return {};
  }
};

// Whether something accepts a TCP connection on the loopback `port` now.
bool acceptsConnection(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

const char* wayName(int way) {
  static const char* names[] = {"OpenSession", "CreateSession", "CreateSession from a template", "openDocuments"};
  return names[way];
}

TEST_F(SessionOpeningTest, ARefusedOpenOrCreateIsCarriedOutAfterItsDelayBehindTheLoadingWindow) {
  for (const auto way : {Way::openSession, Way::createSession, Way::createFromTemplate}) {
    SCOPED_TRACE(wayName(static_cast<int>(way)));
    launch(json{{"openRefusedButDone", 1}, {"openDocumentDelayMs", 1000}, {"loadingProgressMs", 2000}});

    // The request fails as a plain command failure, not as "no session".
    const auto [answer, name] = openBy(way);
    EXPECT_THAT(answer, ::testing::StartsWith("commandFailed(")) << answer;
    EXPECT_EQ(readName(*client), "Song");
    clock.advance(1000ms);
    // The scripting side sees the open land as soon as its time comes, without a look at the
    // windows; the loading window is up meanwhile.
    EXPECT_EQ(readName(*client), "Song");
    ASSERT_TRUE(window("Opening Session"));
    clock.advance(2000ms);
    EXPECT_EQ(readName(*client), name);
    EXPECT_FALSE(window("Opening Session"));
    EXPECT_TRUE(window("Edit: " + name));
    // Only the next request was refused.
    EXPECT_EQ(workstation().state()["switches"]["openRefusedButDone"], 0);
    if (way == Way::createFromTemplate) {
      EXPECT_THAT(trackNames(), ElementsAre("Cello"));
    }
    finish();
  }
}

TEST_F(SessionOpeningTest, ANewSessionIsNotReadableUntilItsDelayHasPassedWhicheverWayItOpened) {
  for (const auto way : {Way::openSession, Way::createSession, Way::createFromTemplate, Way::openDocument}) {
    SCOPED_TRACE(wayName(static_cast<int>(way)));
    launch(json{{"sessionReadableDelayMs", 500}});
    // The session open at start is readable at once.
    EXPECT_EQ(readName(*client), "Song");
    const auto [answer, name] = openBy(way);
    EXPECT_EQ(answer, "");
    // Every read answers as if no session were open, until the delay has passed.
    EXPECT_EQ(readName(*client), "none");
    EXPECT_THROW(client->getTrackList(), PTSLError);
    clock.advance(499ms);
    EXPECT_EQ(readName(*client), "none");
    clock.advance(1ms);
    EXPECT_EQ(readName(*client), name);
    finish();
  }
}

TEST_F(SessionOpeningTest, ADialogOfTheOpeningHoldsTheSessionUntilItIsAnsweredOrGoesByItself) {
  launch(json::object());
  const auto other = makeOther();

  // Answered: readable once the dialog is gone and the delay has passed, whichever comes last.
  workstation().set({{"sessionReadableDelayMs", 100}, {"dialogs", {{{"title", "Save changes?"}, {"trigger", "sessionOpen"}}}}});
  client->openSession(other.string());
  const auto dialog = window("Save changes?");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(windows().front(), *dialog);
  EXPECT_EQ(readName(*client), "none");
  clock.advance(200ms);
  EXPECT_EQ(readName(*client), "none");
  ASSERT_EQ(ax->perform(*element(*dialog, "AXCancelButton"), "AXPress"), AxError::success);
  EXPECT_EQ(readName(*client), "Other");

  // Gone by itself: the dialog dismisses itself at 1000 ms, the delay ends at 1500 ms.
  workstation().set({{"sessionReadableDelayMs", 1500},
                     {"dialogs", {{{"title", "Save changes?"}, {"trigger", "sessionOpen"}, {"dismissAfterMs", 1000}}}}});
  client->openSession((folder.path() / "Song" / "Song.ptx").string());
  EXPECT_TRUE(window("Save changes?"));
  clock.advance(999ms);
  EXPECT_EQ(readName(*client), "none");
  EXPECT_TRUE(window("Save changes?"));
  clock.advance(1ms);
  EXPECT_FALSE(window("Save changes?"));
  EXPECT_EQ(workstation().windowHistory().back().how, "dismissed itself");
  EXPECT_EQ(readName(*client), "none");
  clock.advance(500ms);
  EXPECT_EQ(readName(*client), "Song");

  // A dialog that shows at once may dismiss itself too, and holds no session.
  workstation().set({{"dialogs", {{{"title", "Session Notes"}, {"dismissAfterMs", 10}}}}});
  EXPECT_TRUE(window("Session Notes"));
  EXPECT_EQ(readName(*client), "Song");
  clock.advance(10ms);
  EXPECT_FALSE(window("Session Notes"));
}

TEST_F(SessionOpeningTest, QuitDuringOpenEndsTheProgramInsteadOfOpeningAndLeavesTheRegistry) {
  for (const auto way : {Way::openSession, Way::createSession, Way::openDocument}) {
    SCOPED_TRACE(wayName(static_cast<int>(way)));
    testsupport::TemporaryFolder registry("standin-ui-quit");
    const platform::Workspace workspace(registry.path());
    std::promise<void> quit;
    launch(json{{"quitDuringOpen", true}, {"quitDelayMs", 0}}, registry.path(), [&quit] { quit.set_value(); });
    ASSERT_EQ(workspace.runningApplications("com.avid.ProTools").size(), 1u);

    openBy(way);
    ASSERT_EQ(quit.get_future().wait_for(1s), std::future_status::ready);
    // Gone from the registry, nothing opened, nothing more served.
    EXPECT_TRUE(workspace.runningApplications("com.avid.ProTools").empty());
    EXPECT_EQ(standIn->session()->name, "Song");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Fresh"));
    EXPECT_FALSE(acceptsConnection(standIn->port()));
    finish();
  }
}

TEST_F(SessionOpeningTest, TheOpeningSwitchesAreCheckedAndReportedLikeTheOthers) {
  launch(json::object());
  for (const auto& wrong : {json{{"openRefusedButDone", -1}}, json{{"openRefusedButDone", true}},
                            json{{"sessionReadableDelayMs", "500"}}, json{{"quitDuringOpen", 1}},
                            json{{"quitDelayMs", -5}}, json{{"noSessionText", nullptr}},
                            json{{"dialogs", {{{"title", "Save changes?"}, {"dismissAfterMs", "soon"}}}}},
                            json{{"dialogs", {{{"title", "Save changes?"}, {"dismissAfter", 10}}}}},
                            json{{"sessionReadableDelay", 5}}}) {
    EXPECT_THROW(workstation().set(wrong), std::invalid_argument) << wrong.dump();
  }
  const json update{{"openRefusedButDone", 2},   {"sessionReadableDelayMs", 800}, {"quitDuringOpen", false},
                    {"quitDelayMs", 50},         {"noSessionText", "Nothing open"},
                    {"dialogs", {{{"title", "Save changes?"}, {"trigger", "sessionOpen"}, {"dismissAfterMs", 1500}}}}};
  ASSERT_EQ(post(json{{"op", "standin.set"}, {"switches", update}}), AxError::success);
  const auto switches = workstation().state()["switches"];
  EXPECT_EQ(switches["openRefusedButDone"], 2);
  EXPECT_EQ(switches["sessionReadableDelayMs"], 800);
  EXPECT_EQ(switches["quitDuringOpen"], false);
  EXPECT_EQ(switches["quitDelayMs"], 50);
  EXPECT_EQ(switches["noSessionText"], "Nothing open");
  EXPECT_EQ(switches["pendingDialogs"][0]["dismissAfterMs"], 1500);
}

}  // namespace
}  // namespace standin::ui::testing
