// TimelineOperationsDialog: the workstation's two windows that change the session's meter and
// tempo, which the scripting interface cannot change:
//   - "Time Operations" (a switch titles it "Change Meter"), opened by "Event" > "Time Operations" >
//     "Change Meter...": the mode pop-up ("Change Meter"), the text fields "stbr" (start location,
//     "1|1|000"), "nmnu" (numerator, "4") and "nmde" (denominator, "4"), the pop-up "actp" (extent,
//     "to end of session") and "Apply";
//   - "Tempo Operations", opened by "Event" > "Tempo Operations" > "Constant...": the mode pop-up
//     ("Constant"), the text fields "tmst" (start, "1|1|000"), "tmen" (end, "9|1|000") and "tmpo"
//     (tempo, "120.0000") and "Apply".
// Each field is an "AXTextField" with that AXIdentifier and a frame. A click in a field focuses it
// (caret at the end, nothing selected), Command-A selects its text, typed characters replace the
// selection, Delete erases. Return (or keypad Enter) commits the focused field: a start or end
// takes a bar number n (or its location "n|1|000") and shows "n|1|000", "nmnu" takes 1-99, "nmde"
// 1, 2, 4, 8, 16, 32 or 64, "tmpo" a tempo of 1-999 shown with four decimals ("129" -> "129.0000");
// anything else reverts to what the field showed before. The window has no default button, so
// Return only commits. "Apply" sets the session's meter at bar 1 from the committed numerator and
// denominator when the start is bar 1 (the session keeps no later meter change), or its tempo from
// the committed tempo, and leaves the window open; Escape and the close button close it.
//
// "AXDialog", the key window while open. Switches (TimeOperationsSwitches): the numerator field
// left out, a field that reverts on Return whatever it holds, the confirming button titled "OK" or
// missing, a tempo field showing whole numbers only, the windows published only as application
// children.
//
// Not thread-safe: see UiWindow.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "StandIns/ProTools/UI/TextFieldState.h"
#include "StandIns/ProTools/UI/UiWindow.h"

namespace standin::ui {

class TimelineOperationsDialog final : public UiWindow {
 public:
  enum class Kind : std::uint8_t { changeMeter, constantTempo };

  static constexpr std::string_view kTempoTitle = "Tempo Operations";
  static constexpr Frame kFrame{480, 260, 420, 220};

  // What the two menu items do: open the window of `kind` after its delay (nothing when one of that
  // kind is up already). Refused without a session.
  static platform::ax::AxError menuPressed(UiModel& model, Kind kind);

  // The text a field shows once `typed` is committed into it, or nothing when the field refuses it.
  // `identifier` is the field's AXIdentifier; `wholeTempo` writes a tempo without decimals.
  static std::optional<std::string> committedText(std::string_view identifier, std::string_view typed,
                                                  bool wholeTempo = false);

  // Shows the session's meter or tempo and takes the switches' variants as they are now.
  TimelineOperationsDialog(Kind kind, UiModel& model);

  std::string title(const UiModel&) const override { return title_; }
  std::optional<std::string> subrole() const override { return "AXDialog"; }
  Frame frame() const override { return kFrame; }
  bool isModal() const override { return true; }
  bool listedInWindows() const override { return listed_; }

  std::optional<std::string> focusedControl() const override;
  std::optional<std::string> key(UiModel& model, const KeyPress& press) override;

  Kind kind() const { return kind_; }

 protected:
  void buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel& model) override;

 private:
  struct Field {
    std::string identifier;
    TextFieldState state;
    // What the field showed after its last commit (or when the window opened).
    std::string committed;
  };

  Field* focusedField();
  Field* field(std::string_view identifier);
  void focus(std::string_view identifier);
  // Commits the focused field; what happened, for the input log.
  std::string commit(UiModel& model, Field& field);
  platform::ax::AxError apply(UiModel& model);

  Kind kind_;
  std::string title_;
  bool listed_ = true;
  std::string button_;
  bool wholeTempo_ = false;
  std::vector<Field> fields_;
};

}  // namespace standin::ui
