/*
 * Answers user-interface requests from an endpoint, and direct calls from the rest of the program,
 * out of one UiModel. Calls go through withModel, which opens a transaction on the session store,
 * binds the model to it, runs the work with a fresh Dispatcher and ends the model's turn again.
 * The Dispatcher reads the element tree, runs an element's handler or changes the desktop, and
 * notes the outcome in the journal. Its Answer is sent once the lock is free, or held until a
 * window closes. Work put off for later receives the model as an argument, because the Dispatcher
 * is gone by then.
 */
#include "StandIns/ProTools/UI/WorkstationUi.h"

#include <unistd.h>

#include <fmt/format.h>
#include <stdexcept>
#include <variant>

#include "Platform/Accessibility/EndpointProtocol.h"
#include "Platform/Events/InputEventCoding.h"
#include "Platform/Events/KeyLayout.h"
#include "Platform/Logging/Logger.h"
#include "StandIns/ProTools/UI/BounceProgressWindow.h"
#include "StandIns/ProTools/UI/BusyWindow.h"
#include "StandIns/ProTools/UI/DialogWindow.h"
#include "StandIns/ProTools/UI/IOSetupWindow.h"
#include "StandIns/ProTools/UI/OrphanPopUpWindow.h"
#include "StandIns/ProTools/UI/ProgressWindow.h"
#include "StandIns/ProTools/UI/ScriptedPaste.h"
#include "StandIns/ProTools/UI/TextFieldState.h"
#include "StandIns/ProTools/UI/TrackContextMenu.h"
#include "StandIns/ProTools/UI/TrackPresets.h"
#include "StandIns/ProTools/UI/UiModel.h"
#include "StandIns/ProTools/UI/WindowSharingControl.h"

namespace standin::ui {
namespace {

using nlohmann::json;
using platform::ax::AxError;
using platform::ax::EndpointProtocol;
using platform::ax::EndpointRequest;
using platform::ax::EndpointResponder;
using platform::ax::Result;
using platform::ax::Value;

// The logger is a function-local static, so it is built on first use and then shared by all
// callers.
const platform::Logger& log() {
  static const platform::Logger logger("com.orvin.standin.protools", "ui");
  return logger;
}

// What a request is answered with, decided under the lock and sent after it.
using Answer = std::variant<AxError, json, Value>;

// An AxError of success means "done, nothing to return" and goes out as done(); any other AxError
// goes out as a failure. The json alternative comes last, so a new alternative in Answer needs its
// own branch before it, or std::get would throw.
void send(const EndpointResponder& responder, const Answer& answer) {
  if (const auto* error = std::get_if<AxError>(&answer)) {
    if (*error == AxError::success) {
      responder.done();
    } else {
      responder.fail(*error);
    }
  } else if (const auto* value = std::get_if<Value>(&answer)) {
    responder.reply(*value);
  } else {
    responder.reply(std::get<json>(answer));
  }
}

// Only an AxError has a text of its own. An Answer holding a Value or json carries data, so the
// journal shows it as a success.
std::string resultText(const Answer& answer) {
  if (const auto* error = std::get_if<AxError>(&answer)) return std::string(platform::ax::rawValue(*error));
  return "success";
}

// Eight upper-case hex digits with the alpha byte first, padded with zeros: 0xFF3366CC becomes
// "#FF3366CC" and 0x1 becomes "#00000001".
std::string colorText(std::uint32_t argb) { return fmt::format("#{:08X}", argb); }

// The character a key types, or empty for keys that type nothing printable.
std::string typedText(const platform::KeyEvent& event) {
  // Text carried by the event wins over the key code; the US layout is consulted only for an event
  // that brings none.
  if (!event.utf16.empty()) return TextFieldState::toUtf8(event.utf16);
  const bool shift = (event.flags & platform::ModifierFlag::shift) != 0;
  const auto units = platform::KeyLayout::usAnsi().translate(event.code, shift);
  // A key that yields no character, or more than one unit, counts as typing nothing.
  if (units.size() != 1) return {};
  const char16_t unit = units[0];
  // Control characters, delete and the private range AppKit uses for arrow and function keys are
  // not text. Escape (0x1B) and Return (0x0D) therefore give an empty string here and are
  // recognised by their key code instead.
  if (unit < 0x20 || unit == 0x7F || (unit >= 0xF700 && unit <= 0xF8FF)) return {};
  return TextFieldState::toUtf8(units);
}

// A key listed here is journaled as "modifier" and never offered to a window, and it does not set
// off the keyPress event in keyEvent.
bool isModifierKey(platform::KeyCode code) {
  return code == platform::Key::shift || code == platform::Key::command || code == platform::Key::option ||
         code == platform::Key::control || code == 60 || code == 61 || code == 62 || code == 54;
}

// Tracks are numbered from 1 on the outside: the track at index 0 is reported as 1.
json encodeTrack(const StandInTrack& t, std::size_t index) {
  return json{{"index", index + 1},     {"name", t.name},
              {"type", t.type},         {"format", t.format},
              {"parent", t.parent},     {"color", colorText(t.color)},
              {"colorIndex", t.colorIndex}, {"selected", t.selected},
              {"soloed", t.soloed},     {"muted", t.muted},
              {"hidden", t.hidden},     {"inactive", t.inactive},
              {"open", t.open},         {"input", t.input},
              {"output", t.output},     {"pan", t.pan},
              {"panRight", t.panRight}, {"heightStep", t.heightStep},
              {"effectGainDb", t.effectGainDb}, {"soloSafe", t.soloSafe}};
}

json encodePaths(const std::vector<StandInIOPath>& paths) {
  json list = json::array();
  for (const auto& p : paths) {
    list.push_back(json{{"name", p.name}, {"format", p.format}, {"active", p.active}, {"mapping", p.mapping}});
  }
  return list;
}

json encodeBounceSettings(const StandInBounceSettings& b) {
  return json{{"fileType", b.fileType},     {"fileFormat", b.fileFormat}, {"bitDepth", b.bitDepth},
              {"sampleRate", b.sampleRate}, {"mixSource", b.mixSource},   {"offline", b.offline},
              {"addMp3", b.addMp3},         {"bypassEffects", b.bypassEffects},
              {"lastFileName", b.lastFileName}};
}

// Lists start as json::array(), so a session without tracks or clips yields [] and not null.
json encodeSession(const SessionDocument& s) {
  json tracks = json::array();
  for (std::size_t i = 0; i < s.tracks.size(); ++i) tracks.push_back(encodeTrack(s.tracks[i], i));
  json clips = json::array();
  for (const auto& c : s.clips) {
    json clip{{"name", c.name},         {"track", c.track},       {"start", c.start},
              {"length", c.length()},   {"channel", c.channel},   {"selected", c.selected}};
    // The "color" key is left out when the clip has no colour of its own, and "file" below is left
    // out when the session knows no file for the clip's id. A reader has to test for both keys.
    if (c.color) clip["color"] = colorText(*c.color);
    // Where the clip's audio is read from, so a test can tell whether it stays playable.
    if (const StandInAudioFile* file = s.file(c.fileId)) clip["file"] = file->path.string();
    clips.push_back(std::move(clip));
  }
  return json{{"name", s.name},
              {"file", s.filePath().string()},
              {"tracks", tracks},
              {"clips", clips},
              {"selection", {{"in", s.selection.in}, {"out", s.selection.out}}},
              {"paletteSize", s.palette.size()},
              {"view",
               {{"trackNumber", s.view.trackNumber},
                {"io", s.view.io},
                {"firstVisibleTrack", s.view.firstVisibleTrack},
                {"paletteApplyTo", s.view.paletteApplyTo},
                {"stripSilence",
                 {{"thresholdDb", s.view.stripSilence.thresholdDb},
                  {"minDurationMs", s.view.stripSilence.minDurationMs},
                  {"startPadMs", s.view.stripSilence.startPadMs},
                  {"endPadMs", s.view.stripSilence.endPadMs}}}}},
              {"io", {{"inputs", encodePaths(s.inputs)}, {"outputs", encodePaths(s.outputs)}, {"buses", encodePaths(s.buses)}}},
              {"bounceSettings", encodeBounceSettings(s.bounceSettings)},
              {"timeline",
               {{"tempoBpm", s.timeline.tempoBpm},
                {"meter", {s.timeline.meterNumerator, s.timeline.meterDenominator}},
                {"startTimecode", s.timeline.startTimecode},
                {"timecodeFps", s.timeline.timecodeFps}}}};
}

// Each clipboard track with its clips, their starts counted from the selection's start at the cut.
json encodeClipboard(const Clipboard* clipboard) {
  // Having no clipboard gives the same empty list as a clipboard without tracks.
  json tracks = json::array();
  if (!clipboard) return tracks;
  for (const auto& t : clipboard->tracks) {
    json clips = json::array();
    for (const auto& c : t.clips) {
      clips.push_back(json{{"name", c.name}, {"start", c.start}, {"length", c.length()}, {"channel", c.channel}});
    }
    tracks.push_back(json{{"source", t.source}, {"format", t.format}, {"clips", clips}});
  }
  return tracks;
}

// Works for any iterable journal list whose records have encode(), and keeps the list's order.
template <typename Log>
json encodeAll(const Log& log) {
  json entries = json::array();
  for (const auto& record : log) entries.push_back(record.encode());
  return entries;
}

}  // namespace

// Handles one request on the model; everything here runs under the store's lock.
class WorkstationUi::Dispatcher {
 public:
  // Holds references only and lives for a single withModel call. Work handed to UiModel::after
  // must not capture `this`; it gets the model passed in when it runs.
  Dispatcher(WorkstationUi& ui, UiModel& model) : ui_(ui), model_(model) {}

  // The named operations are tried first, then the test prefix. What remains is taken for an
  // accessibility request, where an operation that matches no branch ends as illegalArgument.
  Answer dispatch(const EndpointRequest& request) {
    const auto& op = request.op();
    if (op == EndpointProtocol::kPostKey || op == EndpointProtocol::kPostMouse) return input(request);
    if (op == EndpointProtocol::kActivate) return activate(request);
    if (op == EndpointProtocol::kHide) return hide(request);
    if (op == EndpointProtocol::kOpenDocuments) return openDocuments(request);
    if (op.starts_with(EndpointProtocol::kTestOpPrefix)) return testOp(request);
    return accessibility(request);
  }

  // ---- accessibility

  Answer accessibility(const EndpointRequest& request) {
    const auto& op = request.op();
    const auto id = request.element();
    // A request that names no element is turned away before the journal is reached, so it leaves
    // no record.
    if (!id) return AxError::illegalArgument;
    const ElementTree& tree = model_.tree();
    const UiElement* element = tree.find(*id);
    // Role and title are copied now because a set or perform handler may rebuild the tree and
    // leave `element` dangling. The journal entry at the end uses only these copies, and must go
    // on doing so.
    const std::string role = element ? element->role : "";
    const std::string title = element ? element->title.value_or("") : "";
    std::string name;
    // The starting value is also the answer for a request that lacks its attribute, value or
    // action: those branches simply leave it alone.
    Answer answer = AxError::illegalArgument;
    if (!element) {
      // An id the tree no longer holds is still journaled, with an empty role and title.
      answer = AxError::invalidElement;
    } else if (isUnresponsive(*element, tree)) {
      // Checked before the operation is looked at, so nothing is read, set or pressed on an
      // element that is meant to hang.
      answer = AxError::cannotComplete;
    } else if (op == EndpointProtocol::kCopy) {
      name = request.attribute().value_or("");
      // A missing attribute is illegalArgument, while a name the element does not have comes back
      // from read() as attributeUnsupported.
      answer = request.attribute() ? toAnswer(read(*element, name)) : Answer(AxError::illegalArgument);
      // Each single read of the application's window list uses up one count. With
      // popUpsUnlistedReads at 2, the first two reads leave the pop-up menus out and the third
      // lists them. Reads through the multiple-attribute operation below neither filter the list
      // nor lower the count.
      if (name == "AXWindows" && element->id == ElementIds::kApplication && model_.popUpsUnlistedReads > 0) {
        --model_.popUpsUnlistedReads;
        answer = withoutPopUpMenus(read(*element, name), tree);
      }
    } else if (op == EndpointProtocol::kCopyMulti) {
      const auto names = request.texts(EndpointProtocol::kAttributes);
      if (names) {
        // Every requested attribute gets its own slot in the order asked, holding a value or an
        // error, so one unsupported attribute does not fail the whole request. The journal shows
        // the names joined, such as "AXRole,AXTitle".
        json slots = json::array();
        for (const auto& attribute : *names) {
          slots.push_back(EndpointProtocol::encodeSlot(read(*element, attribute)));
          name += (name.empty() ? "" : ",") + attribute;
        }
        answer = slots;
      }
    } else if (op == EndpointProtocol::kSet) {
      name = request.attribute().value_or("");
      const auto value = request.value();
      // write() may rebuild the tree, so `element` must not be used after this call.
      if (request.attribute() && value) answer = write(*element, name, *value);
    } else if (op == EndpointProtocol::kSettable) {
      name = request.attribute().value_or("");
      if (request.attribute()) answer = settable(*element, name);
    } else if (op == EndpointProtocol::kPerform) {
      name = request.action().value_or("");
      if (request.action()) answer = perform(*element, name);
    } else if (op == EndpointProtocol::kAttributeNames) {
      answer = json(attributeNames(*element));
    } else if (op == EndpointProtocol::kActionNames) {
      json names = json::array();
      // Only the action names are listed. A disabled element still shows its actions, and
      // perform() is what refuses them.
      for (const auto& [action, handler] : element->actions) names.push_back(action);
      answer = names;
    } else if (op == EndpointProtocol::kPid) {
      answer = json(ui_.pid_);
    }
    model_.journal().add(AccessibilityRecord{0, model_.nowMs(), op, *id, role, title, name, resultText(answer)});
    return answer;
  }

  // A window list without the untitled dialogs that are the open pop-up menus.
  static Answer withoutPopUpMenus(const Result<Value>& windows, const ElementTree& tree) {
    // An error passes through unchanged, and so does a value that is not a list of elements.
    if (!windows) return windows.error();
    const std::optional<std::vector<platform::ax::Element>> listed = windows->asElements();
    if (!listed) return *windows;
    std::vector<platform::ax::Element> kept;
    for (const platform::ax::Element& window : *listed) {
      const UiElement* shown = tree.find(window.id());
      // A pop-up menu is recognised by its looks, the AXDialog subrole with a title that is
      // missing or empty. A window whose id is not in the tree is kept.
      const bool popUp = shown && shown->subrole == "AXDialog" && shown->title.value_or("").empty();
      if (!popUp) kept.push_back(window);
    }
    return Value::fromElements(std::move(kept));
  }

  // While the deadline lies ahead, only the application element and what is inside the menu bar
  // hang; elements in windows keep answering. The deadline is not cleared here. It just stops
  // counting once the clock reaches it.
  bool isUnresponsive(const UiElement& element, const ElementTree& tree) {
    if (!model_.unresponsiveUntil || model_.now() >= *model_.unresponsiveUntil) return false;
    return element.id == ElementIds::kApplication || tree.isWithin(element.id, model_.menuBarId());
  }

  // Moves a Result into the Answer variant: the error if there is one, otherwise the value.
  static Answer toAnswer(const Result<Value>& result) {
    if (!result) return result.error();
    return *result;
  }

  // Role, subrole, title, children, parent and frame live in the element's own fields and are
  // answered from there. Any other name is looked up among the element's attributes.
  static Result<Value> read(const UiElement& element, const std::string& name) {
    if (name == "AXRole") return Value::fromString(element.role);
    if (name == "AXSubrole") {
      if (!element.subrole) return AxError::attributeUnsupported;
      return Value::fromString(*element.subrole);
    }
    if (name == "AXTitle") {
      if (!element.title) return AxError::attributeUnsupported;
      return Value::fromString(*element.title);
    }
    if (name == "AXChildren") {
      std::vector<platform::ax::Element> children;
      // Children are handed out as references by id, so a later request finds them again through
      // the tree, or gets invalidElement if they have gone.
      for (const auto& child : element.children) children.emplace_back("", child);
      return Value::fromElements(std::move(children));
    }
    if (name == "AXParent") {
      // An empty parent id marks an element without a parent, which then has no AXParent at all.
      if (element.parent.empty()) return AxError::attributeUnsupported;
      return Value::fromElement({"", element.parent});
    }
    if (name == "AXPosition" || name == "AXSize") {
      if (!element.frame) return AxError::attributeUnsupported;
      return name == "AXPosition" ? Value::fromPoint(element.frame->position()) : Value::fromSize(element.frame->size());
    }
    // There are two levels of absence. A null pointer means the element does not have the
    // attribute, and an empty optional behind the pointer means it has the attribute but no value
    // at present, which callers see as noValue.
    const auto* value = element.find(name);
    if (!value) return AxError::attributeUnsupported;
    if (!*value) return AxError::noValue;
    return **value;
  }

  // Mirrors read(): the optional names appear under the same conditions that let read() answer
  // them. An attribute added to one belongs in the other too. Attributes without a current value
  // are still listed.
  static std::vector<std::string> attributeNames(const UiElement& element) {
    std::vector<std::string> names{"AXRole"};
    if (element.subrole) names.emplace_back("AXSubrole");
    if (element.title) names.emplace_back("AXTitle");
    names.emplace_back("AXChildren");
    if (!element.parent.empty()) names.emplace_back("AXParent");
    if (element.frame) {
      names.emplace_back("AXPosition");
      names.emplace_back("AXSize");
    }
    for (const auto& [name, value] : element.attributes) names.push_back(name);
    return names;
  }

  Answer write(const UiElement& element, const std::string& name, const Value& value) {
    // Only a registered setter makes an attribute writable, so setting AXRole on an element
    // without a setter for it gives attributeUnsupported although the attribute can be read.
    const auto setter = element.setters.find(name);
    if (setter == element.setters.end()) return AxError::attributeUnsupported;
    // A copy: the handler may rebuild the tree its element lives in.
    const SetHandler handler = setter->second;
    const AxError result = handler(model_, value);
    // Runs whatever the handler answered, because a handler that reports an error may have changed
    // the model before that.
    model_.touchAfterGesture();
    return result;
  }

  // Settable means that a setter exists; its value plays no part. Without a setter, an attribute
  // the element has is answered with false, even when it is currently empty, and one it does not
  // have is answered with an error.
  static Answer settable(const UiElement& element, const std::string& name) {
    if (element.setters.contains(name)) return json(true);
    if (!read(element, name) && read(element, name).error() == AxError::attributeUnsupported) {
      return AxError::attributeUnsupported;
    }
    return json(false);
  }

  Answer perform(const UiElement& element, const std::string& action) {
    const ActionHandler* found = element.findAction(action);
    // An unknown action is reported before the enabled state is looked at, so a disabled button
    // still answers actionUnsupported for an action it never had.
    if (!found) return AxError::actionUnsupported;
    // A copy: the handler may rebuild the tree its element lives in.
    const ActionHandler handler = *found;
    // Enabled is the default: an element with no AXEnabled, with an empty one or with one that is
    // not a boolean can be pressed. Only an explicit false blocks it.
    const bool enabled = [&] {
      const auto* value = element.find("AXEnabled");
      return !value || !*value || (*value)->asBool().value_or(true);
    }();
    // A disabled element answers without running the handler or touching the model.
    if (!enabled) return AxError::cannotComplete;
    const AxError result = handler(model_);
    model_.touchAfterGesture();
    return result;
  }

  // ---- input

  Answer input(const EndpointRequest& request) {
    const auto decoded = platform::InputEventCoding::decode(request.message());
    // An undecodable message is refused outright and leaves nothing in the journal.
    if (!decoded) return AxError::illegalArgument;
    if (const auto* key = std::get_if<platform::KeyEvent>(&decoded->event)) {
      keyEvent(*key);
    } else {
      mouseEvent(std::get<platform::MouseEvent>(decoded->event));
    }
    // Success means the event was posted, not that anything took it. A dropped or ignored event
    // gets this answer too, and its fate is found in the journal record's effect.
    return AxError::success;
  }

  // Where an event lands: a pid event in the workstation (a phantom never gets one), a HID event
  // in the frontmost application, whichever the poster believed that to be.
  std::string reached(bool viaPid) const {
    // The empty string stands for "no application is in front", which both event handlers test
    // for.
    if (viaPid) return model_.desktop().workstation();
    return model_.desktop().frontmost().value_or("");
  }

  void keyEvent(const platform::KeyEvent& event) {
    // A trigger at this key acts first, so the key reaches what it put up.
    if (event.down && !isModifierKey(event.code)) model_.noteEvent("keyPress", "");
    // An event not aimed at the HID stream carries a pid, which is why the pid is dereferenced
    // below only when this is true.
    const bool viaPid = !event.target.isHid();
    InputRecord record;
    record.timeMs = model_.nowMs();
    record.kind = "key";
    record.code = event.code;
    record.flags = event.flags;
    record.down = event.down;
    record.payload = TextFieldState::toUtf8(event.utf16);
    record.target = viaPid ? fmt::format("pid {}", *event.target.pid()) : "hid";
    record.reached = reached(viaPid);
    // The order of these checks decides the effect recorded. A foreign pid comes first, as
    // reached() has already assumed the workstation and must be cleared again; then come no front
    // application, another application in front, key up and modifier. Only a plain key press in
    // the workstation goes on to consumeKey.
    if (viaPid && *event.target.pid() != ui_.pid_) {
      record.reached.clear();
      record.effect = "dropped: no such process here";
    } else if (record.reached.empty()) {
      record.effect = "dropped: no application is in front";
    } else if (record.reached != model_.desktop().workstation()) {
      record.effect = "landed in " + record.reached;
    } else if (!event.down) {
      record.effect = "key up";
    } else if (isModifierKey(event.code)) {
      record.effect = "modifier";
    } else {
      consumeKey(event, viaPid, record);
    }
    model_.journal().add(std::move(record));
  }

  void consumeKey(const platform::KeyEvent& event, bool viaPid, InputRecord& record) {
    // Built once, so the window sees the code, the flags, the text typed and the way the key came
    // in.
    const KeyPress press{event.code, event.flags, typedText(event), viaPid};
    // An open pop-up menu takes the keys first.
    UiWindow* window = nullptr;
    for (const auto& w : model_.windows()) {
      if (w->isPopUpMenu()) {
        window = w.get();
        break;
      }
    }
    // With no pop-up menu open, the key window gets the key.
    if (!window) window = model_.keyWindow();
    if (!window) {
      record.effect = "ignored";
      return;
    }
    // The consumer is written down before the key is delivered, so the record names the window and
    // the control as they were when the key arrived, whatever the key then does to them.
    record.consumer = "window '" + window->title(model_) + "'";
    if (const auto control = window->focusedControl()) record.consumer += " " + *control;
    // A returned effect means the window took the key, and an empty one means it did not. The
    // model is touched only for a key that was taken.
    if (auto effect = window->key(model_, press)) {
      record.effect = std::move(*effect);
      model_.touch();
      return;
    }
    // The window was noted before it was asked. It declined the key, so its name must not stay in
    // the record.
    record.consumer.clear();
    // Escape that no window took stops a running bounce, as it does in the workstation.
    if (press.isEscape() && press.onlyModifiers(0) && BounceProgressWindow::stopShownBounce(model_)) {
      record.consumer = "bounce";
      record.effect = "stopped the bounce";
      model_.touch();
      return;
    }
    record.effect = "ignored";
  }

  void mouseEvent(const platform::MouseEvent& event) {
    using platform::MouseEventKind;
    InputRecord record;
    record.timeMs = model_.nowMs();
    record.kind = std::string(platform::rawValue(event.kind));
    record.flags = event.flags;
    record.point = std::array<double, 2>{event.point.x, event.point.y};
    record.target = "hid";
    // Mouse events have no pid route here. They always count as HID events and land in whichever
    // application is in front.
    record.reached = reached(false);
    if (record.reached.empty()) {
      record.effect = "dropped: no application is in front";
    } else if (record.reached != model_.desktop().workstation()) {
      record.effect = "landed in " + record.reached;
    } else {
      // The hit test looks only at the windows the model counts as clickable, and gives null when
      // the point is on none of them.
      const UiElement* hit = model_.tree().hit(model_.clickableWindowIds(), event.point);
      if (hit) {
        const UiWindow* window = model_.windowOfElement(hit->id);
        // The description is taken before a click handler runs, since the handler may remove the
        // element. An element that belongs to no window is described without a window name.
        record.consumer = (window ? "window '" + window->title(model_) + "' " : std::string()) + hit->describe();
      }
      const bool right = event.kind == MouseEventKind::rightDown || event.kind == MouseEventKind::rightUp;
      if (event.kind == MouseEventKind::leftDown || event.kind == MouseEventKind::rightDown) {
        // The press is remembered even where it hit nothing, because the release is compared with
        // it. A second press before a release replaces the first.
        model_.pendingMouseDown = event;
        record.effect = hit ? "button down" : "button down on no window";
      } else {
        const MouseEventKind down = right ? MouseEventKind::rightDown : MouseEventKind::leftDown;
        // A click needs the same button released at exactly the point where it went down. Down at
        // (100, 50) and up at (100, 50) is a click; up at (101, 50) is not, even on the same
        // button element.
        const bool click = model_.pendingMouseDown && model_.pendingMouseDown->kind == down &&
                           model_.pendingMouseDown->point == event.point;
        // Forgotten at each release, matching or not, so one press can never complete two clicks.
        model_.pendingMouseDown.reset();
        // Taken as a copy for the same reason as in perform(): the handler may rebuild the tree
        // that `hit` points into.
        const ClickHandler handler = hit ? (right ? hit->rightClick : hit->click) : ClickHandler();
        // The first reason that applies is the one recorded: no window, then a release away from
        // the press, then nothing there to run.
        if (!hit) {
          record.effect = "hit no window";
        } else if (!click) {
          record.effect = "button up away from where it went down";
        } else if (!handler) {
          record.effect = right ? "ignored: no context menu here" : "nothing to press";
        } else {
          // The handler's own description of what happened becomes the effect in the record.
          record.effect = handler(model_, UiClick{event.point, event.flags}).effect;
          model_.touch();
        }
      }
    }
    model_.journal().add(std::move(record));
  }

  // ---- application ops

  Answer activate(const EndpointRequest& request) {
    const auto application = request.bundleIdentifier();
    if (!application) return AxError::illegalArgument;
    auto& desktop = model_.desktop();
    // An unknown application is an answer of false and not an error, which is kept for a request
    // without an identifier.
    if (!desktop.knows(*application)) return json(false);
    auto& switches = model_.switches();
    // Each refused activation uses up one count, and only the workstation's own activations are
    // refused. With refuseActivations at 1 the first attempt answers false and the second goes
    // through.
    if (*application == desktop.workstation() && switches.refuseActivations > 0) {
      --switches.refuseActivations;
      model_.journal().add(DesktopRecord{model_.nowMs(), "activation refused", *application});
      return json(false);
    }
    desktop.bringToFront(*application);
    model_.journal().add(DesktopRecord{model_.nowMs(), "front", *application});
    // A positive count is used up one activation at a time, while a negative one is never lowered
    // and steals the front every time. At 2, the third activation keeps the front; at -1, none
    // does.
    if (*application == desktop.workstation() && switches.avidLinkStealsFront != 0) {
      if (switches.avidLinkStealsFront > 0) --switches.avidLinkStealsFront;
      desktop.bringToFront(std::string(Desktop::kAvidLink));
      model_.journal().add(DesktopRecord{model_.nowMs(), "front (stolen)", std::string(Desktop::kAvidLink)});
    }
    model_.touch();
    // Answered from the desktop as it now stands, so an activation whose front was stolen reports
    // false although the application was in front for a moment.
    return json(desktop.isFrontmost(*application));
  }

  Answer hide(const EndpointRequest& request) {
    const auto application = request.bundleIdentifier();
    if (!application) return AxError::illegalArgument;
    auto& desktop = model_.desktop();
    if (!desktop.knows(*application)) return json(false);
    // A plain on/off switch, unlike the counted refusal in activate(): it refuses every hide until
    // it is turned off.
    if (*application == Desktop::kAvidLink && model_.switches().avidLinkRefusesHide) {
      model_.journal().add(DesktopRecord{model_.nowMs(), "hide refused", *application});
      return json(false);
    }
    desktop.hide(*application);
    model_.journal().add(DesktopRecord{model_.nowMs(), "hidden", *application});
    model_.touch();
    return json(true);
  }

  Answer openDocuments(const EndpointRequest& request) {
    const auto application = request.bundleIdentifier();
    const auto documents = request.texts(EndpointProtocol::kDocuments);
    if (!application || !documents) return AxError::illegalArgument;
    // Only the workstation opens documents here. Any other application gives failure, as opposed
    // to illegalArgument for an incomplete request.
    if (*application != model_.desktop().workstation()) return AxError::failure;
    std::vector<std::filesystem::path> paths(documents->begin(), documents->end());
    try {
      // Activation is the default when the request does not mention it. Only an open without delay
      // can throw here; a postponed one has already been answered with success, and its failure is
      // just logged by tryOpen.
      open(paths, request.flag(EndpointProtocol::kActivates).value_or(true));
    } catch (const std::exception& e) {
      log().error("ui: cannot open {}: {}", documents->empty() ? "" : documents->front(), e.what());
      return AxError::failure;
    }
    return AxError::success;
  }

  void open(const std::vector<std::filesystem::path>& documents, bool activates) {
    // Done before the check for documents, so an empty list still brings the workstation forward.
    // It goes straight to the desktop, so the switches that refuse or steal an activation in
    // activate() play no part.
    if (activates) {
      model_.desktop().bringToFront(model_.desktop().workstation());
      model_.journal().add(DesktopRecord{model_.nowMs(), "front", model_.desktop().workstation()});
    }
    // The workstation has one session open at a time: the last document wins.
    if (documents.empty()) return;
    const std::filesystem::path document = documents.back();
    // Checked before the delays, so a program asked to quit does not schedule an open.
    if (model_.switches().quitDuringOpen) {
      quit(document.string());
      return;
    }
    const auto& switches = model_.switches();
    // With neither delay set, the session is open when this returns and a load error reaches the
    // caller as an exception.
    if (switches.openDocumentDelayMs <= 0 && switches.loadingProgressMs <= 0) {
      openNow(model_, document);
      return;
    }
    // The path is captured by value because the work outlives this call, and tryOpen is used
    // because no caller is left to catch an error by then.
    openLater(document.filename().string(), [document](UiModel& m) { tryOpen(m, document); });
  }

  // Runs `land` after openDocumentDelayMs, behind the loading-progress window when one is set.
  void openLater(const std::string& label, UiModel::Work land) {
    // The two waits follow each other: a delay of 500 ms and a progress time of 300 ms make `land`
    // run about 800 ms after the request. The progress switches are read when the first wait ends,
    // so a change made in between still counts.
    model_.after(UiModel::milliseconds(model_.switches().openDocumentDelayMs),
                 [label, land = std::move(land)](UiModel& m) { openBehindProgress(m, label, land); });
  }

  // Static, since it runs in a later transaction from the model it is given, long after the
  // Dispatcher that scheduled it.
  static void openBehindProgress(UiModel& model, const std::string& label, const UiModel::Work& land) {
    const auto progressMs = model.switches().loadingProgressMs;
    // Without a progress time no window is shown and `land` runs straight away.
    if (progressMs <= 0) {
      land(model);
      return;
    }
    // Only the window's id is kept for the later close; a pointer could dangle if the window went
    // away in the meantime.
    const int progress = model.open(
        std::make_unique<ProgressWindow>("Opening Session", model.switches().loadingProgressSubrole, "Opening " + label));
    model.after(UiModel::milliseconds(progressMs), [progress, land](UiModel& m) {
      // The window closes before `land` runs, so it is gone even if the open then fails.
      m.close(progress, "session opened");
      land(m);
    });
  }

  // The quitDuringOpen switch takes effect: the program is asked to quit instead of opening `what`.
  void quit(const std::string& what) {
    auto& switches = model_.switches();
    // Good for one open only. The switch is cleared first, so the next open takes the normal path
    // if the program is still running.
    switches.quitDuringOpen = false;
    model_.journal().add(DesktopRecord{model_.nowMs(), "quitting instead of opening", what});
    log().info("ui: quitting in {} ms instead of opening {}", switches.quitDelayMs, what);
    // The quit callback is optional. Without one the request is still journaled and the document
    // stays unopened.
    if (ui_.quit_) ui_.quit_(std::chrono::milliseconds(switches.quitDelayMs));
    model_.touch();
  }

  // Decides what becomes of an open that the caller was about to carry out. Quitting goes first,
  // then a counted refusal, and proceed leaves the work to the caller. After refusedButDone the
  // caller reports a failure while the open still happens through openLater.
  WorkstationUi::OpenFate takeOverOpen(const std::string& label, const DeferredOpen& perform) {
    auto& switches = model_.switches();
    if (switches.quitDuringOpen) {
      quit(label);
      return OpenFate::quitting;
    }
    if (switches.openRefusedButDone <= 0) return OpenFate::proceed;
    // With openRefusedButDone at 1, this open is refused and the next one proceeds.
    --switches.openRefusedButDone;
    model_.journal().add(DesktopRecord{model_.nowMs(), "open refused, carried out later", label});
    // Label and work are copied into the closure, which must not depend on the Dispatcher or on
    // the caller's variables.
    openLater(label, [label, perform](UiModel& m) {
      try {
        // The work fills the session slot and the event list directly, so the model is told
        // afterwards, with sessionChanged before sessionOpened as in openNow.
        perform(m.sessionSlot(), m.sessionEvents());
        m.sessionChanged();
        m.sessionOpened();
        m.journal().add(DesktopRecord{m.nowMs(), "opened", label});
      } catch (const std::exception& e) {
        // The caller has long had its answer, so a failure can only be logged and journaled.
        log().error("ui: cannot open {}: {}", label, e.what());
        m.journal().add(DesktopRecord{m.nowMs(), "open failed", label});
      }
    });
    model_.touch();
    return OpenFate::refusedButDone;
  }

  // The form of openNow for postponed work: it logs an error instead of letting it escape into the
  // code that runs the scheduled work.
  static void tryOpen(UiModel& model, const std::filesystem::path& document) {
    try {
      openNow(model, document);
    } catch (const std::exception& e) {
      log().error("ui: cannot open {}: {}", document.string(), e.what());
    }
  }

  // Opens `document` as the session, closing the one open before. Throws std::runtime_error.
  static void openNow(UiModel& model, const std::filesystem::path& document) {
    // Loading comes before anything is changed. If it throws, the session open until now stays in
    // place and no event is sent.
    SessionDocument opened = SessionDocument::load(document);
    auto& slot = model.sessionSlot();
    auto& events = model.sessionEvents();
    // The closing event needs the old document's path, so it is pushed before the slot is
    // overwritten. Listeners then see closed before opened; with no session open before, only the
    // opened event is sent.
    if (slot) {
      events.push_back({"EId_SessionClosed", json{{"session_path", slot->filePath().string()}}.dump()});
    }
    slot = std::move(opened);
    events.push_back({"EId_SessionOpened", json{{"session_path", slot->filePath().string()}}.dump()});
    // The model is told only once the slot holds the new document, since both calls are about the
    // session found there.
    model.sessionChanged();
    model.sessionOpened();
    model.journal().add(DesktopRecord{model.nowMs(), "opened", document.string()});
  }

  // ---- test ops

  Answer testOp(const EndpointRequest& request) {
    // What follows the prefix is the operation's name, so the prefix itself is not repeated in the
    // comparisons.
    const auto name = request.op().substr(EndpointProtocol::kTestOpPrefix.size());
    if (name == "set") {
      const auto& message = request.message();
      const auto switches = message.find("switches");
      if (switches == message.end()) return AxError::illegalArgument;
      try {
        // Both a malformed update and one that apply() rejects, such as an unknown application,
        // arrive as invalid_argument and become illegalArgument.
        apply(SwitchUpdate::decode(*switches));
      } catch (const std::invalid_argument& e) {
        log().error("ui: standin.set refused: {}", e.what());
        return AxError::illegalArgument;
      }
      return AxError::success;
    }
    if (name == "state") return state();
    if (name == "log") {
      const auto which = request.text("log").value_or("input");
      const auto& message = request.message();
      std::uint64_t since = 0;
      // A "since" that is missing, negative or not a whole number leaves 0. Only the input and
      // accessibility logs make use of it; the others are returned whole.
      if (const auto it = message.find("since"); it != message.end() && it->is_number_unsigned()) {
        since = it->get<std::uint64_t>();
      }
      const auto& journal = model_.journal();
      if (which == "input") return journal.inputsSince(since);
      if (which == "accessibility") return journal.requestsSince(since);
      if (which == "menus") return encodeAll(journal.menus());
      if (which == "windows") return encodeAll(journal.windows());
      if (which == "scrollToTrack") return encodeAll(journal.scrollToTrack());
      if (which == "desktop") return encodeAll(journal.desktop());
      if (which == "routes") return encodeAll(journal.routes());
      if (which == "stripSilence") return encodeAll(journal.stripSilence());
      if (which == "contextMenus") return encodeAll(journal.contextMenus());
      if (which == "presetsRecalled") return encodeAll(journal.presetRecalls());
      // With no scripting log connected, the answer is an empty object rather than an error.
      if (which == "scripting") return ui_.scriptingLog_ ? ui_.scriptingLog_() : json::object();
      return AxError::illegalArgument;
    }
    return AxError::illegalArgument;
  }

  // Lasting switches are stored first, so the one-time actions below already run under the new
  // settings. Throws std::invalid_argument for an unknown application, or for soloSafe without a
  // session.
  void apply(const SwitchUpdate& update) {
    update.applyTo(model_.switches());
    // Tested by the name of the switch, so an update about something else does not set off this
    // step again. The same holds for the renderer below, which gets its switches only when the
    // update mentions them and a renderer exists.
    if (update.persistent.contains("trackMenu")) TrackContextMenu::switchesSet(model_);
    if (update.persistent.contains("rendering") && ui_.renderer_) {
      ui_.renderer_->setSwitches(model_.switches().rendering);
    }
    if (update.frontmost) {
      if (!model_.desktop().knows(*update.frontmost)) {
        throw std::invalid_argument("unknown application " + *update.frontmost);
      }
      model_.desktop().bringToFront(*update.frontmost);
      model_.journal().add(DesktopRecord{model_.nowMs(), "front (switch)", *update.frontmost});
    }
    if (const auto& later = update.frontmostLater) {
      // The name is checked when the change is queued, so a wrong one fails in the request that
      // brought it and not later on.
      if (!model_.desktop().knows(later->application)) {
        throw std::invalid_argument("unknown application " + later->application);
      }
      model_.switches().pendingFronts.push_back(*later);
    }
    if (update.unresponsiveMs) {
      // Counted from now and not added to a running period: 2000 ms given after 500 ms of an
      // earlier period ends 2000 ms from this moment.
      model_.unresponsiveUntil = model_.now() + UiModel::milliseconds(*update.unresponsiveMs);
    }
    for (const auto& dialog : update.dialogs) {
      // The trigger "now" shows the dialog at once. Any other trigger waits in pendingDialogs,
      // where the dialogs gather in the order given.
      if (dialog.trigger == "now") {
        DialogWindow::show(model_, dialog);
      } else {
        model_.switches().pendingDialogs.push_back(dialog);
      }
    }
    if (const auto& orphan = update.orphanPopUp) {
      model_.open(std::make_unique<OrphanPopUpWindow>(orphan->escapes, platform::ax::Point{orphan->x, orphan->y}));
    }
    if (update.popUpsUnlisted) model_.pendingUnlisting = update.popUpsUnlisted;
    // An IO setup window that is already open is left as it is, so asking again does not give a
    // second one.
    if (update.ioSetupOpen && !model_.first<IOSetupWindow>()) IOSetupWindow::openNow(model_);
    if (update.soloSafe) {
      SessionDocument* session = model_.session();
      if (!session) throw std::invalid_argument("soloSafe needs an open session");
      // The given set replaces the old state: a track whose name is not in it loses soloSafe.
      // Tracks sharing a name are set together, and a name that fits no track is ignored.
      for (StandInTrack& track : session->tracks) track.soloSafe = update.soloSafe->contains(track.name);
      model_.sessionChanged();
    }
    if (const auto& sharing = update.windowSharingControl) {
      // Opens a further window each time an update asks for one; there is no check for one already
      // open.
      model_.open(std::make_unique<WindowSharingControl>(sharing->width, sharing->buttons, sharing->mark));
    }
    model_.touch();
  }

  json ioSetupState() {
    auto* window = model_.first<IOSetupWindow>();
    // nullptr turns into a json null, which tells a closed window from an open one.
    if (!window) return nullptr;
    return json{{"selectedTab", window->selectedTab()}, {"rowsTab", window->rowsTab()}};
  }

  json state() {
    const auto& tree = model_.tree();
    json windows = json::array();
    // Fetched once and compared by address below, so windows with equal titles are still told
    // apart. It is null when no window has the keys, and then no entry is marked as key.
    UiWindow* key = model_.keyWindow();
    for (const auto& w : model_.windows()) {
      const Frame f = w->frame();
      windows.push_back(json{{"id", model_.idOf(*w)},
                             {"title", w->title(model_)},
                             {"role", w->role()},
                             {"subrole", w->subrole().value_or("")},
                             {"frame", {f.x, f.y, f.width, f.height}},
                             {"minimised", w->minimised()},
                             {"key", w.get() == key}});
    }
    // Stays null unless each step succeeds: the application element exists, its AXFocusedUIElement
    // has a value, that value is an element, and the tree still holds that id.
    json focused = nullptr;
    if (const UiElement* app = tree.find(ElementIds::kApplication)) {
      if (const auto* value = app->find("AXFocusedUIElement"); value && *value) {
        if (const auto element = (*value)->asElement()) {
          if (const UiElement* e = tree.find(element->id())) {
            focused = json{{"id", e->id}, {"role", e->role}, {"title", e->title.value_or("")}};
          }
        }
      }
    }
    const auto& desktop = model_.desktop();
    const auto* session = model_.session();
    const auto& journal = model_.journal();
    // A snapshot taken within one transaction, so windows, session, journal and switches belong to
    // the same moment. Absent things appear as null, while lists are always arrays, and without a
    // renderer "bounces" still has both of its lists.
    return json{
        {"desktop",
         {{"frontmost", desktop.frontmost() ? json(*desktop.frontmost()) : json(nullptr)},
          {"hidden", desktop.hidden()},
          {"history", desktop.history()}}},
        {"windows", windows},
        {"keyWindow", key ? json(key->title(model_)) : json(nullptr)},
        {"focusedElement", focused},
        {"windowHistory", encodeAll(journal.windows())},
        {"menus", {{"language", model_.switches().menuLanguage}, {"pressed", encodeAll(journal.menus())}}},
        {"scrollToTrack", encodeAll(journal.scrollToTrack())},
        {"routes", encodeAll(journal.routes())},
        {"stripSilence", encodeAll(journal.stripSilence())},
        {"contextMenus", encodeAll(journal.contextMenus())},
        {"presetsRecalled", encodeAll(journal.presetRecalls())},
        {"ioSetup", ioSetupState()},
        {"session", session ? encodeSession(*session) : json(nullptr)},
        {"clipboard", encodeClipboard(model_.clipboard())},
        {"bounces", ui_.renderer_ ? ui_.renderer_->state() : json{{"bounced", json::array()}, {"growing", json::array()}}},
        {"switches", model_.switches().encode()},
        {"inputEvents", journal.inputs().size()},
        {"accessibilityRequests", journal.requests().size()}};
  }

 private:
  WorkstationUi& ui_;
  UiModel& model_;
};

// The single way to the model: `work` runs inside a store transaction, between the model's begin
// and end. Its result is moved out by value, so it must not be a pointer or reference into the
// model, which may change as soon as the lock is gone.
template <typename Work>
auto WorkstationUi::withModel(Work work) {
  using Out = decltype(work(std::declval<Dispatcher&>()));
  // An optional, so that the result type needs no default constructor.
  std::optional<Out> out;
  // Replies held until a window closed, answered once the lock is released.
  std::vector<std::function<void()>> released;
  store_.transact([&](SessionAccess& access) {
    // Binds the model to this transaction and to one reading of the clock before any work sees it.
    model_->begin(access, clock_.now());
    bool changed = false;
    try {
      Dispatcher dispatcher(*this, *model_);
      out.emplace(work(dispatcher));
    } catch (...) {
      released = model_->takeReleasedReplies();
      // begin() must be matched by end() on this path too. The false marks the work as not
      // completed normally, and the exception then travels on.
      model_->end(false);
      throw;
    }
    released = model_->takeReleasedReplies();
    // Whether the turn changed anything is handed back to the store as the transaction's result.
    changed = model_->end();
    return changed;
  });
  for (const auto& answer : released) answer();
  return std::move(*out);
}

// A pid of 0 or less in the options stands for "use this process's own". Events aimed at any other
// pid are later dropped by keyEvent.
WorkstationUi::WorkstationUi(SessionStore& store, const platform::Clock& clock, UiOptions options)
    : store_(store),
      clock_(clock),
      bundleIdentifier_(options.bundleIdentifier),
      pid_(options.pid > 0 ? options.pid : ::getpid()),
      quit_(std::move(options.quit)),
      renderer_(options.renderer),
      scriptingLog_(std::move(options.scriptingLog)) {
  // Decoded before the model is built, so malformed switches stop construction early. They are
  // applied further down, by the same path as a later set().
  const auto initial = SwitchUpdate::decode(options.switches);
  model_ = std::make_unique<UiModel>(clock.now(), Desktop(bundleIdentifier_, pid_, std::move(options.desktopRecord)),
                                     UiSwitches{});
  // The closure keeps its own copy of the renderer handle and does not refer to this object.
  // Without a renderer, renderBounce is left unset.
  if (renderer_) {
    model_->renderBounce = [renderer = renderer_](const SessionDocument& session, const BounceJob& job,
                                                  std::stop_token stop,
                                                  const BounceRenderer::ProgressCallback& progress) {
      return renderer->render(session, job, std::move(stop), progress);
    };
  }
  model_->trackPresetsFolder = options.trackPresetsFolder.value_or(TrackPresets::defaultFolder());
  // Comes before the initial switches are applied, so a front application named in those has the
  // last word.
  if (options.frontmostAtStart) model_->desktop().bringToFront(bundleIdentifier_);
  // Needs model_ to be in place already, which is why it comes last.
  withModel([&](Dispatcher& d) {
    d.apply(initial);
    return 0;
  });
}

// Defined here because destroying the owned UiModel needs its complete type.
WorkstationUi::~WorkstationUi() = default;

void WorkstationUi::handle(const EndpointRequest& request, EndpointResponder responder) {
  // What the caller gets if dispatching throws: every request is answered, with failure at worst.
  Answer answer = AxError::failure;
  bool held = false;
  try {
    answer = withModel([&](Dispatcher& d) {
      Answer result = d.dispatch(request);
      // The request's own handler may have asked for its reply to wait for a window. The closure
      // takes copies of responder and result, and withModel runs it after the transaction in which
      // the reply is released.
      if (const auto instance = model_->takeHoldRequest()) {
        held = true;
        model_->addHeldReply(*instance, [responder, result] { send(responder, result); });
      }
      return result;
    });
  } catch (const std::exception& e) {
    log().error("ui: {} failed: {}", request.op(), e.what());
  }
  // A held reply is sent by its closure, so sending here as well would answer the request twice.
  if (!held) send(responder, answer);
}

void WorkstationUi::set(const json& switches) {
  // Decoded before the lock is taken. An invalid update is not caught here, unlike in the "set"
  // test operation, so the caller sees the exception.
  const auto update = SwitchUpdate::decode(switches);
  withModel([&](Dispatcher& d) {
    d.apply(update);
    return 0;
  });
}

json WorkstationUi::state() {
  return withModel([](Dispatcher& d) { return d.state(); });
}

// Copies the list while the lock is held, because the journal may grow as soon as it is released.
// The other log getters below work the same way.
std::vector<InputRecord> WorkstationUi::inputLog() {
  return withModel([this](Dispatcher&) {
    const auto& log = model_->journal().inputs();
    return std::vector<InputRecord>(log.begin(), log.end());
  });
}

std::vector<AccessibilityRecord> WorkstationUi::accessibilityLog() {
  return withModel([this](Dispatcher&) {
    const auto& log = model_->journal().requests();
    return std::vector<AccessibilityRecord>(log.begin(), log.end());
  });
}

std::vector<ScrollToTrackRecord> WorkstationUi::scrollToTrackHistory() {
  return withModel([this](Dispatcher&) {
    const auto& log = model_->journal().scrollToTrack();
    return std::vector<ScrollToTrackRecord>(log.begin(), log.end());
  });
}

std::vector<MenuRecord> WorkstationUi::menuPresses() {
  return withModel([this](Dispatcher&) {
    const auto& log = model_->journal().menus();
    return std::vector<MenuRecord>(log.begin(), log.end());
  });
}

std::vector<RouteRecord> WorkstationUi::routeLog() {
  return withModel([this](Dispatcher&) {
    const auto& log = model_->journal().routes();
    return std::vector<RouteRecord>(log.begin(), log.end());
  });
}

std::vector<StripSilenceRecord> WorkstationUi::stripSilenceLog() {
  return withModel([this](Dispatcher&) {
    const auto& log = model_->journal().stripSilence();
    return std::vector<StripSilenceRecord>(log.begin(), log.end());
  });
}

std::vector<WindowRecord> WorkstationUi::windowHistory() {
  return withModel([this](Dispatcher&) {
    const auto& log = model_->journal().windows();
    return std::vector<WindowRecord>(log.begin(), log.end());
  });
}

std::optional<std::string> WorkstationUi::frontmost() {
  return withModel([this](Dispatcher&) { return model_->desktop().frontmost(); });
}

// The same path as the endpoint's operation but without its catch, so a load error from an
// undelayed open reaches the caller.
void WorkstationUi::openDocuments(const std::vector<std::filesystem::path>& documents, bool activates) {
  withModel([&](Dispatcher& d) {
    d.open(documents, activates);
    return 0;
  });
}

// `perform` is copied only if the open is to be carried out later; on proceed or quitting it is
// never called here.
WorkstationUi::OpenFate WorkstationUi::takeOverOpen(const std::string& label, DeferredOpen perform) {
  return withModel([&](Dispatcher& d) { return d.takeOverOpen(label, perform); });
}

void WorkstationUi::sessionOpened() {
  withModel([this](Dispatcher&) {
    model_->sessionOpened();
    return 0;
  });
}

// Both values are read in one transaction, so the text belongs to the same state as the flag.
WorkstationUi::Readability WorkstationUi::readability() {
  return withModel([this](Dispatcher&) {
    return Readability{model_->sessionReadable(), model_->switches().noSessionText};
  });
}

std::optional<std::pair<std::string, std::string>> WorkstationUi::pasteRefusal() {
  return withModel([this](Dispatcher&) { return ScriptedPaste::refusal(*model_); });
}

void WorkstationUi::pasted() {
  withModel([this](Dispatcher&) {
    ScriptedPaste::completed(*model_);
    return 0;
  });
}

// Returns a copy, which later switch changes do not affect.
ImportSwitches WorkstationUi::importSwitches() {
  return withModel([this](Dispatcher&) { return model_->switches().imports; });
}

ScriptingSwitches::Call WorkstationUi::scriptingCall(varda::protools::PTSLCommand command) {
  // Called on the model's own switches and not on a copy, so anything take() uses up stays used up
  // for the next call.
  return withModel([this, command](Dispatcher&) { return model_->switches().scripting.take(command); });
}

// Shows the busy window that follows an import. Session data and audio each have their own
// duration switch and title.
void WorkstationUi::importFinished(bool sessionData) {
  withModel([this, sessionData](Dispatcher&) {
    const auto& switches = model_->switches().imports;
    if (sessionData) {
      BusyWindow::show(*model_, switches.sessionDataBusyMs, "Importing Session Data");
    } else {
      BusyWindow::show(*model_, switches.audioBusyMs, "Importing Audio");
    }
    return 0;
  });
}

void WorkstationUi::publishDesktop() {
  withModel([this](Dispatcher&) {
    model_->desktop().publish();
    return 0;
  });
}

void WorkstationUi::resignFront() {
  withModel([this](Dispatcher&) {
    auto& desktop = model_->desktop();
    // Does nothing when no application is in front. Otherwise all known applications are hidden,
    // not just the front one, so that none is left to take its place.
    if (desktop.frontmost()) {
      for (const auto& application : desktop.applications()) desktop.hide(application);
    }
    return 0;
  });
}

}  // namespace standin::ui
