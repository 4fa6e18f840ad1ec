/*
 * Carries an edit of the session's meter or tempo from the menu press to the changed session. A
 * press schedules the opening, and the constructor fills the fields from the session's timeline
 * and copies the switches that shape the window. buildContent publishes elements whose handlers
 * find the window again by its instance number, while key handles the keyboard. Each field holds
 * two texts, the one being edited and the committed one. Edits touch the first, Return passes it
 * through committedText into the second, and the confirming button reads committed texts alone, so
 * a value must be entered, committed and applied in that order.
 */
#include "StandIns/ProTools/UI/TimelineOperationsDialog.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "StandIns/ProTools/UI/UiModel.h"

namespace standin::ui {
namespace {

using platform::ax::AxError;
using platform::ax::Value;

// These identifiers serve as AXIdentifier, as the lookup key in field() and as the key into
// revertingFields, so their spelling must match TimeOperationsSwitches::kFieldIdentifiers.
constexpr std::string_view kStartBar = "stbr";
constexpr std::string_view kNumerator = "nmnu";
constexpr std::string_view kDenominator = "nmde";
constexpr std::string_view kTempoStart = "tmst";
constexpr std::string_view kTempoEnd = "tmen";
constexpr std::string_view kTempo = "tmpo";
// The furthest bar a start or end may name.
constexpr std::int64_t kMaxBar = 100000;

// Strips spaces and tabs only. The result is a view into the caller's characters and must not
// outlive them.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A whole number written with digits only.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
  // The length is checked before parsing: 999999999 is accepted, while a tenth character is
  // refused even if it is a leading zero.
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::int64_t n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The whole text must be used up: "12a" parses as 12 but stops at the letter and is refused.
  // from_chars also reads a leading minus, so the callers' lower bounds are what turn down "-5".
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// A bar number, alone or as the location of its first beat ("5" or "5|1|000").
std::optional<std::int64_t> barNumber(std::string_view text) {
  const auto bar = text.find('|') == std::string_view::npos ? wholeNumber(text) : wholeNumber(text.substr(0, text.find('|')));
  if (!bar || *bar < 1 || *bar > kMaxBar) return std::nullopt;
  // The location is rebuilt from the parsed number and compared as text. "5|1|000" passes, while
  // "5|2|000" and "05|1|000" do not, although "05" alone gives bar 5.
  if (text.find('|') != std::string_view::npos && text != fmt::format("{}|1|000", *bar)) return std::nullopt;
  return bar;
}

// A tempo in beats per minute, in plain decimal notation.
std::optional<double> tempoValue(std::string_view text) {
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  double value = 0;
  // Fixed notation stops at an exponent, so "1e2" leaves characters over and is refused.
  // from_chars does read "nan" and "inf"; isfinite has to catch nan, which would slip through both
  // comparisons of the range check.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  if (value < StandInTimeline::kMinTempoBpm || value > StandInTimeline::kMaxTempoBpm) return std::nullopt;
  return value;
}

// Whole numbers round halves away from zero: 120.5 becomes "121" instead of "120.5000". apply()
// parses this text again, so the session receives the rounded tempo.
std::string tempoText(double bpm, bool whole) {
  return whole ? fmt::format("{}", std::llround(bpm)) : fmt::format("{:.4f}", bpm);
}

// A pop-up for show: AXPress reports success and changes nothing, so the value stays as built.
UiElement popUp(std::string value, std::optional<std::string> identifier, Frame frame) {
  UiElement element;
  element.role = "AXPopUpButton";
  element.frame = frame;
  element.with("AXValue", Value::fromString(std::move(value)));
  if (identifier) element.with("AXIdentifier", Value::fromString(*identifier));
  element.with("AXEnabled", Value::fromBool(true));
  element.action("AXPress", [](UiModel&) { return AxError::success; });
  return element;
}

// The handler of an element of the window `instance`, while it is open.
template <typename Work>
auto onTimelineDialog(int instance, Work work) {
  // Captures the instance number rather than a pointer, because an element's handler can be called
  // after its window has closed. The window is looked up on each call, and the cast also gives
  // null for a window of another type. Accessibility handlers then answer invalidElement, click
  // handlers an outcome of "nothing".
  return [instance, work](UiModel& model, auto&&... args) {
    auto* dialog = dynamic_cast<TimelineOperationsDialog*>(model.window(instance));
    using Result = decltype(work(*dialog, model, args...));
    if (!dialog) {
      if constexpr (std::is_same_v<Result, AxError>) {
        return AxError::invalidElement;
      } else {
        return Result{"nothing"};
      }
    }
    return work(*dialog, model, args...);
  };
}

}  // namespace

// Success means the opening was scheduled, not that the window is up. The delay is read at the
// press, the other switches when the window is constructed.
AxError TimelineOperationsDialog::menuPressed(UiModel& model, Kind kind) {
  if (!model.session()) return AxError::cannotComplete;
  const auto& switches = model.switches().timeOperations;
  const std::int64_t delay = kind == Kind::changeMeter ? switches.meterOpenDelayMs : switches.tempoOpenDelayMs;
  model.after(UiModel::milliseconds(delay), [kind](UiModel& m) {
    // The session is checked a second time because it can go away during the delay.
    if (!m.session()) return;
    // Looking for an open window here rather than at the press covers two quick presses: both
    // schedule an opening, and the second finds the first one's window and does nothing.
    for (const auto& w : m.windows()) {
      const auto* open = dynamic_cast<const TimelineOperationsDialog*>(w.get());
      if (open && open->kind() == kind) return;
    }
    m.open(std::make_unique<TimelineOperationsDialog>(kind, m));
  });
  return AxError::success;
}

// Changes no state, so it can be asked about any text. " 5 " in "stbr" gives "5|1|000", and "004"
// in "nmde" gives "4"; an unknown identifier is refused like a bad value.
std::optional<std::string> TimelineOperationsDialog::committedText(std::string_view identifier, std::string_view typed,
                                                                   bool wholeTempo) {
  const std::string_view text = trimmed(typed);
  if (identifier == kStartBar || identifier == kTempoStart || identifier == kTempoEnd) {
    const auto bar = barNumber(text);
    if (!bar) return std::nullopt;
    return fmt::format("{}|1|000", *bar);
  }
  if (identifier == kNumerator) {
    const auto n = wholeNumber(text);
    if (!n || *n < 1 || *n > StandInTimeline::kMaxMeterNumerator) return std::nullopt;
    return std::to_string(*n);
  }
  if (identifier == kDenominator) {
    const auto n = wholeNumber(text);
    const auto& allowed = StandInTimeline::kMeterDenominators;
    if (!n || std::find(std::begin(allowed), std::end(allowed), *n) == std::end(allowed)) return std::nullopt;
    return std::to_string(*n);
  }
  if (identifier == kTempo) {
    const auto bpm = tempoValue(text);
    if (!bpm) return std::nullopt;
    return tempoText(*bpm, wholeTempo);
  }
  return std::nullopt;
}

TimelineOperationsDialog::TimelineOperationsDialog(Kind kind, UiModel& model) : kind_(kind) {
  const auto& switches = model.switches().timeOperations;
  title_ = kind == Kind::changeMeter ? switches.meterTitle : std::string(kTempoTitle);
  listed_ = !switches.applicationChildOnly;
  button_ = kind == Kind::changeMeter ? switches.meterButton : switches.tempoButton;
  wholeTempo_ = switches.tempoWithoutFullStop;
  // A copy taken at opening: later changes to the session do not reach the fields of an open
  // window. Without a session the default timeline fills them.
  const StandInTimeline timeline = model.session() ? model.session()->timeline : StandInTimeline{};
  // Starts a field with its edited and committed texts equal, so applying at once uses the values
  // shown. The text goes to the state before it is moved into `committed`.
  const auto add = [this](std::string_view identifier, std::string text) {
    Field f;
    f.identifier = std::string(identifier);
    f.state.setText(text);
    f.state.blur();
    f.committed = std::move(text);
    fields_.push_back(std::move(f));
  };
  if (kind == Kind::changeMeter) {
    add(kStartBar, "1|1|000");
    // With the field left out, field(kNumerator) returns null and apply() keeps the session's
    // numerator.
    if (!switches.numeratorMissing) add(kNumerator, std::to_string(timeline.meterNumerator));
    add(kDenominator, std::to_string(timeline.meterDenominator));
  } else {
    add(kTempoStart, "1|1|000");
    add(kTempoEnd, "9|1|000");
    add(kTempo, tempoText(timeline.tempoBpm, wholeTempo_));
    // The tempo is what this window is opened for: its field has the keyboard focus at once.
    focus(kTempo);
  }
}

// At most one field is focused, since focus() blurs the others. The pointer stays valid while the
// window lives because fields_ grows only in the constructor.
TimelineOperationsDialog::Field* TimelineOperationsDialog::focusedField() {
  for (auto& f : fields_) {
    if (f.state.focused()) return &f;
  }
  return nullptr;
}

TimelineOperationsDialog::Field* TimelineOperationsDialog::field(std::string_view identifier) {
  for (auto& f : fields_) {
    if (f.identifier == identifier) return &f;
  }
  return nullptr;
}

// Walks all the fields so that focusing one takes the focus from the rest; an identifier no field
// has would leave none focused.
void TimelineOperationsDialog::focus(std::string_view identifier) {
  for (auto& f : fields_) {
    if (f.identifier == identifier) {
      f.state.focus();
    } else {
      f.state.blur();
    }
  }
}

std::optional<std::string> TimelineOperationsDialog::focusedControl() const {
  for (const auto& f : fields_) {
    // Must be spelled like the name buildContent passes to elementKey for the same field.
    if (f.state.focused()) return "field/" + f.identifier;
  }
  return std::nullopt;
}

void TimelineOperationsDialog::buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel&) {
  const int instance = this->instance();
  const Frame f = kFrame;
  const bool meter = kind_ == Kind::changeMeter;
  builder.add(windowId, elementKey("mode"),
              popUp(meter ? "Change Meter" : "Constant", std::nullopt, f.offset(20, 40, 200, 20)));
  // Fields left to right, in the window's order.
  double x = 20;
  for (const auto& field : fields_) {
    // The widths set the positions: "stbr" at 20 is 120 wide, so "nmnu" starts at 160 and "nmde"
    // at 230. Without the numerator, "nmde" moves up to 160.
    const bool location = field.identifier == kStartBar || field.identifier == kTempoStart || field.identifier == kTempoEnd;
    const double width = location ? 120 : field.identifier == kTempo ? 100 : 50;
    UiElement element = textField(field.state, f.offset(x, 80, width, 22));
    x += width + 20;
    element.with("AXIdentifier", Value::fromString(field.identifier));
    // The handlers keep their own copy of the identifier and look the field up when called, so
    // they hold no reference to the loop's field.
    const std::string identifier = field.identifier;
    element.settable("AXFocused", onTimelineDialog(instance, [identifier](TimelineOperationsDialog& d, UiModel&,
                                                                           const Value& value) {
                       const auto focused = value.asBool();
                       if (!focused) return AxError::illegalArgument;
                       if (*focused) {
                         d.focus(identifier);
                       } else if (auto* target = d.field(identifier)) {
                         // Setting the focus to false blurs this field alone and gives the focus
                         // to no other.
                         target->state.blur();
                       }
                       return AxError::success;
                     }));
    // Replaces the edited text only. Until a Return commits it, apply() still works with the
    // previous value.
    element.settable("AXValue", onTimelineDialog(instance, [identifier](TimelineOperationsDialog& d, UiModel&,
                                                                         const Value& value) {
                       const auto text = value.asString();
                       auto* target = d.field(identifier);
                       if (!text || !target) return AxError::illegalArgument;
                       target->state.setText(*text);
                       return AxError::success;
                     }));
    element.click = onTimelineDialog(instance, [identifier](TimelineOperationsDialog& d, UiModel& m, const UiClick&) {
      d.focus(identifier);
      m.touch();
      return ClickOutcome{"focused the field '" + identifier + "'"};
    });
    builder.add(windowId, elementKey("field/" + field.identifier), std::move(element));
  }
  if (meter) {
    builder.add(windowId, elementKey("extent"), popUp("to end of session", "actp", f.offset(20, 120, 200, 20)));
  }
  // The handler here is the one way into apply(), so with "none" the window can be edited but
  // never changes the session. The element key stays "apply" whatever the title.
  if (button_ != "none") {
    builder.add(windowId, elementKey("apply"),
                button(button_, f.offset(320, 180, 80, 24),
                       onTimelineDialog(instance, [](TimelineOperationsDialog& d, UiModel& m) { return d.apply(m); })));
  }
}

std::optional<std::string> TimelineOperationsDialog::key(UiModel& model, const KeyPress& press) {
  namespace Key = platform::Key;
  using platform::ModifierFlag::command;
  if (press.isEscape()) {
    model.close(instance(), "Escape");
    return "closed the '" + title(model) + "' window";
  }
  Field* target = focusedField();
  if (press.isReturn()) {
    if (!target) return "nothing to commit: no field has the focus";
    return commit(model, *target);
  }
  // The kind of key is settled before the focus is looked at: a key this window has no use for
  // returns nothing, while a usable one without a focused field is reported as ignored.
  const bool selectAll = press.code == Key::a && press.onlyModifiers(command);
  const bool erase = press.code == Key::deleteKey && press.onlyModifiers(0);
  // Command and Control combinations are not typing, so a shortcut's letter does not land in the
  // field; Shift and Option still type.
  const bool typing = !press.text.empty() && !press.has(command) && !press.has(platform::ModifierFlag::control);
  if (!selectAll && !erase && !typing) return std::nullopt;
  if (!target) return "ignored: no field has the focus";
  if (selectAll) {
    target->state.selectAll();
    return "selected all in the field '" + target->identifier + "'";
  }
  if (erase) {
    target->state.eraseBackward();
    return "erased in the field '" + target->identifier + "'";
  }
  target->state.replaceSelection(press.text);
  return "typed '" + press.text + "' into the field '" + target->identifier + "'";
}

// `typed` is copied first because setText overwrites the field's text, and the messages still need
// what was entered.
std::string TimelineOperationsDialog::commit(UiModel& model, Field& f) {
  const std::string typed = f.state.text();
  const auto accepted = committedText(f.identifier, typed, wholeTempo_);
  // Asked even when the text is refused, so a bad entry uses up a counted revert too. With
  // {"nmnu": 1}, Return on "abc" spends it and the next Return on "5" is accepted.
  const bool reverts = model.switches().timeOperations.takeRevert(f.identifier);
  if (accepted && !reverts) f.committed = *accepted;
  // The field keeps the focus and shows what it now holds, caret at the end.
  f.state.setText(f.committed);
  if (!accepted) return "'" + typed + "' refused by the field '" + f.identifier + "': it reverts to '" + f.committed + "'";
  if (reverts) return "the field '" + f.identifier + "' reverted to '" + f.committed + "' (switch)";
  return "committed '" + f.committed + "' in the field '" + f.identifier + "'";
}

// Works from committed texts: "7" typed over a committed "4" without Return leaves the numerator
// at 4. The tempo window's start and end are not consulted.
AxError TimelineOperationsDialog::apply(UiModel& model) {
  auto* session = model.session();
  if (!session) return AxError::cannotComplete;
  StandInTimeline& timeline = session->timeline;
  // `timeline` refers to the session itself, so this copy must be taken before the first
  // assignment for the comparison at the end to mean anything.
  const StandInTimeline before = timeline;
  if (kind_ == Kind::changeMeter) {
    const Field* start = field(kStartBar);
    // The session keeps its meter at bar 1 only: a change entered at a later bar leaves it.
    if (start && barNumber(start->committed) == 1) {
      // The dereference relies on `committed` being parseable: after opening, it is replaced only
      // by text committedText has accepted.
      if (const Field* numerator = field(kNumerator)) timeline.meterNumerator = *wholeNumber(numerator->committed);
      if (const Field* denominator = field(kDenominator)) {
        timeline.meterDenominator = *wholeNumber(denominator->committed);
      }
    }
  } else if (const Field* tempo = field(kTempo)) {
    timeline.tempoBpm = *tempoValue(tempo->committed);
  }
  // Applying unchanged values succeeds without announcing a change.
  if (!(timeline == before)) model.sessionChanged();
  return AxError::success;
}

}  // namespace standin::ui
