// ProToolsTrackPresetRecall: recalls a track preset onto a group of tracks through the track name's
// context menu ("Recall Track Preset" ▸ category ▸ preset), which the scripting interface cannot do.
//
// The import and organize runs make one for a job and call recall() once per preset with the tracks
// that should receive it. A recall selects the group through the scripting client, opens the
// context menu of one selected track's name control in the Edit window ("AXShowMenu", then a right
// click, then once more after Scroll To Track), walks the menu by type-ahead and Right Arrow along
// the preset's menu path, and commits with Return; then it closes the notices the workstation
// raises, the menus left open, and waits for the workstation to settle. The preset's effect on the
// tracks is not read back.
//
// The menu path is worked out from the preset file's place below the Track Presets folder
// (menuPath, presetFile, menuComponents): the category folders outermost first, then the preset's
// name. A preset found in no folder is still looked for directly under "Recall Track Preset".
//
// Nothing is committed on a guess. Before every Right Arrow and before Return the highlighted item
// of the innermost open menu must carry exactly the title just typed: type-ahead moves the highlight
// to the first item that begins with the typed text, so a missing preset or category would
// otherwise commit whatever neighbour was highlighted. When it does not, the menus are closed and
// the recall fails without recalling anything. Keys go to whichever application has the keyboard,
// so the workstation must be frontmost before each burst of keys (the type-ahead, each title,
// Return); when it is not, nothing more is typed and the recall fails.
//
// Failures are CoreError::automationFailed with texts beginning "Track preset: "; the caller
// retries once and then turns a failure into a warning for the user. No failure comes after Return:
// a failed call has recalled no preset. Log lines go to the "automation" category and begin with
// "trackPreset: ".
//
// Threads: a plain value over collaborators that must outlive it, made for one call or one job; no
// state survives a call. The gesture sequence (from bringing the workstation to the front until the
// menus are closed and it has settled) holds the helper's workstation gate, when given; waiting for
// the gate ends with platform::CancellationError when the job is stopped. Otherwise cancellation only
// shortens pauses: a recall under way runs to its own end. Pauses go through the automator's
// Sleeper.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreAutomation/AXUIElement.h"
#include "Orvin2PanelDaemon/CoreAutomation/WorkstationGate.h"
#include "Orvin2PanelDaemon/CoreDAW/DAWWindowOps.h"
#include "Platform/Accessibility/Geometry.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

class ProToolsTrackPresetRecall {
 public:
  static constexpr std::string_view kLogPrefix = "trackPreset: ";
  static constexpr std::string_view kRecallItemTitle = "Recall Track Preset";
  static constexpr std::string_view kRecallTypeAhead = "recall";
  static constexpr std::string_view kPresetExtension = "ptxp";
  static constexpr std::string_view kMenuPathSeparator = " \u25B8 ";

  // The gesture's figures.
  static constexpr int kFallbackPauseMs = 400;
  static constexpr int kKeyPauseMs = 80;
  static constexpr int kNoticePollMs = 40;
  static constexpr int kMinNoticePolls = 75;
  static constexpr int kMaxNoticePolls = 150;
  static constexpr int kQuietPollsAfterNotice = 18;
  static constexpr int kQuiescenceMs = 10000;
  static constexpr double kShowMenuTimeoutSeconds = 0.05;
  static constexpr double kEditWindowTopBand = 120;
  static constexpr int kHeaderDepth = 12;
  static constexpr int kInventoryDepth = 1;
  static constexpr std::size_t kInventoryEntries = 60;

  // The preset search gives up beyond these, with a log line: a preset tree is a few hundred
  // files, and a tree far larger (a mount point, a runaway copy) must not hold an open menu.
  static constexpr std::size_t kMaxSearchEntries = 50000;
  static constexpr int kMaxSearchDepth = 32;

  // Step texts named in the failures.
  static constexpr std::string_view kTypeAheadStep = "the Recall type-ahead";
  static constexpr std::string_view kCommitStep = "the commit";

  // Failure texts (details of CoreError::automationFailed).
  static constexpr std::string_view kNotFrontmostText = "Track preset: Pro Tools is not frontmost";
  static constexpr std::string_view kNotResponsiveText = "Track preset: Pro Tools is not responsive";
  static constexpr std::string_view kNoRecallItemText = "Track preset: no 'Recall Track Preset' in the track's context menu";

  struct Dependencies {
    std::shared_ptr<varda::protools::PTSLClient> ptsl;
    DAWWindowOps& windowOps;
    AXUIAutomator& automator;
    // The folder searched first for the preset file: the job's presets folder, else
    // defaultUserFolder().
    std::filesystem::path searchFolder;
    // The folder whose tree the workstation shows under "Recall Track Preset"; menuRoot() unless a
    // test names another.
    std::filesystem::path menuRoot = ProToolsTrackPresetRecall::menuRoot();
    // The helper's workstation gate; none in tests that drive nothing else.
    WorkstationGate* workstationGate = nullptr;
  };

  // A name control and the centre of its frame, in screen coordinates.
  struct GestureTarget {
    AXUIElement control;
    platform::ax::Point point;
  };

  explicit ProToolsTrackPresetRecall(Dependencies dependencies);

  // The Track Presets folder and its "Avid" folder (ProToolsTrackPresetLocations).
  static std::filesystem::path menuRoot();
  static std::filesystem::path defaultUserFolder();

  // Recalls `preset` (a ".ptxp" file's base name) onto `tracks`, see the top of this file. An empty
  // group returns at once without touching the workstation.
  void recall(std::string_view preset, const std::vector<std::string>& tracks, std::stop_token stop = {}) const;

  // --- The menu path ----------------------------------------------------------------------------

  // The titles to type after "Recall Track Preset": the preset's file looked for under the search
  // folder, then (when that is another folder) under the menu root; the path of the file found, or
  // the preset's name alone (logged when it was found nowhere). Never empty.
  std::vector<std::string> menuPath(std::string_view preset) const;

  // The first ".ptxp" file (extension in any letter case) whose name without the extension is
  // `name` (letter case counts; canonically equivalent spellings are the same name) in a walk of
  // `folder`'s tree: each folder's entries by name, a folder's tree right where the folder comes.
  // Hidden files and folders are skipped with everything inside them, symbolic links to folders are
  // not entered (a link loop cannot make the walk go round), unreadable folders are passed over.
  // Nothing for a missing folder, or when the walk gives up (logged; see kMaxSearchEntries).
  static std::optional<std::filesystem::path> presetFile(std::string_view name, const std::filesystem::path& folder);

  // The menu path of `file`: its folders below `root`, outermost first, then its name without the
  // extension; nothing when the file is not inside `root`.
  static std::optional<std::vector<std::string>> menuComponents(const std::filesystem::path& file,
                                                                const std::filesystem::path& root);

  // --- The gesture's steps (public for tests) -------------------------------------------------------

  // The name control of `track`'s header in the Edit window and its centre, when that centre lies
  // below the window's top band; nothing otherwise.
  std::optional<GestureTarget> gestureTarget(std::string_view track, const AXUIElement& app,
                                             std::stop_token stop = {}) const;

 private:
  struct Gesture;

  void perform(Gesture& gesture) const;
  void selectGroup(const std::vector<std::string>& tracks, bool failOnError, std::stop_token stop) const;
  std::optional<AXUIElement> openAnyContextMenu(Gesture& gesture) const;
  std::optional<AXUIElement> openContextMenu(const GestureTarget& target, Gesture& gesture) const;
  void walkAndCommit(Gesture& gesture, const std::string& recallLabel) const;
  void requireMenuStillOpen(const Gesture& gesture, std::string_view step) const;
  void requireFrontmost(const Gesture& gesture, std::string_view step) const;
  // The innermost open menu: the newest menu window, then down the submenus published under its
  // items.
  std::optional<AXUIElement> innermostMenu(Gesture& gesture) const;
  void requireHighlighted(Gesture& gesture, const std::string& title, std::string_view step) const;
  std::vector<std::string> closeNotices(const Gesture& gesture) const;
  [[noreturn]] void failClosingMenus(const Gesture& gesture, std::string detail) const;
  void pause(int milliseconds, std::stop_token stop) const;

  Dependencies deps_;
};

}  // namespace orvin2
