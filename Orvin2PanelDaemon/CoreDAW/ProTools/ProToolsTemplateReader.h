// ProToolsTemplateReader: turns the session open in Pro Tools, a session template file or another
// session file into template content (its folders with their input buses, its placeable tracks and
// the session's routes), driving Pro Tools through the scripting client and reading routes through
// the route discovery.
//
// The helper builds one at start-up and serves the panel's template request with it: an empty path
// reads the open session (readCurrentSession), a file path reads that file (readTemplate), from
// the read cache when the request allows it and the cache holds the file's current version.
//
// Reading a file goes through Pro Tools: the user's session is saved and closed (another session
// taking its place would drop every change the user has not saved yet; when it cannot be saved and
// closed the read stops before anything changed), a template is staged in Pro Tools' Session
// Templates folder and materialised as a session named after its base name in
// "<support root>/varda_templates/<base>", or another session file is opened; the session is read
// and the user's session reopened. The read never saves the file it reads: a template is read
// through its materialised copy, and a session file opened for reading is left by opening the
// user's session again. Every successful file read is stored in the read cache
// (ProToolsTemplateReadCache). The per-base folder of a template is replaced by its next
// materialisation; nothing outside the materialisation folder is ever removed, and a base name
// that would not name a folder inside it ("", ".", "..") is refused before anything happens.
//
// A read never turns a reading that came back incomplete into content: when the route discovery
// names missing parts (or brings back no route at all, which no session has), the read fails with
// readIncomplete and nothing is assembled or cached.
//
// Errors: SessionTemplateReadError, the scripting client's errors where readCurrentSession says so,
// and platform::CancellationError once stop is requested (the user's session is still reopened and
// the staging removed on the way out).
//
// Threads: reads may be asked from any thread; they run one at a time, in arrival order (a reader
// waiting its turn leaves the queue when its stop is requested). Every wait goes through the
// injected Sleeper. Log lines go to the automation category with the prefix "template: ".
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2Shared/ProTools/ProToolsTemplateReadCache.h"
#include "Orvin2Shared/ProTools/ProToolsTemplateStaging.h"
#include "Orvin2Shared/Models/Routes/DAWRouteDiscovery.h"
#include "Orvin2Shared/Models/Templates/SessionTemplateReading.h"
#include "Platform/Concurrency/FifoGate.h"
#include "Platform/Concurrency/Sleeper.h"
#include "VardaProToolsKit/Models/Track.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

class ProToolsTemplateReader final : public SessionTemplateReading {
 public:
  // The registration with the scripting service for every read.
  static constexpr std::string_view kCompanyName = "Varda!";
  static constexpr std::string_view kApplicationName = "Orvin";
  // The folder under the support root that holds materialised templates and the read cache.
  static constexpr std::string_view kMaterializationFolderName = "varda_templates";
  static constexpr int kSessionWaitTimeoutMs = 90000;
  static constexpr int kSessionWaitPollMs = 500;
  static constexpr int kSessionWaitCapMs = 4000;
  // How long Pro Tools is given to settle before focus goes back to this process.
  static constexpr std::chrono::milliseconds kFocusSettle{900};

  // Details of the errors the reader raises itself.
  static constexpr std::string_view kTemplateNeverOpenedText =
      "Pro Tools accepted the template but never opened the session it created.";
  static constexpr std::string_view kSessionNeverOpenedText = "Pro Tools accepted the session but never opened it.";
  static constexpr std::string_view kUnsavedSessionText =
      "Save the current Pro Tools session, then use it as your template.";
  static constexpr std::string_view kSessionChangedText =
      "The Pro Tools session changed while reading. Use the current session again.";
  static constexpr std::string_view kUnusableNameText =
      "the file name \u201C{}\u201D can\u2019t be used as a session name. Rename the file, then load it again.";
  static constexpr std::string_view kSessionNotClosedText =
      "your session \u201C{}\u201D couldn\u2019t be saved and closed ({}). Save or close it in Pro Tools, then "
      "load the template again.";
  // The missing part named when the route catalogue came back without a single route.
  static constexpr std::string_view kEmptyCatalogueText = "the route catalogue (Pro Tools gave back no output or bus)";

  // What the reader asks of the desktop around a file read; empty functions do nothing.
  struct Desktop {
    // Starts Pro Tools when it is not running, without waiting for it to be ready.
    std::function<void()> launchProToolsIfNeeded;
    // Brings a running Pro Tools to the front.
    std::function<void()> activateProTools;
    // Gives the front back to this process after Pro Tools had `settle` to settle.
    std::function<void(std::chrono::milliseconds settle)> returnFocus;
  };

  struct Dependencies {
    std::shared_ptr<varda::protools::PTSLClient> ptsl;
    // Must outlive the reader.
    DAWRouteDiscovery& discovery;
    ProToolsTemplateStaging& staging;
    platform::Sleeper& sleeper;
    Desktop desktop;
    // Root of the materialised sessions and the read cache; empty: the default support root.
    std::filesystem::path supportRoot;
    int sessionWaitTimeoutMs = kSessionWaitTimeoutMs;
    int sessionWaitPollMs = kSessionWaitPollMs;
  };

  explicit ProToolsTemplateReader(Dependencies dependencies);

  ProToolsTemplateReader(const ProToolsTemplateReader&) = delete;
  ProToolsTemplateReader& operator=(const ProToolsTemplateReader&) = delete;

  const std::filesystem::path& supportRoot() const { return supportRoot_; }
  std::filesystem::path materializationFolder() const { return supportRoot_ / kMaterializationFolderName; }
  const ProToolsTemplateReadCache& cache() const { return cache_; }

  // SessionTemplateReading.
  // Reads the open session; readFailed without a saved session or when the session changed during
  // the read, readIncomplete for an incomplete routing reading, the client's errors unchanged.
  SessionTemplateReadOutcome readCurrentSession(const Progress& progress, std::stop_token stop) override;
  // Reads the file at `at`: a ".ptxt" file (any letter case) is materialised, any other file
  // opened as a session. With cacheIfAvailable a valid cache entry answers without Pro Tools.
  SessionTemplateReadOutcome readTemplate(const platform::FileUrl& at, TemplateCachePolicy policy,
                                          const Progress& progress, std::stop_token stop) override;

  // The base name of a file: its last path component without the extension.
  static std::string baseName(const std::filesystem::path& file);
  // Whether `base` names one folder inside the materialisation folder: not empty, ".", "..", and
  // without "/" or NUL.
  static bool isUsableBaseName(const std::string& base);

  // The content of a session read: folders (routing and basic) and placeable tracks (audio, aux,
  // VCA) in track order; a routing folder's input bus is its folder input resolved against the
  // catalogue (kept as scrubbed text when the catalogue is empty, dropped when it names no route).
  static ProToolsTemplateContent content(const platform::FileUrl& source, const platform::FileUrl& sessionPath,
                                         const std::vector<varda::protools::Track>& tracks,
                                         const FolderInputs& folderInputs, const std::vector<RouteOutput>& catalogue);

 private:
  struct Previous {
    std::filesystem::path path;
  };

  SessionTemplateReadOutcome readTemplateFile(const platform::FileUrl& at, const std::string& base,
                                              const Progress& progress, std::stop_token stop);
  SessionTemplateReadOutcome readByMaterializing(const platform::FileUrl& at, const std::string& base,
                                                 const std::optional<Previous>& previous, const Progress& progress,
                                                 std::stop_token stop);
  SessionTemplateReadOutcome readByOpening(const platform::FileUrl& at, const std::optional<Previous>& previous,
                                           const Progress& progress, std::stop_token stop);
  // Saves and closes the user's session; throws createSessionFailed when it cannot.
  void closeUsersSession(const Previous& previous, const Progress& progress, std::stop_token stop);
  std::optional<SessionTemplateReadError> restore(const std::optional<Previous>& previous, const Progress& progress);
  // The name of the open session once Pro Tools has one; nothing after the time-out.
  std::optional<std::string> waitUntilSessionIsReadable(std::stop_token stop);
  ProToolsTemplateContent readOpenSession(const platform::FileUrl& source, const platform::FileUrl& sessionPath,
                                          const Progress& progress, std::stop_token stop);
  // Removes the per-base folder of `base` when it lies directly in the materialisation folder.
  void removePreviousMaterialization(const std::string& base);
  void returnFocus();

  std::shared_ptr<varda::protools::PTSLClient> ptsl_;
  DAWRouteDiscovery& discovery_;
  ProToolsTemplateStaging& staging_;
  platform::Sleeper& sleeper_;
  Desktop desktop_;
  std::filesystem::path supportRoot_;
  int sessionWaitTimeoutMs_;
  int sessionWaitPollMs_;
  ProToolsTemplateReadCache cache_;
  // One read at a time, first come first served.
  platform::FifoGate readGate_;
};

}  // namespace orvin2
