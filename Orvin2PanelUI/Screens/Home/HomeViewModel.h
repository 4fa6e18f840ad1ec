// HomeViewModel: the home screen's loader and the panel's single load slot.
//
// Every road into the editor runs through runExclusively(): the drop zone's file intake
// (loadFiles), the session intake (setSession: a Pro Tools session's tracks, L/R pairs folded,
// categorised, ordered and renamed in one "Add Tracks" undo step, then recorded as the organize
// baseline and a recent session), the export open and the queue's reopening of a job. A new
// request stops the load in flight at its next check, and starts only once that load has ended:
// a superseded load never records its baseline or recent entry over the newer load's editor.
// The editor's own additions (addFiles) run beside the slot and each other; cancelLoad() stops
// them too, so files still on their way when the user leaves never land in the next session.
//
// GUI thread only. Loads are coroutines on the GUI thread; blocking work (the file walk, the
// session manager's reads, interleaving pairs) runs on worker threads and is awaited. Loads never
// throw; their outcome is their effects (editor tracks, verdicts, the session manager's failure
// and baseline, the recents) and their log lines. A loader destroyed mid-load leaves the running
// load to end at its next await.
#pragma once

#include <QObject>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2PanelUI/CoreManagers/RecognitionProgress.h"
#include "Orvin2PanelUI/CoreServices/StereoContent/StereoReplacement.h"
#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"
#include "Orvin2PanelUI/Navigation/AppState.h"
#include "Orvin2PanelUI/PanelCore/SessionLoadControl.h"
#include "Orvin2Shared/Models/Classification/AudioClassification.h"
#include "OrvinEditorEngine/Models/TrackCategory.h"
#include "Platform/Uuid/Uuid.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClientPromise.h"
#include "VardaProToolsKit/Models/SessionInfo.h"

namespace orvin::editor {
class MultiTrackEngineModel;
}

namespace orvin2 {

class HomeSessionSource;

// The loader's collaborators, all used on the GUI thread. The panel graph fills them from its
// services; tests put fakes in.
struct HomeLoadServices {
  orvin::editor::MultiTrackEngineModel* editor = nullptr;
  // Shared with the workers that read through it, which may outlive the loader.
  std::shared_ptr<HomeSessionSource> session;
  std::function<ImportDefaults()> importDefaults;
  // The stereo-content service's choice of files to load in place of the collected ones.
  std::function<QCoro::Task<std::vector<std::filesystem::path>>(std::vector<std::filesystem::path>)> resolveStereo;
  // The same in two phases, so that the tracks need not wait for the content analysis: the files to
  // load (the pairs merged), then, beside the landing, for each file the rules converted, the files
  // that stand in for it. Used in place of resolveStereo when all three are set and the rules cannot
  // split a file (a split changes which tracks there are, so it must be known before they land).
  std::function<QCoro::Task<std::vector<std::filesystem::path>>(std::vector<std::filesystem::path>)> mergeStereoPairs;
  std::function<QCoro::Task<std::vector<StereoReplacement>>(std::vector<std::filesystem::path>)> convertStereo;
  std::function<bool()> stereoMaySplit;
  // Recognition: a batch, the verdict of one file, and a verdict stored for a file made from
  // another (the interleaved file of a pair).
  std::function<QCoro::Task<void>(std::vector<std::filesystem::path>, RecognitionProgress)> recognize;
  std::function<std::optional<AudioClassification>(const std::filesystem::path&)> classification;
  std::function<void(const std::filesystem::path&, AudioClassification)> storeClassification;
  // Files the session intake interleaved from L/R pairs (the stereo-content service's set).
  std::function<void(const std::filesystem::path&)> markInterleaved;
  // One suggested track name per file name (the track-naming service).
  std::function<std::vector<std::string>(const std::vector<std::string>&, RenameMode, NamingStyle)> trackNames;
  // Remembers a loaded session among the recent sessions.
  std::function<void(const varda::protools::SessionInfo&, AppState, std::uint64_t)> recordRecent;
  // The short wait before a drop or pick loads, so that a quick second gesture supersedes it.
  std::function<QCoro::Task<void>(std::chrono::milliseconds)> wait;
};

class HomeViewModel final : public QObject, public SessionLoadControl {
  Q_OBJECT

 public:
  // One load's body; `stop` is requested once a newer load is asked for.
  using LoadWork = std::function<QCoro::Task<void>(std::stop_token stop)>;

  static constexpr std::chrono::milliseconds kIntakeWait{400};

  explicit HomeViewModel(HomeLoadServices services, QObject* parent = nullptr);
  ~HomeViewModel() override;

  // Stops the load in flight and runs `work` as the only load once that one has ended. Returns
  // at once.
  void runExclusively(LoadWork work);
  // Stops the load in flight (leaving the workspace); the slot stays taken until it ends.
  void cancelLoad() override;
  // Whether a load is running (or waiting for the previous one to end).
  bool isLoading() const;

  // Drops or picks of files and folders: after the short wait, their audio files land in the
  // editor as one track each, recognised, named, coloured and ordered. Through the load slot.
  void loadFiles(std::vector<std::filesystem::path> items);
  // Files the user adds to the editor: at once, outside the slot, appended after the tracks there
  // (recognised, named, coloured and ordered among themselves). Stopped by cancelLoad().
  void addFiles(std::vector<std::filesystem::path> items);
  // The file intake's body, for callers that run it in the slot themselves. `stop` also skips the
  // decodes not yet begun.
  QCoro::Task<void> loadTracks(std::vector<std::filesystem::path> items, std::stop_token stop);

  // Loads the session `sessionFile` into the editor for `operation`. Run it inside the slot.
  QCoro::Task<void> setSession(std::filesystem::path sessionFile, AppState operation, std::stop_token stop);

  // Called when a session load ends and was not superseded, to raise the host window.
  std::function<void()> raiseHost = [] {};

 signals:
  // A load run by the slot has ended (its successor, if any, may now start).
  void loadEnded();

 private:
  struct LoadSlot;
  // The landed tracks of one file intake whose sound verdicts are still to come: each clip's file
  // and the category its track was given, which a verdict replaces unless the user changed it.
  struct VerdictFill {
    struct Awaited {
      platform::Uuid clip;
      std::filesystem::path file;
      orvin::editor::TrackCategory given;
    };
    std::vector<Awaited> awaited;
    // Files whose tracks took a converted copy after landing: the copy takes the file's verdict.
    std::map<std::filesystem::path, std::filesystem::path> copies;
    std::vector<ImportCategoryDefault> categories;
    ColourStyle colourStyle = ColourStyle::colorPalette;
  };
  static QCoro::Task<void> recognition(
      std::function<QCoro::Task<void>(std::vector<std::filesystem::path>, RecognitionProgress)> recognize,
      std::vector<std::filesystem::path> files, RecognitionProgress progress,
      varda::panelkit::PanelClientPromise<bool> namesSettled);
  void fillVerdicts(VerdictFill& landing);
  // The converted copies of landed files take their clips' places, each once it is decoded.
  QCoro::Task<void> replaceConverted(std::vector<StereoReplacement> replacements, std::shared_ptr<VerdictFill> landing,
                                     std::stop_token stop);
  QCoro::Task<void> run(LoadWork work, std::shared_ptr<LoadSlot> slot, std::shared_ptr<LoadSlot> previous);
  void renamePass(const std::map<std::string, std::string>& renames);
  void raiseWindow(const std::string& sessionName, const std::stop_token& stop);

  HomeLoadServices services_;
  std::shared_ptr<LoadSlot> current_;
  // Requested (and replaced) by cancelLoad(): the additions begun before it stop.
  std::stop_source additions_;
};

}  // namespace orvin2
