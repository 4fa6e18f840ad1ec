// ProToolsBounceDialogDriver: the helper's driver of the workstation's Bounce Mix dialog, for the
// bounces the scripting interface cannot do (effects bypassed) and for switching the dialog's
// persistent "Add MP3" option off.
//
// bounce() checks that the workstation shows its English interface, brings it to the front, waits
// until it answers, selects the whole session when the plan has no range, opens File ▸ Bounce Mix…
// (or one of its other spellings), fills the dialog from the plan (file name, file type, format,
// bit depth, sample rate, mix source, "Offline", "Add MP3", effects bypass), confirms it and waits
// until the workstation has finished bouncing. Any failure between opening and confirming cancels
// the dialog before it reaches the caller. turnOffAddMp3() opens the same dialog only to untick
// "Add MP3" and cancels it again: the dialog keeps its settings on Cancel.
//
// Pop-up values count as set only when they equal the wanted title, exactly or ignoring letter
// case (ProToolsRouting::routeValueMatches): a value that merely contains the wanted one ("Mono"
// for "Multiple mono") is not the wanted value.
//
// Every step waits for the state the next one needs (the dialog shown, a pop-up's menu open, the
// chosen value shown and its menu gone, a check box showing its new state, the file name read
// back, the dialog gone), looking every 20 ms (InterfaceWait), at most as long as the fixed pause
// that step once took; only the failure roads (a menu that never opened, a value that would not
// take) keep a fixed pause before their second attempt.
//
// The end of a bounce. The workstation shows a progress window ("Bouncing… Time Remaining 0:03")
// while it bounces; it may come up late. The wait therefore ends after it has seen the bounce
// under way at least once (the progress text, or, when the plan names the bounce folder, a file of
// the bounce appearing or changing there) and then quiet looks, 25 ms apart (no progress text and,
// when watched, no file change since the look before): the first one once the progress text has
// shown, as the window going is the workstation's own word that the bounce has ended; for 500 ms
// when only the files told that it was under way, as a workstation that shows no progress may
// write its file in steps that far apart. Whether the files have really stopped growing is the
// settle wait's to tell (BounceCompletion), which the isolated bounce runs next: a workstation that
// goes on writing after its window has gone, or whose window went for a moment while it still
// bounced, is waited for there. A bounce not seen under way within
// kStartLimitMs of the confirmation never started (or writes elsewhere): the wait ends then
// without a failure, and the caller's check of the bounce's files names what went wrong. A modal
// alert seen on any look stands in place of the bounce: bounce() fails with its text, after
// pressing its button when it has only one. The wait gives up after 30 minutes.
//
// Driving the dialog needs the helper to be trusted for Accessibility, which an export does not
// otherwise need: asked first, before anything is pressed, so that an untrusted helper fails each
// such bounce at once with a text that says what to grant (kNotTrustedText), rather than after
// waiting for a workstation it cannot read.
//
// Failures are CoreError::automationFailed with texts beginning "Bounce dialog: ", logged to the
// "automation" category with lines beginning "bounceDialog: ". A stopped job ends bounce() with
// platform::CancellationError: before the dialog opens, between filling steps (the dialog is then
// cancelled), and during the wait for the bounce, which sends one Escape first (it stops the
// bounce; the file written so far stays).
//
// Threads: one gesture sequence per call, under the helper's workstation gate (when given) from
// bringing the workstation forward until the bounce has finished or the dialog is closed: a
// routing retry's Escape in between would stop the bounce. The language check runs before the gate.
// The driver keeps no state between calls; pauses go through the automator's Sleeper and, except
// in the wait for the bounce, a stopped job does not cut them short.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <tuple>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreAutomation/AXUIElement.h"
#include "Orvin2PanelDaemon/CoreAutomation/ProToolsLanguageGate.h"
#include "Orvin2PanelDaemon/CoreAutomation/WorkstationGate.h"
#include "Orvin2PanelDaemon/CoreDAW/DAWWindowOps.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsBounceDialogDriving.h"

namespace orvin2 {

class ProToolsBounceDialogDriver final : public ProToolsBounceDialogDriving {
 public:
  struct Dependencies {
    AXUIAutomator& automator;
    DAWWindowOps& windowOps;
    ProToolsLanguageGate& languageGate;
    // The helper's workstation gate; none in tests that drive nothing else.
    WorkstationGate* workstationGate = nullptr;
    // Whether the helper is trusted for Accessibility now (asked anew at every call, never
    // prompting); required.
    std::function<bool()> isTrusted;
  };

  // The failure of a bounce, and of turning "Add MP3" off, while the helper is not trusted.
  static const std::string& notTrustedText();

  // Window, menu and control texts, as the workstation shows them in English.
  static constexpr std::string_view kDialogTitleMark = "Bounce";
  static const std::vector<std::vector<std::string>>& menuPaths();
  static const std::vector<std::string>& selectAllMenuPath();
  static const std::vector<std::string>& progressTextMarks();
  static const std::vector<std::string>& confirmButtonLabels();
  static const std::vector<std::string>& cancelButtonLabels();
  static const std::vector<std::string>& fileTypeValues();
  static const std::vector<std::string>& fileFormatValues();
  static constexpr std::string_view kBitDepthValueMark = "Bit";
  static constexpr std::string_view kSampleRateValueMark = "kHz";
  static const std::vector<std::string>& offlineCheckboxTitles();
  static const std::vector<std::string>& addMp3CheckboxTitles();
  static const std::vector<std::string>& bypassCheckboxTitles();

  // Warnings the filling returns.
  static constexpr std::string_view kMixSourceMissingWarning =
      "mix source pop-up not found — bounced from the dialog's current source";
  static constexpr std::string_view kAddMp3Warning =
      "Pro Tools\u2019 \u201cAdd MP3\u201d could not be turned off — an extra MP3 may appear beside this print";
  static constexpr std::string_view kBypassMissingWarning =
      "Bypass Effects checkbox not found — bounce proceeds without bypass, as planned";

  // Waits and looks, in milliseconds and counts.
  static constexpr int kResponsiveTimeoutMs = 15000;
  static constexpr int kResponsivePollMs = 500;
  static constexpr int kDialogLooks = 50;
  static constexpr int kDialogLookMs = 100;
  static constexpr int kCloseLooks = 30;
  static constexpr int kCloseLookMs = 100;
  static constexpr int kCompletionPollMs = 25;
  static constexpr int kCompletionQuietMs = kCompletionPollMs;
  static constexpr int kFilesOnlyQuietMs = 500;
  static constexpr std::int64_t kCompletionLimitMs = 1'799'500;
  // How long a confirmed bounce may take to show itself under way.
  static constexpr std::int64_t kStartLimitMs = 10'000;
  static constexpr int kSearchDepth = 6;
  static constexpr int kMenuItemDepth = 3;
  static constexpr int kProgressDepth = 3;
  static constexpr int kAlertDepth = 3;
  static constexpr int kInventoryDepth = 2;
  static constexpr std::size_t kInventoryEntries = 40;
  static constexpr platform::KeyCode kEscapeKey = 53;
  static constexpr platform::KeyCode kAKey = 0;

  // The collaborators must outlive the driver.
  explicit ProToolsBounceDialogDriver(Dependencies dependencies);

  ProToolsBounceDialogDriver(const ProToolsBounceDialogDriver&) = delete;
  ProToolsBounceDialogDriver& operator=(const ProToolsBounceDialogDriver&) = delete;

  // ProToolsBounceDialogDriving
  std::vector<std::string> bounce(const ProToolsBounceDialogPlan& plan, std::stop_token stop) override;
  void turnOffAddMp3() override;

  // --- The rules, pure ---------------------------------------------------------------------------

  // Whether a pop-up showing `value` shows `target`: equal exactly or ignoring letter case, as
  // output pop-ups are compared (ProToolsRouting::routeValueMatches).
  static bool valueSatisfies(const std::optional<std::string>& value, std::string_view target);
  // The index of the menu item to choose for `wanted`: the first titled exactly so, else the first
  // whose title satisfies it as a pop-up value does (valueSatisfies).
  static std::optional<std::size_t> chosenItem(const std::vector<std::string>& titles, std::string_view wanted);

 private:
  // What the wait for the end of a bounce compares between two looks: every file of the bounce
  // in its folder, with size and modification time.
  using FileSnapshot = std::vector<std::tuple<std::string, std::uintmax_t, std::filesystem::file_time_type>>;

  // Fails with notTrustedText() unless the helper is trusted now.
  void requireTrust() const;

  // --- The gesture sequence ----------------------------------------------------------------------
  // Brings the workstation forward and waits until it answers; its application element.
  AXUIElement prepare(std::string_view notInFrontText, std::stop_token stop);
  AXUIElement openBounceDialog(const AXUIElement& app);
  std::optional<AXUIElement> dialogWindow(const AXUIElement& app) const;
  void confirmDialog(const AXUIElement& dialog, const AXUIElement& app);
  void awaitBounceCompletion(const AXUIElement& app, const ProToolsBounceDialogPlan& plan,
                             const std::optional<FileSnapshot>& before, std::stop_token stop);
  bool hasVisibleBounceProgress(const AXUIElement& app) const;
  // Fails the bounce with the text of a modal alert the workstation shows, when it shows one (a
  // modal that shows the bounce's progress text is no alert).
  void failOnAlert(const AXUIElement& app);
  void cancelBounceDialogIfPresent(const AXUIElement& app);
  static std::optional<FileSnapshot> bounceFiles(const ProToolsBounceDialogPlan& plan);

  // --- The filling ---------------------------------------------------------------------------------
  void fillDialog(const AXUIElement& dialog, const ProToolsBounceDialogPlan& plan, std::vector<std::string>& warnings,
                  std::stop_token stop);
  void setFileName(const std::string& name, const AXUIElement& dialog, std::vector<std::string>& warnings);
  void select(const std::string& value, const AXUIElement& popUp, std::string_view field, const AXUIElement& dialog);
  std::vector<AXUIElement> popUps(const AXUIElement& dialog) const;
  void setPopUp(const AXUIElement& dialog, std::string_view field, const std::function<bool(const std::string&)>& matches,
                const std::string& value);
  std::optional<AXUIElement> findMixSourcePopUp(const AXUIElement& dialog) const;
  std::optional<AXUIElement> findCheckbox(const AXUIElement& dialog, const std::vector<std::string>& fragments) const;
  static std::optional<bool> checkboxValue(const AXUIElement& box);
  void setCheckbox(const AXUIElement& box, bool ticked, std::string_view field);
  void setOfflineCheckbox(bool ticked, const AXUIElement& dialog);
  void setAddMp3Off(const AXUIElement& dialog, std::vector<std::string>& warnings);
  void setBypassCheckbox(bool ticked, const AXUIElement& dialog, std::vector<std::string>& warnings);

  void logInventory(const AXUIElement& element, std::string_view label);
  void pressEscape();
  // A pause that a stopped job does not shorten into a failure.
  void pause(int milliseconds) const;

  AXUIAutomator& automator_;
  DAWWindowOps& windowOps_;
  ProToolsLanguageGate& languageGate_;
  WorkstationGate* workstationGate_;
  std::function<bool()> isTrusted_;
};

}  // namespace orvin2
