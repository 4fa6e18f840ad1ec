// UiHarness: what the tests of the stand-in's user interface share: an in-process stand-in on a
// VirtualClock with a session of the test's tracks, its interface reached through a
// LocalEndpointBackend (the same JSON lines as the socket, no socket), the real scripting client on
// the same stand-in, and the helper's side of the gestures: tree queries by role and title, menu
// presses, posted keys (with the layout typing's pauses on the clock) and clicks.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Accessibility/LocalEndpointBackend.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Events/InputEventCoding.h"
#include "Platform/Events/KeyLayout.h"
#include "Platform/Uuid/Uuid.h"
#include "StandIns/ProTools/ProToolsStandIn.h"
#include "StandIns/ProTools/UI/TextFieldState.h"
#include "VardaProToolsKit/Client/GRPCChannelPTSLTransport.h"
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "tests/Support/TemporaryFolder.h"

namespace standin::ui::testing {

using namespace std::chrono_literals;
using platform::ax::AxError;
using platform::ax::Element;
using platform::ax::Value;
using nlohmann::json;

inline constexpr platform::EventFlags kShift = platform::ModifierFlag::shift;
inline constexpr platform::EventFlags kControl = platform::ModifierFlag::control;
inline constexpr platform::EventFlags kOption = platform::ModifierFlag::option;
inline constexpr platform::EventFlags kCommand = platform::ModifierFlag::command;

// A track for a session fixture.
inline StandInTrack track(std::string name, std::string type = "TT_Audio", std::string format = "TF_Mono") {
  StandInTrack t;
  t.id = platform::Uuid::random().text();
  t.name = std::move(name);
  t.type = std::move(type);
  t.format = t.type == "TT_BasicFolder" ? "TF_Unknown" : std::move(format);
  if (t.format == "TF_Stereo") t.input = "In 1-2";
  return t;
}

class UiTest : public ::testing::Test {
 protected:
  void TearDown() override {
    client.reset();
    transport.reset();
    ax.reset();
    standIn.reset();
  }

  // Starts the stand-in with the session "Song" holding `tracks`, and the interface's switches.
  void start(std::vector<StandInTrack> tracks = {}, json switches = json::object(),
             std::optional<std::filesystem::path> workspace = std::nullopt) {
    StandInOptions options;
    options.sessionFolder = folder.path() / "Song";
    options.clock = &clock;
    options.ui.switches = std::move(switches);
    options.ui.trackPresetsFolder = trackPresetsFolder;
    options.workspaceFolder = workspace;
    standIn = std::make_unique<ProToolsStandIn>(std::move(options));
    if (!tracks.empty()) standIn->editSession([&](SessionDocument& s) { s.tracks = tracks; });
    ax = std::make_unique<platform::ax::LocalEndpointBackend>(standIn->ui(), clock, standIn->ui().pid());
    transport = std::make_shared<varda::protools::GRPCChannelPTSLTransport>("127.0.0.1", standIn->port());
    client = std::make_shared<varda::protools::GRPCPTSLClient>("127.0.0.1", standIn->port(), transport, "ui-test",
                                                               varda::protools::PTSLHeaderVersion::current);
    client->connect("Varda!", "Orvin 2");
  }

  WorkstationUi& workstation() { return standIn->ui(); }
  Element app() { return ax->appElement(standIn->ui().pid()); }

  // ---- reads, each absent on any error (as the helper's query layer reads)

  std::optional<std::string> text(const Element& e, std::string_view attribute) {
    const auto value = ax->copy(e, attribute);
    if (!value) return std::nullopt;
    return value->asString();
  }
  std::optional<std::string> role(const Element& e) { return text(e, "AXRole"); }
  std::optional<std::string> title(const Element& e) { return text(e, "AXTitle"); }
  std::optional<double> number(const Element& e, std::string_view attribute) {
    const auto value = ax->copy(e, attribute);
    if (!value) return std::nullopt;
    return value->asNumber();
  }
  std::optional<Element> element(const Element& e, std::string_view attribute) {
    const auto value = ax->copy(e, attribute);
    if (!value) return std::nullopt;
    return value->asElement();
  }
  std::vector<Element> elements(const Element& e, std::string_view attribute) {
    const auto value = ax->copy(e, attribute);
    if (!value) return {};
    return value->asElements().value_or(std::vector<Element>{});
  }
  std::vector<Element> children(const Element& e) { return elements(e, "AXChildren"); }
  std::vector<Element> windows() { return elements(app(), "AXWindows"); }
  std::optional<platform::ax::Point> centre(const Element& e) {
    const auto position = ax->copy(e, "AXPosition");
    const auto size = ax->copy(e, "AXSize");
    if (!position || !size || !position->asPoint() || !size->asSize()) return std::nullopt;
    return platform::ax::Point{position->asPoint()->x + size->asSize()->width / 2,
                               position->asPoint()->y + size->asSize()->height / 2};
  }

  // The first element of `root`'s subtree (itself included) down to `depth` levels that passes.
  std::optional<Element> find(const Element& root, int depth, const std::function<bool(const Element&)>& test) {
    if (test(root)) return root;
    if (depth <= 0) return std::nullopt;
    for (const auto& child : children(root)) {
      if (auto found = find(child, depth - 1, test)) return found;
    }
    return std::nullopt;
  }
  std::optional<Element> find(const Element& root, int depth, std::string_view wantedRole,
                              std::optional<std::string_view> wantedTitle = std::nullopt) {
    return find(root, depth, [&](const Element& e) {
      return role(e) == wantedRole && (!wantedTitle || title(e) == *wantedTitle);
    });
  }
  std::optional<Element> window(std::string_view wantedTitle) {
    for (const auto& w : windows()) {
      if (title(w) == wantedTitle) return w;
    }
    return std::nullopt;
  }
  std::optional<Element> editWindow() { return window("Edit: Song"); }

  // The menu bar item or menu item at `path`, walked by titles as the helper walks it.
  std::optional<Element> menuItem(const std::vector<std::string>& path) {
    const auto bar = element(app(), "AXMenuBar");
    if (!bar || path.empty()) return std::nullopt;
    std::optional<Element> current;
    for (const auto& item : children(*bar)) {
      if (title(item) == path[0]) current = item;
      if (current) break;
    }
    for (std::size_t i = 1; current && i < path.size(); ++i) {
      std::optional<Element> menu;
      for (const auto& child : children(*current)) {
        if (role(child) == "AXMenu") {
          menu = child;
          break;
        }
      }
      current.reset();
      if (!menu) break;
      for (const auto& item : children(*menu)) {
        if (title(item) == path[i]) {
          current = item;
          break;
        }
      }
    }
    return current;
  }
  AxError pressMenu(const std::vector<std::string>& path) {
    const auto item = menuItem(path);
    if (!item) return AxError::invalidElement;
    return ax->perform(*item, "AXPress");
  }

  // Ticks "View" > "Edit Window Views" > "I/O" unless it is ticked already (a session reopened
  // from its file keeps its views), as the helper does.
  void showIOView() {
    const auto item = menuItem({"View", "Edit Window Views", "I/O"});
    ASSERT_TRUE(item);
    if (text(*item, "AXMenuItemMarkChar") != "\u2713") {
      ASSERT_EQ(ax->perform(*item, "AXPress"), AxError::success);
    }
  }

  // The strip group of the track `name` in the Edit window.
  std::optional<Element> strip(const std::string& name) {
    const auto edit = editWindow();
    if (!edit) return std::nullopt;
    return find(*edit, 12, [&](const Element& e) {
      const auto t = title(e);
      return role(e) == "AXGroup" && t && t->starts_with(name + " - ");
    });
  }

  // ---- input, as the helper posts it

  AxError post(const json& request) {
    const auto reply = ax->localClient().call("local", request);
    return reply ? AxError::success : reply.error();
  }
  void key(platform::KeyCode code, bool down, platform::EventFlags flags = 0, bool viaPid = false,
           std::u16string payload = {}) {
    platform::KeyEvent event;
    event.code = code;
    event.down = down;
    event.flags = flags;
    event.utf16 = std::move(payload);
    event.target = viaPid ? platform::EventTarget::process(standIn->ui().pid()) : platform::EventTarget::hid();
    const auto frontmost = standIn->ui().frontmost();
    ASSERT_EQ(post(platform::InputEventCoding::encode(
                  event, viaPid ? std::nullopt : std::optional(frontmost.value_or("com.avid.ProTools")))),
              AxError::success);
  }
  // A key down and up, no gap.
  void press(platform::KeyCode code, platform::EventFlags flags = 0, bool viaPid = false) {
    key(code, true, flags, viaPid);
    key(code, false, flags, viaPid);
  }
  // Types `text` key by key with the US layout, the way the helper does: Shift 4 ms before and
  // after a shifted character, 12 ms after every character, the layout's fallback as a payload.
  void type(const std::string& text, bool viaPid = false) {
    const auto& layout = platform::KeyLayout::usAnsi();
    for (const char16_t unit : TextFieldState::toUtf16(text)) {
      const auto stroke = layout.keyFor(unit);
      if (!stroke) {
        key(0, true, 0, viaPid, std::u16string(1, unit));
        key(0, false, 0, viaPid, std::u16string(1, unit));
      } else {
        if (stroke->shift) {
          key(platform::Key::shift, true, kShift, viaPid);
          clock.advance(4ms);
        }
        press(stroke->code, stroke->shift ? kShift : 0, viaPid);
        if (stroke->shift) {
          clock.advance(4ms);
          key(platform::Key::shift, false, 0, viaPid);
        }
      }
      clock.advance(12ms);
    }
  }
  void mouse(platform::MouseEventKind kind, platform::ax::Point point, platform::EventFlags flags = 0) {
    const platform::MouseEvent event{kind, point, flags};
    const auto frontmost = standIn->ui().frontmost();
    ASSERT_EQ(post(platform::InputEventCoding::encode(event, frontmost.value_or("com.avid.ProTools"))),
              AxError::success);
  }
  void click(platform::ax::Point point, platform::EventFlags flags = 0) {
    mouse(platform::MouseEventKind::leftDown, point, flags);
    mouse(platform::MouseEventKind::leftUp, point, flags);
  }

  // ---- the scripting side

  std::vector<varda::protools::Track> tracks() { return client->getTrackList(); }
  std::vector<std::string> selectedTracks() {
    std::vector<std::string> names;
    for (const auto& t : client->getSelectedTracks()) names.push_back(t.name);
    return names;
  }
  std::vector<std::string> trackNames() {
    std::vector<std::string> names;
    for (const auto& t : tracks()) names.push_back(t.name);
    return names;
  }

  // The user's track presets folder the next start() gives the stand-in; none: the default.
  std::optional<std::filesystem::path> trackPresetsFolder;
  testsupport::TemporaryFolder folder{"standin-ui"};
  platform::VirtualClock clock;
  std::unique_ptr<ProToolsStandIn> standIn;
  std::unique_ptr<platform::ax::LocalEndpointBackend> ax;
  std::shared_ptr<varda::protools::GRPCChannelPTSLTransport> transport;
  std::shared_ptr<varda::protools::GRPCPTSLClient> client;
};

}  // namespace standin::ui::testing
