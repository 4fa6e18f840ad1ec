// The real `protools-standin` program started from a bundle, driven over its real endpoint socket
// and its real scripting port: a stray dialog dismissed, a Scroll to Track through its dialog, a
// selection coloured through the Color Palette window, a selected track deleted through Track >
// Delete; then the input log and the session as the scripting interface reports it.
//
// Nothing waits on time: the program says on a pipe when it serves, its delays are switched to
// zero by the scenario, and every request waits only for its own reply.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "Platform/Accessibility/EndpointBackend.h"
#include "Platform/Accessibility/SocketEndpointClient.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Events/InputEventCoding.h"
#include "Platform/Events/KeyLayout.h"
#include "Platform/Uuid/Uuid.h"
#include "Platform/Workspace/Workspace.h"
#include "StandIns/ProTools/SessionDocument.h"
#include "VardaProToolsKit/Client/GRPCChannelPTSLTransport.h"
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "VardaProToolsKit/Errors/PTSLError.h"
#include "VardaProToolsKit/Models/PTSLSessionTemplate.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/ReservedLoopbackPort.h"
#include "tests/Support/TemporaryFolder.h"

namespace {

using nlohmann::json;
using platform::ax::AxError;
using platform::ax::Element;
using platform::ax::Value;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The tests look the program up in the registry under this identifier, and each posted input event
// is addressed to it.
constexpr std::string_view kWorkstation = "com.avid.ProTools";

// Reads the first line the child writes on `fd`; empty when it closes the pipe first.
std::string readLine(int fd) {
  // The line is read one byte at a time so that nothing past the newline is taken from the pipe.
  // End of file or a read error also ends it, and what came before is returned as it stands.
  std::string line;
  char c = 0;
  while (::read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
  return line;
}

// Blocks until every writer of `fd` has closed it: the program keeps its ready descriptor open
// until it ends.
void readToEnd(int fd) {
  // The bytes are thrown away; only the end of file matters. That can come only once this process
  // has closed its own write end too, so closeWriteEnd() has to run first or this blocks for good.
  char buffer[256];
  while (::read(fd, buffer, sizeof buffer) > 0) {
  }
}

// A pipe whose read end stays in this process and whose write end a child inherits.
struct ReadyPipe {
  // In either member -1 means there is no descriptor to close.
  int read = -1;
  int write = -1;
  ReadyPipe() {
    int fds[2];
    // Both ends start as close-on-exec, and then the flag is cleared on the write end alone. A
    // child therefore inherits the write end under the same number, which is why that number can
    // be handed over as text.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
    read = fds[0];
    write = fds[1];
    ::fcntl(write, F_SETFD, 0);
  }
  ~ReadyPipe() {
    if (read >= 0) ::close(read);
    closeWriteEnd();
  }
  // Call this as soon as the child is started. While this process holds a write end, a child that
  // dies early gives no end of file and readLine() would wait forever. Setting -1 makes a second
  // call, such as the destructor's, do nothing.
  void closeWriteEnd() {
    if (write >= 0) ::close(write);
    write = -1;
  }
};

// A port of 0 stands for a program that did not report itself ready, so the tests check the port
// before they use the endpoint.
struct Ready {
  std::uint16_t port = 0;
  std::string endpoint;
};

// A line "ready 50123 /tmp/x/ax.sock" gives port 50123 and that path. Any other beginning,
// including an empty line, gives port 0. The path ends at the first white space, so it must not
// contain any.
Ready parseReady(const std::string& line) {
  Ready ready;
  if (!line.starts_with("ready ")) return ready;
  std::istringstream fields(line.substr(6));
  fields >> ready.port >> ready.endpoint;
  return ready;
}

// Each test gets its own folder and its own runtime directory, so the registry, the desktop record
// and the endpoint of one test are not seen by another, nor mixed with those of the real desktop
// session.
class WholeProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime = root.path() / "run";
    std::filesystem::create_directory(runtime);
    // The XDG base directory specification asks for a runtime directory that only its owner can
    // enter, mode 0700.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    // The value is copied into a string because the pointer from getenv may no longer hold after
    // setenv. The optional keeps "not set" apart from "set but empty".
    previousRuntime = std::getenv("XDG_RUNTIME_DIR") ? std::optional(std::string(std::getenv("XDG_RUNTIME_DIR")))
                                                     : std::nullopt;
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }
  void TearDown() override {
    // A variable that was not set before is removed again rather than left empty.
    if (previousRuntime) {
      ::setenv("XDG_RUNTIME_DIR", previousRuntime->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
  }

  // Searches depth first and tests a node before its children. Depth 0 looks at `root` alone,
  // depth 1 also at its direct children. An element whose children cannot be read counts as one
  // without a match. The parameter `root` hides the fixture's folder of the same name here.
  std::optional<Element> find(platform::ax::Backend& ax, const Element& root, int depth,
                              const std::function<bool(const Element&)>& test) {
    if (test(root)) return root;
    if (depth <= 0) return std::nullopt;
    const auto kids = ax.copy(root, "AXChildren");
    if (!kids || !kids->asElements()) return std::nullopt;
    // The list is copied into a local so that it lasts through the whole loop, recursive calls
    // included.
    const auto list = *kids->asElements();
    for (const auto& child : list) {
      if (auto found = find(ax, child, depth - 1, test)) return found;
    }
    return std::nullopt;
  }

  // A bundle in the test's folder whose executable is the built program, with its Info.plist.
  std::filesystem::path makeBundle() {
    const auto bundle = root.path() / "Pro Tools.app";
    std::filesystem::create_directories(bundle / "Contents" / "MacOS");
    // A link is enough, but the program has to be started through it: the first test expects the
    // registry to name this bundle and not the place the link leads to.
    std::filesystem::create_symlink(PROTOOLS_STANDIN, bundle / "Contents" / "MacOS" / "protools-standin");
    // The program writes its own Info.plist when run with "info-plist" and a path, so the bundle
    // cannot disagree with the binary.
    testsupport::ChildProcess plist(PROTOOLS_STANDIN, {"info-plist", (bundle / "Contents" / "Info.plist").string()},
                                    root.path() / "plist.err");
    // Waiting here ensures the writer has ended before the bundle is used. It is an EXPECT because
    // ASSERT returns without a value and cannot be used in a function that returns one.
    EXPECT_EQ(plist.waitForExit(), 0);
    return bundle;
  }

  // The session goes into a folder of its own name, so "Song" is later opened as Song/Song.ptx.
  // Tracks keep the order of `trackNames`, which the tests rely on when they compare lists.
  standin::SessionDocument makeSession(const std::string& name, std::vector<std::string> trackNames) {
    auto session = standin::SessionDocument::create(name, root.path() / name, 48000, "Bit24");
    for (const auto& trackName : trackNames) {
      standin::StandInTrack t;
      t.id = platform::Uuid::random().text();
      t.name = trackName;
      session.tracks.push_back(t);
    }
    // The program under test is another process and reads the session from disk, so it has to be
    // saved before the launch.
    session.save();
    return session;
  }

  testsupport::TemporaryFolder root{"standin-process"};
  std::filesystem::path runtime;
  std::optional<std::string> previousRuntime;
};

// The numbered steps work on one running program and build on each other: the selection, the track
// list and the input log at the end are the sum of all of them. Adding, removing or reordering a
// step changes the later expectations.
TEST_F(WholeProcessTest, TheProgramPublishesItsInterfaceAndSharesTheSessionWithItsScriptingInterface) {
  // A session of four tracks, a scenario without delays and with a stray dialog up at start, and a
  // bundle whose executable is the built program.
  makeSession("Song", {"Kick", "Snare", "Bass", "Pad"});
  const auto scenario = root.path() / "scenario.json";
  // The braces after "dialogs" make an array holding one object with one key. The temporary stream
  // is closed at the end of this statement, so the file is complete before the program reads it.
  std::ofstream(scenario) << json{{"scrollToTrackOpenDelayMs", 0},
                                  {"colorPaletteOpenDelayMs", 0},
                                  {"colorPaletteCloseDelayMs", 0},
                                  {"dialogs", {{{"title", "Save changes?"}}}}}
                                 .dump();
  const auto bundle = makeBundle();

  ReadyPipe ready;
  // Port 0 leaves the choice of a free port to the program, which is why the port is taken from
  // the ready line and not known beforehand.
  testsupport::ChildProcess child(bundle / "Contents" / "MacOS" / "protools-standin",
                                  {"--port", "0", "--session", (root.path() / "Song").string(), "--scenario",
                                   scenario.string(), "--ready-fd", std::to_string(ready.write)},
                                  root.path() / "standin.err");
  ready.closeWriteEnd();
  const auto line = readLine(ready.read);
  const auto [port, endpoint] = parseReady(line);
  // Port 0 means the line was missing or malformed; the text received is printed to tell which.
  ASSERT_NE(port, 0) << line;

  // The registry entry names the endpoint and the bundle; the desktop record names the program.
  const platform::Workspace workspace(runtime / std::string(platform::Workspace::kFolderName));
  const auto entries = workspace.runningApplications(kWorkstation);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].pid, child.pid());
  EXPECT_EQ(entries[0].accessibilityEndpoint, std::filesystem::path(endpoint));
  EXPECT_EQ(entries[0].bundlePath, bundle);
  // The mask keeps only the permission bits, and the endpoint socket must then be exactly 0600:
  // read and write for its owner, nothing for others.
  EXPECT_EQ(std::filesystem::status(endpoint).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ASSERT_TRUE(workspace.frontmost());
  EXPECT_EQ(workspace.frontmost()->bundleIdentifier, kWorkstation);

  // One client carries both the accessibility calls and the raw JSON requests further down.
  auto socket = std::make_shared<platform::ax::SocketEndpointClient>(platform::SteadyClock::shared());
  // Elements are addressed by process id; the workspace's resolver supplies the endpoint that
  // belongs to it.
  platform::ax::EndpointBackend ax(socket, workspace.endpointResolver());
  const Element app = ax.appElement(child.pid());
  // A failed read gives an empty optional, which never equals a title or role, so callers can
  // compare without checking for errors.
  const auto text = [&](const Element& e, std::string_view attribute) {
    const auto value = ax.copy(e, attribute);
    return value ? value->asString() : std::nullopt;
  };
  // The window list is asked for again on each call, so the same helper shows that a window has
  // appeared and, later, that it is gone.
  const auto windowTitled = [&](std::string_view title) -> std::optional<Element> {
    const auto windows = ax.copy(app, "AXWindows");
    const auto list = windows ? windows->asElements().value_or(std::vector<Element>{}) : std::vector<Element>{};
    for (const auto& w : list) {
      if (text(w, "AXTitle") == title) return w;
    }
    return std::nullopt;
  };
  // For {"Track", "Delete"} the first round finds "Track" among the menu bar's children. The
  // second steps into that item's AXMenu child and finds "Delete" there. A title that is not found
  // ends the walk with an empty result.
  const auto menuItem = [&](const std::vector<std::string>& path) -> std::optional<Element> {
    std::optional<Element> current = ax.copy(app, "AXMenuBar")->asElement();
    for (std::size_t i = 0; current && i < path.size(); ++i) {
      const Element within = i == 0 ? *current : *find(ax, *current, 1, [&](const Element& e) {
        return text(e, "AXRole") == "AXMenu";
      });
      current = find(ax, within, 1, [&](const Element& e) { return text(e, "AXTitle") == path[i]; });
    }
    return current;
  };
  const auto post = [&](const json& request) { return socket->call(endpoint, request).ok(); };
  // Sends a press and then a release with the same flags. The payload stays empty in this test, so
  // the program has to work out the character from the key code. A failed ASSERT leaves only this
  // lambda, not the test.
  const auto key = [&](platform::KeyCode code, platform::EventFlags flags, std::u16string payload = {}) {
    for (const bool down : {true, false}) {
      platform::KeyEvent event{.code = code, .down = down, .flags = flags, .utf16 = payload};
      ASSERT_TRUE(post(platform::InputEventCoding::encode(event, std::string(kWorkstation))));
    }
  };
  // Press and release fall on the same point, so each click adds two entries to the input log.
  const auto click = [&](platform::ax::Point point) {
    for (const auto kind : {platform::MouseEventKind::leftDown, platform::MouseEventKind::leftUp}) {
      ASSERT_TRUE(post(platform::InputEventCoding::encode(platform::MouseEvent{kind, point, 0}, std::string(kWorkstation))));
    }
  };

  auto transport = std::make_shared<varda::protools::GRPCChannelPTSLTransport>("127.0.0.1", port);
  varda::protools::GRPCPTSLClient client("127.0.0.1", port, transport, "whole-process",
                                         varda::protools::PTSLHeaderVersion::current);
  client.connect("Varda!", "Orvin 2");
  // Asks the program anew on each call, so the result reflects changes made through the interface.
  const auto names = [&] {
    std::vector<std::string> result;
    for (const auto& t : client.getTrackList()) result.push_back(t.name);
    return result;
  };

  // 1. The stray dialog is up in front; its Cancel button dismisses it.
  const auto stray = windowTitled("Save changes?");
  ASSERT_TRUE(stray);
  // The dialog is not only listed but also holds the focus.
  EXPECT_EQ(ax.copy(app, "AXFocusedWindow")->asElement(), stray);
  ASSERT_EQ(ax.perform(*ax.copy(*stray, "AXCancelButton")->asElement(), "AXPress"), AxError::success);
  // The handle kept from before the press must now be reported as invalid, which shows that the
  // dialog itself is gone and not merely hidden.
  EXPECT_EQ(ax.copy(*stray, "AXRole").error(), AxError::invalidElement);

  // 2. Scroll to Track: the menu, a click into the field, Command-A, the name typed, Return.
  ASSERT_EQ(ax.perform(*menuItem({"Track", "Scroll to Track\u2026"}), "AXPress"), AxError::success);
  // The scenario sets the opening delay to 0, so the dialog can be looked up right after the press
  // without waiting.
  const auto dialog = windowTitled("Scroll To Track");
  ASSERT_TRUE(dialog);
  const auto field = find(ax, *dialog, 3, [&](const Element& e) { return text(e, "AXRole") == "AXTextField"; });
  ASSERT_TRUE(field);
  const auto position = *ax.copy(*field, "AXPosition")->asPoint();
  const auto size = *ax.copy(*field, "AXSize")->asSize();
  // Clicks the middle of the field: at position (100, 200) and size 80 by 20 that is (140, 210).
  // The click gives the field the focus, which the keys after it need.
  click({position.x + size.width / 2, position.y + size.height / 2});
  key(platform::Key::a, platform::ModifierFlag::command);
  // Typed in lower case, so no Shift flag is needed, while the track is called "Bass": the dialog
  // has to match names without regard to case.
  for (const char c : std::string("bass")) {
    key(platform::KeyLayout::usAnsi().keyFor(static_cast<char16_t>(c))->code, 0);
  }
  key(platform::Key::returnKey, 0);
  EXPECT_FALSE(windowTitled("Scroll To Track"));
  // The selection was made through the interface and is read back through the scripting port, so
  // both must share one session.
  std::vector<std::string> selected;
  for (const auto& t : client.getSelectedTracks()) selected.push_back(t.name);
  EXPECT_THAT(selected, ElementsAre("Bass"));

  // 3. Colour the selection through the palette: the scripting side selects, the window colours.
  client.selectTracksByName({"Kick", "Pad"}, varda::protools::PTSLSelectionMode::replace);
  ASSERT_EQ(ax.perform(*menuItem({"Window", "Color Palette"}), "AXPress"), AxError::success);
  const auto palette = windowTitled("Color Palette");
  ASSERT_TRUE(palette);
  const auto corner = *ax.copy(*palette, "AXPosition")->asPoint();
  // Taken from the window's corner, so the place of the palette does not matter. Columns are 23
  // apart and the first is hit at 20, so column 10 is hit at 20 + 9 * 23 = 227.
  click({corner.x + 20 + 9 * 23, corner.y + 65});  // row 1, column 10
  for (const auto& t : client.getTrackList()) {
    if (t.name == "Kick" || t.name == "Pad") {
      EXPECT_EQ(t.color, 0xFFBB471Bu) << t.name;
    } else {
      // Tracks outside the selection must not take the colour.
      EXPECT_NE(t.color, 0xFFBB471Bu) << t.name;
    }
  }
  // The same menu item closes the palette when it is open.
  ASSERT_EQ(ax.perform(*menuItem({"Window", "Color Palette"}), "AXPress"), AxError::success);
  EXPECT_FALSE(windowTitled("Color Palette"));

  // 4. Delete a selected track through Track > Delete.
  client.selectTracksByName({"Snare"}, varda::protools::PTSLSelectionMode::replace);
  ASSERT_EQ(ax.perform(*menuItem({"Track", "Delete"}), "AXPress"), AxError::success);
  EXPECT_THAT(names(), ElementsAre("Kick", "Bass", "Pad"));

  // The input log tells what each posted event did.
  const auto log = socket->call(endpoint, json{{"op", "standin.log"}, {"log", "input"}});
  ASSERT_TRUE(log);
  std::vector<std::string> effects;
  for (const auto& entry : *log) {
    // Press and release are both logged, so one of each pair is kept: the release for clicks, the
    // press for keys. Two clicks and six keys make the eight effects below. Actions performed with
    // AXPress are not input events and do not show up.
    if (entry["kind"] == "leftUp" || (entry["kind"] == "key" && entry["down"] == true)) {
      effects.push_back(entry["effect"].get<std::string>());
    }
  }
  EXPECT_THAT(effects, ElementsAre("focused the field", "selected all in the Scroll To Track field",
                                   "typed 'b' into 'Scroll To Track' field", "typed 'a' into 'Scroll To Track' field",
                                   "typed 's' into 'Scroll To Track' field", "typed 's' into 'Scroll To Track' field",
                                   "confirmed the Scroll To Track dialog", "picked palette cell 10"));
  const auto state = socket->call(endpoint, json{{"op", "standin.state"}});
  ASSERT_TRUE(state);
  // The record holds the track's real name, not the "bass" that was typed.
  EXPECT_EQ((*state)["scrollToTrack"][0]["track"], "Bass");
  // The name came in as key codes, since the events carried no text.
  EXPECT_EQ((*state)["scrollToTrack"][0]["arrivedBy"], "hidKeycodes");
  EXPECT_EQ((*state)["session"]["view"]["firstVisibleTrack"], 2);

  // On SIGTERM the program leaves the registry and the front.
  ::kill(child.pid(), SIGTERM);
  EXPECT_EQ(child.waitForExit(), 0);
  readToEnd(ready.read);
  EXPECT_TRUE(workspace.runningApplications(kWorkstation).empty());
  EXPECT_FALSE(workspace.frontmost());
  EXPECT_FALSE(std::filesystem::exists(endpoint));
}

// Here the program is started by Workspace::open and not as a child the test holds, so its
// settings travel in the environment and its end is seen only through the ready pipe.
TEST_F(WholeProcessTest, TheDesktopLaunchesItWithADocumentAndSendsTheNextDocumentToIt) {
  makeSession("Song", {"Kick"});
  makeSession("Other", {"Violin", "Viola"});
  const auto bundle = makeBundle();
  auto socket = std::make_shared<platform::ax::SocketEndpointClient>(platform::SteadyClock::shared());
  const auto workspace =
      platform::Workspace(runtime / std::string(platform::Workspace::kFolderName)).withEndpointClient(socket);
  // Before the launch the workspace does not know the application, although its bundle is already
  // on disk.
  EXPECT_EQ(workspace.appURL(kWorkstation), std::nullopt);

  // Launched with a document and without taking the front, as the helper's session opening does.
  ReadyPipe ready;
  // The port goes to the program through its environment, so it must be fixed before the launch;
  // the reservation keeps it from being taken meanwhile.
  const testsupport::ReservedLoopbackPort reservedPort;  // until the program serves on it
  const std::uint16_t scriptingPort = reservedPort.port();
  platform::Workspace::OpenConfiguration configuration;
  configuration.activates = false;
  configuration.environment = {{"PROTOOLS_STANDIN_READY_FD", std::to_string(ready.write)},
                               {"PTSL_PORT", std::to_string(scriptingPort)}};
  const auto launched = workspace.open(bundle, {root.path() / "Song" / "Song.ptx"}, configuration);
  ready.closeWriteEnd();
  // The message after << is evaluated only when the assertion fails, so the error is not touched
  // after a successful launch.
  ASSERT_TRUE(launched.application) << launched.error->message;
  const auto [port, endpoint] = parseReady(readLine(ready.read));
  ASSERT_EQ(port, scriptingPort);
  EXPECT_EQ(workspace.appURL(kWorkstation), bundle);
  // With `activates` off, the program is registered and serving but has not become the front
  // application.
  EXPECT_EQ(workspace.frontmost(), std::nullopt);

  auto transport = std::make_shared<varda::protools::GRPCChannelPTSLTransport>("127.0.0.1", port);
  varda::protools::GRPCPTSLClient client("127.0.0.1", port, transport, "whole-process",
                                         varda::protools::PTSLHeaderVersion::current);
  client.connect("Varda!", "Orvin 2");
  EXPECT_EQ(client.sessionName(), "Song");
  platform::ax::EndpointBackend ax(socket, workspace.endpointResolver());
  const auto windows = ax.copy(ax.appElement(launched.application->pid), "AXWindows");
  ASSERT_TRUE(windows);
  // Exactly one window is expected, and the check also guards the front() call below.
  ASSERT_EQ(windows->asElements()->size(), 1u);
  EXPECT_EQ(ax.copy(windows->asElements()->front(), "AXTitle")->asString(), "Edit: Song");

  // The running workstation gets the next document instead of a second process, and comes to
  // the front for it.
  const auto again = workspace.open(bundle, {root.path() / "Other" / "Other.ptx"}, true);
  ASSERT_TRUE(again.application) << again.error->message;
  EXPECT_EQ(again.application->pid, launched.application->pid);
  // The client connected before the second open still works and sees the new session, so the
  // document reached the same process.
  EXPECT_EQ(client.sessionName(), "Other");
  ASSERT_TRUE(workspace.frontmost());
  EXPECT_EQ(workspace.frontmost()->bundleIdentifier, kWorkstation);
  std::vector<std::string> names;
  for (const auto& t : client.getTrackList()) names.push_back(t.name);
  EXPECT_THAT(names, ElementsAre("Violin", "Viola"));

  ::kill(launched.application->pid, SIGTERM);
  // There is no child object to wait on here. The end of file on the pipe tells that the program
  // has ended; without it the registry checks could run too early.
  readToEnd(ready.read);
  EXPECT_TRUE(workspace.runningApplications(kWorkstation).empty());
  EXPECT_FALSE(workspace.frontmost());
}

TEST_F(WholeProcessTest, ALaunchThroughTheDesktopTakesItsSettingsFromTheEnvironment) {
  // A template "Film"/"Score" in a Session Templates folder of the test's, a session to open
  // later, and a scenario.
  makeSession("Song", {"Kick"});
  auto layout = makeSession("Score", {"Cello", "Viola"});
  const auto templates = root.path() / "Session Templates";
  std::filesystem::create_directories(templates / "Film");
  // The template's address comes from its place on disk: group "Film" is the folder and "Score"
  // the file name without its extension.
  std::filesystem::copy_file(layout.filePath(), templates / "Film" / "Score.ptxt");
  std::filesystem::create_directories(root.path() / "Jobs");
  const auto scenario = root.path() / "scenario.json";
  std::ofstream(scenario) << json{{"noSessionText", "Nothing is open"}}.dump();
  const auto bundle = makeBundle();
  auto socket = std::make_shared<platform::ax::SocketEndpointClient>(platform::SteadyClock::shared());
  const auto workspace =
      platform::Workspace(runtime / std::string(platform::Workspace::kFolderName)).withEndpointClient(socket);

  // Launched without a document, as the helper does before it creates a session: everything it
  // needs comes through the environment. The ready line comes once the late scripting port listens.
  ReadyPipe ready;
  const testsupport::ReservedLoopbackPort reservedPort;  // until the program serves on it
  const std::uint16_t scriptingPort = reservedPort.port();
  platform::Workspace::OpenConfiguration configuration;
  configuration.activates = false;
  // Of these, the delay makes the scripting port start late on purpose, so a ready line sent too
  // soon would let the client connect to nothing.
  configuration.environment = {{"PROTOOLS_STANDIN_READY_FD", std::to_string(ready.write)},
                               {"PTSL_PORT", std::to_string(scriptingPort)},
                               {"PROTOOLS_STANDIN_TEMPLATES_ROOT", templates.string()},
                               {"PROTOOLS_STANDIN_PTSL_DELAY_MS", "50"},
                               {"PROTOOLS_STANDIN_SCENARIO", scenario.string()}};
  const auto launched = workspace.open(bundle, {}, configuration);
  ready.closeWriteEnd();
  ASSERT_TRUE(launched.application) << launched.error->message;
  const auto [port, endpoint] = parseReady(readLine(ready.read));
  ASSERT_EQ(port, scriptingPort);
  ASSERT_EQ(workspace.runningApplications(kWorkstation).size(), 1u);
  const auto state = socket->call(endpoint, json{{"op", "standin.state"}});
  ASSERT_TRUE(state);
  EXPECT_EQ((*state)["switches"]["noSessionText"], "Nothing is open");
  // "Song" exists on disk but was not passed to the launch, so no session is open yet.
  EXPECT_EQ((*state)["session"], nullptr);

  // A session created from the template by group and name.
  auto transport = std::make_shared<varda::protools::GRPCChannelPTSLTransport>("127.0.0.1", port);
  varda::protools::GRPCPTSLClient client("127.0.0.1", port, transport, "whole-process",
                                         varda::protools::PTSLHeaderVersion::current);
  client.connect("Varda!", "Orvin 2");
  // The tracks come from the template while the name is the new one, and the session gets a folder
  // of its own below Jobs.
  client.createSession("Cue", (root.path() / "Jobs").string(), varda::protools::PTSLSampleRate::sr48000,
                       varda::protools::PTSLBitDepth::bit24, varda::protools::PTSLSessionTemplate{"Film", "Score"});
  EXPECT_EQ(client.sessionName(), "Cue");
  std::vector<std::string> names;
  for (const auto& t : client.getTrackList()) names.push_back(t.name);
  EXPECT_THAT(names, ElementsAre("Cello", "Viola"));
  EXPECT_TRUE(std::filesystem::exists(root.path() / "Jobs" / "Cue" / "Cue.ptx"));

  // The next open makes it quit instead: it leaves the registry and ends.
  ASSERT_TRUE(socket->call(endpoint, json{{"op", "standin.set"}, {"switches", {{"quitDuringOpen", true}}}}));
  // The switch makes the program quit in the middle of this call, so the client gets no normal
  // reply and must report that as its own error type.
  EXPECT_THROW(client.openSession((root.path() / "Song" / "Song.ptx").string()), varda::protools::PTSLError);
  readToEnd(ready.read);
  EXPECT_TRUE(workspace.runningApplications(kWorkstation).empty());
  EXPECT_FALSE(std::filesystem::exists(endpoint));
}

TEST_F(WholeProcessTest, ItsScenarioFailsScriptingCallsAndDumpPrintsTheRequestsAndTheTransport) {
  makeSession("Song", {"Kick", "Pad"});
  const auto scenario = root.path() / "scenario.json";
  // The number is how many calls of that command fail: with 1, the first SetTrackSoloState fails
  // and the next goes through. The token prefix is put in front of the transport state's name.
  std::ofstream(scenario) << json{{"scripting", {{"failCall", {{"SetTrackSoloState", 1}}}, {"transportTokens", "TState_"}}}}
                                 .dump();
  ReadyPipe ready;
  testsupport::ChildProcess child(PROTOOLS_STANDIN,
                                  {"--port", "0", "--session", (root.path() / "Song").string(), "--scenario",
                                   scenario.string(), "--ready-fd", std::to_string(ready.write)},
                                  root.path() / "standin.err");
  ready.closeWriteEnd();
  const auto [port, endpoint] = parseReady(readLine(ready.read));
  ASSERT_NE(port, 0);

  auto transport = std::make_shared<varda::protools::GRPCChannelPTSLTransport>("127.0.0.1", port);
  varda::protools::GRPCPTSLClient client("127.0.0.1", port, transport, "whole-process",
                                         varda::protools::PTSLHeaderVersion::current);
  client.connect("Varda!", "Orvin");
  // This call uses up the one planned failure; the same call right after it must succeed.
  EXPECT_THROW(client.setTrackSoloState({"Kick"}, true), varda::protools::PTSLError);
  client.setTrackSoloState({"Kick"}, true);
  client.togglePlayState();
  // The scenario's prefix "TState_" followed by "TransportPlaying".
  EXPECT_EQ(client.transportState().token(), "TState_TransportPlaying");

  std::string printed;
  {
    const std::string command = std::string(PROTOOLS_STANDIN) + " dump --endpoint '" + endpoint + "'";
    // The unique_ptr closes the command's pipe with pclose at the end of the block, which also
    // waits for the command to end before its output is parsed.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    ASSERT_TRUE(pipe);
    char buffer[4096];
    // fread may return less than a full buffer, so only the `n` bytes read are appended; 0 ends
    // the loop.
    for (std::size_t n = 0; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) printed.append(buffer, n);
  }
  const auto dump = json::parse(printed);
  std::vector<std::string> commands;
  for (const auto& request : dump["scripting"]["requests"]) commands.push_back(request["command"]);
  // The refused call is recorded as well, hence two entries for it. The dump goes through the
  // endpoint socket and not the scripting port, so it adds no request of its own.
  EXPECT_THAT(commands, ElementsAre("RegisterConnection", "SetTrackSoloState", "SetTrackSoloState",
                                    "TogglePlayState", "GetTransportState"));
  EXPECT_EQ(dump["scripting"]["transport"]["playing"], true);
  // The count for the command has run down, and an exhausted entry is removed rather than kept at
  // 0.
  EXPECT_TRUE(dump["state"]["switches"]["scripting"]["failCall"].empty());
  // Track 0 is "Kick", soloed by the second call.
  EXPECT_EQ(dump["state"]["session"]["tracks"][0]["soloed"], true);
}

}  // namespace
