// ScrollToTrack: brings a track into view in the Edit window through the workstation's own
// "Track" ▸ "Scroll to Track…" dialog, for the steps that then click a control of that track
// (an output, a preset).
//
// goToTrack opens the dialog from the menu bar (three tries of up to 2 s each), puts
// the keyboard into its text field, enters the name by up to four techniques in turn and confirms
// the dialog, until one confirmation sees the dialog close. Keystrokes must reach neither another
// application nor a notice that holds the keyboard (a space in a track name would press the
// notice's default button), so it checks that the workstation is frontmost before every technique
// and before every confirming key, and that no notice stands in front of the field before typing;
// it stops rather than type anywhere else.
//
// The techniques, by the names the log lines carry: "hidKeycodes" (Command-A and layout typing to
// the input stream), "pidKeycodes" (the same to the workstation's process), "selectedText" (an
// AXSelectedText write) and "valueWrite" (an AXValue write).
//
// Each step waits for the state the next one needs (the dialog shown, the field focused, its text
// selected, the name in it, the dialog gone) through InterfaceWait, bounded by the pause the step
// used to take, so a slower workstation meets the old pacing and a quick one is not held to it.
//
// Owned by ProToolsWindowOps. Waits go through the injected Sleeper.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIElement.h"

namespace orvin2 {

class ProToolsWindowOps;

class ScrollToTrack {
 public:
  static constexpr std::string_view kPrompt = "Scroll To Track";
  static constexpr int kPromptDepth = 6;
  static constexpr int kFieldDepth = 3;
  static constexpr int kAttempts = 3;
  static constexpr int kScansPerAttempt = 20;
  static constexpr int kScanIntervalMs = 100;
  static constexpr int kAfterClickMs = 250;
  static constexpr int kAfterSelectAllMs = 100;
  static constexpr int kAfterTypingMs = 300;
  static constexpr int kAfterWriteMs = 150;
  static constexpr int kAfterNoticesMs = 400;
  static constexpr int kBetweenReturnAndEnterMs = 150;
  static constexpr int kCloseChecks = 15;
  static constexpr int kCloseIntervalMs = 100;

  static const std::vector<std::string>& menuPath();       // "Track" ▸ "Scroll to Track…"
  static const std::vector<std::string>& menuPathAscii();  // "Track" ▸ "Scroll to Track..."

  // Whether a window of this subrole and role may hold the dialog.
  static bool canContainScrollToTrackPrompt(const std::optional<std::string>& subrole,
                                            const std::optional<std::string>& role);

  explicit ScrollToTrack(ProToolsWindowOps& windows);

  ScrollToTrack(const ScrollToTrack&) = delete;
  ScrollToTrack& operator=(const ScrollToTrack&) = delete;

  // Throws CoreError (the texts are the k…Detail constants of ScrollToTrack.cpp, shown to the
  // user) when the dialog cannot be opened, has no field, no technique gets it to close, or the
  // workstation does not stay in front. Throws platform::CancellationError once `stop` is
  // requested (checked between steps; the pauses run to their ends), after cancelling a dialog it
  // had opened.
  void goToTrack(std::string_view track, std::stop_token stop);
  // Cancels a Scroll to Track dialog left open, whether or not the job that opened it was stopped:
  // clean-up must see the dialog that is there, so it takes no stop token.
  bool dismissScrollToTrackDialog();

 private:
  enum class Technique { hidKeycodes, pidKeycodes, selectedText, valueWrite };

  // The dialog searches never take the job's stop token: a search cut short reads a dialog that is
  // up as gone. Cancellation is checked between the steps instead.
  std::optional<AXUIElement> scrollToTrackDialog();
  bool isScrollToTrackDialog(const AXUIElement& window) const;
  bool pressMenuItem(const AXUIElement& app);
  AXUIElement openAndFindDialog(const AXUIElement& app, std::string_view track, std::stop_token stop);
  void enterAndConfirm(const AXUIElement& app, const AXUIElement& dialog, std::string_view track,
                       std::stop_token stop);
  void focusField(const AXUIElement& field);
  void requireFrontBeforeTyping(std::string_view track, std::stop_token stop);
  void requireStillInFront(std::string_view track);
  void requireNoNoticeInFrontOfTheField(const AXUIElement& app, std::string_view track);
  void enter(Technique technique, const AXUIElement& field, std::string_view track, std::optional<pid_t> pid);
  bool confirmAndAwaitClose(const AXUIElement& dialog, std::string_view track, std::string_view technique,
                            std::stop_token stop);

  ProToolsWindowOps& windows_;
};

}  // namespace orvin2
