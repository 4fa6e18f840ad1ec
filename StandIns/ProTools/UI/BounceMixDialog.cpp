/*
 * Builds the dialog's accessibility elements from the session's bounce settings and carries out
 * what is done to them. Element handlers and key presses meet in the same few methods: choose(),
 * toggle(), storeFileName(), confirm() and cancel(). Changes to settings go straight into the
 * session document and are announced with sessionChanged(); the open menu, the refused first
 * attempts and the confirmed flag belong to the dialog alone. Opening the dialog, opening a menu
 * and closing after a confirm are scheduled through the model, so their callbacks look everything
 * up again when they run.
 */
#include "StandIns/ProTools/UI/BounceMixDialog.h"

#include <algorithm>
#include <memory>

#include "StandIns/ProTools/UI/BounceProgressWindow.h"
#include "StandIns/ProTools/UI/DialogWindow.h"
#include "StandIns/ProTools/UI/UiModel.h"

namespace standin::ui {

namespace {

using platform::ax::AxError;
using platform::ax::Value;

// Names the field both in the element tree and in focusedControl(), so the two must stay the same.
constexpr std::string_view kFieldKey = "fileName";

template <std::size_t N>
std::vector<std::string> bounceTitles(const std::string_view (&titles)[N]) {
  return {std::begin(titles), std::end(titles)};
}

// The handler of an element of the dialog `instance`, while it is open and not closing.
template <typename Work>
auto onBounceDialog(int instance, Work work) {
  // The handler keeps the instance number and not a pointer, since an element's handler can
  // outlive the dialog. The cast gives null for a null pointer and for a window of another type
  // alike, and both answer invalidElement.
  return [instance, work](UiModel& model, auto&&... args) -> AxError {
    auto* dialog = dynamic_cast<BounceMixDialog*>(model.window(instance));
    if (!dialog) return AxError::invalidElement;
    return work(*dialog, model, args...);
  };
}

}  // namespace

// Without a session the press is refused. Otherwise it reports success at once, even when the
// switch keeps the dialog away, so the caller learns nothing of whether it appears.
AxError BounceMixDialog::menuPressed(UiModel& model) {
  if (!model.session()) return AxError::cannotComplete;
  const BounceSwitches& switches = model.switches().bounce;
  if (switches.dialogNeverAppears) return AxError::success;
  // Session and open dialog are checked when the delay is over, because either may have changed
  // meanwhile. Two presses within the delay schedule two callbacks, and the second one finds the
  // first one's dialog and stops.
  model.after(UiModel::milliseconds(switches.dialogOpenDelayMs), [](UiModel& m) {
    const SessionDocument* session = m.session();
    if (!session || m.first<BounceMixDialog>()) return;
    m.open(std::make_unique<BounceMixDialog>(session->bounceSettings.lastFileName,
                                             !m.switches().bounce.noDefaultButton));
  });
  return AxError::success;
}

// A name other than the four tested ones gets the mix sources, the same fallback as in setting();
// a new pop-up needs a branch in both.
std::vector<std::string> BounceMixDialog::domain(const SessionDocument& session, std::string_view name) {
  if (name == "fileType") return bounceTitles(StandInBounceSettings::kFileTypes);
  if (name == "fileFormat") return bounceTitles(StandInBounceSettings::kFileFormats);
  if (name == "bitDepth") return bounceTitles(StandInBounceSettings::kBitDepths);
  if (name == "sampleRate") return bounceTitles(StandInBounceSettings::kSampleRates);
  std::vector<std::string> sources;
  for (const auto* paths : {&session.outputs, &session.buses}) {
    for (const StandInIOPath& path : *paths) {
      // Keeps the first of equal names in order: outputs A, B and buses B, C give A, B, C. Item
      // keys are built from the titles, so a repeated title would repeat a key.
      if (std::find(sources.begin(), sources.end(), path.name) == sources.end()) sources.push_back(path.name);
    }
  }
  return sources;
}

// The reference points into `settings`, so choose() writes the session through it; it is valid
// only as long as that object.
std::string& BounceMixDialog::setting(StandInBounceSettings& settings, std::string_view name) {
  if (name == "fileType") return settings.fileType;
  if (name == "fileFormat") return settings.fileFormat;
  if (name == "bitDepth") return settings.bitDepth;
  if (name == "sampleRate") return settings.sampleRate;
  return settings.mixSource;
}

BounceMixDialog::BounceMixDialog(const std::string& fileName, bool defaultButton) : defaultButton_(defaultButton) {
  field_.setText(fileName);
  // Focus from the start lets key() accept typing without a click first.
  field_.focus();
}

std::optional<std::string> BounceMixDialog::focusedControl() const {
  if (field_.focused()) return std::string(kFieldKey);
  return std::nullopt;
}

// The buttons are found by the keys buildContent() gives them, "confirm" and "cancel"; a key
// changed there must change here too.
void BounceMixDialog::describe(UiElement& window, ElementTree::Builder& builder) const {
  if (defaultButton_) window.with("AXDefaultButton", Value::fromElement({"", builder.idOf(elementKey("confirm"))}));
  window.with("AXCancelButton", Value::fromElement({"", builder.idOf(elementKey("cancel"))}));
}

void BounceMixDialog::buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel& model) {
  const Frame f = kFrame;
  const int instance = this->instance();
  const BounceSwitches& switches = model.switches().bounce;
  const SessionDocument* session = model.session();
  // A copy, with default settings when no session is open, so the dialog can still be built.
  const StandInBounceSettings settings = session ? session->bounceSettings : StandInBounceSettings{};

  UiElement field = textField(field_, f.offset(120, 40, 360, 22));
  // A value that isn't a string is an illegal argument even while the field is read-only, because
  // the type is tested first. Accepted text goes into the session at once, as typed text does.
  field.settable("AXValue", onBounceDialog(instance, [](BounceMixDialog& d, UiModel& m, const Value& value) {
    const auto text = value.asString();
    if (!text) return AxError::illegalArgument;
    if (!m.switches().bounce.fileNameSettable) return AxError::attributeUnsupported;
    d.field_.setText(*text);
    d.storeFileName(m);
    return AxError::success;
  }));
  field.settable("AXFocused", onBounceDialog(instance, [](BounceMixDialog& d, UiModel& m, const Value& value) {
    const AxError result = setFocused(d.field_, value);
    if (result == AxError::success) m.touch();
    return result;
  }));
  // Written out by hand because onBounceDialog() answers an AxError, while a click needs a
  // ClickOutcome.
  field.click = [instance](UiModel& m, const UiClick&) {
    auto* dialog = dynamic_cast<BounceMixDialog*>(m.window(instance));
    if (!dialog) return ClickOutcome{"nothing"};
    dialog->field_.focus();
    return ClickOutcome{"focused the file name field"};
  };
  builder.add(windowId, elementKey(kFieldKey), std::move(field));
  builder.add(windowId, elementKey("fileNameLabel"), staticText("File Name:", f.offset(20, 40, 90, 22)));

  double y = 80;
  for (const std::string_view name : BounceSwitches::kPopUps) {
    // MP3 only hides the bit depth; the stored value stays and shows again when another type is
    // chosen.
    const bool hidden = switches.popUpsMissing.contains(std::string(name)) ||
                        (name == "bitDepth" && settings.fileType == "MP3");
    if (!hidden) buildPopUp(builder, windowId, model, name, y);
    // Advances for hidden pop-ups too, so the others keep their places: the third sits at 140
    // whether or not the second is shown.
    y += 30;
  }
  // Each pair is the title shown and the fixed name used for keys, faults and toggling. The bypass
  // box can therefore be retitled by its switch and still change the same setting.
  for (const auto& [title, switchName] : {std::pair<std::string, std::string_view>{"Offline", "Offline"},
                                          {"Add MP3", "Add MP3"},
                                          {switches.bypassTitle, "Bypass Effects"}}) {
    if (switches.checkboxFault(switchName) != "missing") buildCheckbox(builder, windowId, model, title, switchName, y);
    y += 26;
  }

  builder.add(windowId, elementKey("confirm"),
              button(switches.confirmTitle, f.offset(410, 340, 90, 24),
                     onBounceDialog(instance, [](BounceMixDialog& d, UiModel& m) {
                       return d.confirm(m, "'" + m.switches().bounce.confirmTitle + "' pressed");
                     })));
  builder.add(windowId, elementKey("cancel"),
              button("Cancel", f.offset(310, 340, 90, 24), onBounceDialog(instance, [](BounceMixDialog& d, UiModel& m) {
                       d.cancel(m, "'Cancel' pressed");
                       return AxError::success;
                     })));
}

void BounceMixDialog::buildPopUp(ElementTree::Builder& builder, const std::string& windowId, UiModel& model,
                                 std::string_view name, double y) {
  const Frame f = kFrame;
  const int instance = this->instance();
  SessionDocument* session = model.session();
  const std::string popUpName(name);
  UiElement popUp;
  popUp.role = "AXPopUpButton";
  popUp.frame = f.offset(120, y, 200, 22);
  popUp.with("AXValue", Value::fromString(session ? setting(session->bounceSettings, name) : std::string()))
      .with("AXEnabled", Value::fromBool(true));
  // Success is reported before the menu exists, or even if it never opens. The delayed callback
  // only records the name and touches the model; the menu's elements are added by a build that
  // finds openMenu_ set.
  const ActionHandler press = onBounceDialog(instance, [popUpName](BounceMixDialog&, UiModel& m) {
    const BounceSwitches& switches = m.switches().bounce;
    if (switches.popUpFault(popUpName) == "menuNeverOpens") return AxError::success;
    m.after(UiModel::milliseconds(switches.popUpMenuDelayMs), [popUpName](UiModel& later) {
      if (auto* d = later.first<BounceMixDialog>()) {
        d->openMenu_ = popUpName;
        later.touch();
      }
    });
    return AxError::success;
  });
  popUp.action("AXPress", press);
  // A click runs the same handler as AXPress, so delays and faults apply to both.
  popUp.click = [press](UiModel& m, const UiClick&) {
    return ClickOutcome{press(m) == AxError::success ? "pressed the pop-up" : "press refused"};
  };
  const std::string popUpId = builder.add(windowId, elementKey("popUp/" + popUpName), std::move(popUp));
  // openMenu_ holds one name, so at most one pop-up has a menu, and opening another replaces it.
  if (openMenu_ != popUpName || !session) return;

  UiElement menu;
  menu.role = "AXMenu";
  const std::string menuId = builder.add(popUpId, elementKey("popUp/" + popUpName + "/menu"), std::move(menu));
  double itemY = y + 24;
  for (const std::string& title : domain(*session, name)) {
    // Skipped before itemY moves on, so the later items close up, unlike missing pop-ups: with the
    // second of three titles missing, the third sits at y + 44.
    if (model.switches().bounce.missingItems.contains(title)) continue;
    UiElement item;
    item.role = "AXMenuItem";
    item.title = title;
    item.frame = f.offset(120, itemY, 200, 20);
    item.with("AXEnabled", Value::fromBool(true));
    const ActionHandler choose = onBounceDialog(
        instance, [popUpName, title](BounceMixDialog& d, UiModel& m) { return d.choose(m, popUpName, title); });
    item.action("AXPress", choose);
    item.click = [choose](UiModel& m, const UiClick&) {
      return ClickOutcome{choose(m) == AxError::success ? "chose the item" : "choice refused"};
    };
    builder.add(menuId, elementKey("popUp/" + popUpName + "/item/" + title), std::move(item));
    itemY += 20;
  }
}

void BounceMixDialog::buildCheckbox(ElementTree::Builder& builder, const std::string& windowId, UiModel& model,
                                    const std::string& title, std::string_view switchName, double y) {
  const Frame f = kFrame;
  const int instance = this->instance();
  const SessionDocument* session = model.session();
  const StandInBounceSettings settings = session ? session->bounceSettings : StandInBounceSettings{};
  // A switch name other than the first two means the bypass setting; toggle() picks its flag by
  // the same rule.
  const bool ticked = switchName == "Offline"   ? settings.offline
                      : switchName == "Add MP3" ? settings.addMp3
                                                : settings.bypassEffects;
  UiElement box;
  box.role = "AXCheckBox";
  box.title = title;
  box.frame = f.offset(120, y, 200, 20);
  const bool unreadable = model.switches().bounce.checkboxFault(switchName) == "unreadable";
  // An unreadable box still has the attribute entry, but without a value, and can still be
  // toggled.
  box.with("AXValue", unreadable ? std::nullopt : std::optional(Value::fromNumber(ticked ? 1 : 0)))
      .with("AXEnabled", Value::fromBool(true));
  const std::string name(switchName);
  const ActionHandler press =
      onBounceDialog(instance, [name](BounceMixDialog& d, UiModel& m) { return d.toggle(m, name); });
  box.action("AXPress", press);
  box.click = [press](UiModel& m, const UiClick&) {
    return ClickOutcome{press(m) == AxError::success ? "toggled the check box" : "press refused"};
  };
  builder.add(windowId, elementKey("checkbox/" + name), std::move(box));
}

// The menu closes before the faults are looked at, so a choice that changes nothing also closes
// it. Such a choice still answers success; only the pop-up's value shows that it had no effect.
AxError BounceMixDialog::choose(UiModel& model, const std::string& name, const std::string& title) {
  SessionDocument* session = model.session();
  if (!session) return AxError::cannotComplete;
  openMenu_.reset();
  model.touch();
  const std::string fault = model.switches().bounce.popUpFault(name);
  if (fault == "itemInert") return AxError::success;
  // insert() reports true only for a name not yet in the set, so the first choice is swallowed and
  // later ones go through. The "popUp/" prefix keeps these entries apart from the check boxes in
  // the same set.
  if (fault == "secondAttempt" && refusedOnce_.insert("popUp/" + name).second) return AxError::success;
  std::string& value = setting(session->bounceSettings, name);
  // Choosing the current title again isn't announced as a session change.
  if (value != title) {
    value = title;
    model.sessionChanged();
  }
  return AxError::success;
}

// A stuck box, or the first press under "secondPress", answers success with the flag unchanged and
// no change announced.
AxError BounceMixDialog::toggle(UiModel& model, const std::string& switchName) {
  SessionDocument* session = model.session();
  if (!session) return AxError::cannotComplete;
  const std::string fault = model.switches().bounce.checkboxFault(switchName);
  if (fault == "stuck") return AxError::success;
  if (fault == "secondPress" && refusedOnce_.insert("checkbox/" + switchName).second) return AxError::success;
  StandInBounceSettings& settings = session->bounceSettings;
  bool& flag = switchName == "Offline" ? settings.offline : switchName == "Add MP3" ? settings.addMp3 : settings.bypassEffects;
  flag = !flag;
  model.sessionChanged();
  return AxError::success;
}

void BounceMixDialog::storeFileName(UiModel& model) {
  SessionDocument* session = model.session();
  // Text that ends up the same, as after Delete in an empty field, isn't announced as a change.
  if (!session || session->bounceSettings.lastFileName == field_.text()) return;
  session->bounceSettings.lastFileName = field_.text();
  model.sessionChanged();
}

// The dialog stays open until the close delay is over, so a second confirm can arrive meanwhile;
// confirmed_ makes it succeed without scheduling another close and another bounce.
AxError BounceMixDialog::confirm(UiModel& model, const std::string& how) {
  if (confirmed_) return AxError::success;
  const BounceSwitches& switches = model.switches().bounce;
  // Tested before confirmed_ is set, so once the switch is turned off a new press can still close
  // the dialog.
  if (switches.confirmNeverCloses) return AxError::success;
  confirmed_ = true;
  const int instance = this->instance();
  model.after(UiModel::milliseconds(switches.confirmCloseDelayMs), [instance, how](UiModel& m) {
    // When close() returns false, for instance because Cancel closed the dialog during the delay,
    // neither the alert nor the bounce follows.
    if (!m.close(instance, how)) return;
    // Read when the delay is over, not at the press. A value other than the two tested leaves it
    // at closing the dialog.
    const std::string& confirmation = m.switches().bounce.confirmation;
    if (confirmation == "alert") {
      DialogWindow::Spec alert;
      alert.text = std::string(kAlertText);
      alert.buttons = {"OK"};
      alert.defaultButton = "OK";
      m.open(std::make_unique<DialogWindow>(std::move(alert)));
    } else if (confirmation == "bounces") {
      BounceProgressWindow::startBounce(m);
    }
  });
  return AxError::success;
}

// Doesn't look at confirmed_, so it also works while a confirmed dialog waits to close.
void BounceMixDialog::cancel(UiModel& model, const std::string& how) { model.close(instance(), how); }

// The order of the tests decides who gets a key. An open menu takes them all: the first Escape
// closes only the menu, a second one cancels the dialog, and Return doesn't confirm. Text in the
// answer tells what the key did; no value means the dialog had no use for it.
std::optional<std::string> BounceMixDialog::key(UiModel& model, const KeyPress& press) {
  namespace Key = platform::Key;
  using platform::ModifierFlag::command;
  if (openMenu_) {
    if (press.isEscape()) {
      openMenu_.reset();
      return "closed the Bounce Mix pop-up menu";
    }
    return "ignored by the open pop-up menu";
  }
  if (press.isReturn()) {
    (void)confirm(model, press.describe());
    return "confirmed the Bounce Mix dialog";
  }
  if (press.isEscape()) {
    cancel(model, "Escape");
    return "cancelled the Bounce Mix dialog";
  }
  const bool selectAll = press.code == Key::a && press.onlyModifiers(command);
  const bool erase = press.code == Key::deleteKey && press.onlyModifiers(0);
  // Shift and Option may be held, as they make ordinary characters; Command and Control mark a
  // shortcut, which isn't typed.
  const bool typing = !press.text.empty() && !press.has(command) && !press.has(platform::ModifierFlag::control);
  if (!selectAll && !erase && !typing) return std::nullopt;
  if (!field_.focused()) return "ignored: the file name field has no focus";
  // Returns early because a selection leaves the text as it is, so there is nothing to store.
  if (selectAll) {
    field_.selectAll();
    return "selected all in the Bounce Mix file name field";
  }
  // Tested before typing, so a Delete whose press also carries text erases and doesn't insert that
  // text.
  if (erase) {
    field_.eraseBackward();
  } else {
    field_.replaceSelection(press.text);
  }
  storeFileName(model);
  return "typed '" + press.text + "' into the Bounce Mix file name field";
}

// Takes the same path as Cancel, differing only in the reason handed to the model.
AxError BounceMixDialog::closeButtonPressed(UiModel& model) {
  cancel(model, "close button");
  return AxError::success;
}

}  // namespace standin::ui
