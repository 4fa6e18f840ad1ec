// SettingsPanesHost: what the Import & Organize and Export panes need beyond a settings window,
// kept with the panel: the one template loader (so that a template read, its phases and its
// category question outlive the window that started it), and the window's pane services
// ("settingsPanes", a SettingsPanesModel; "templateLoader", its question as a
// TemplateQuestionObject) with the window's confirmed template file reads, on every new window.
//
// While a window is open its store is where the loader commits; with none open, a commit writes the
// values it changes straight into the persisted settings, read afresh for it.
//
// GUI thread only; the panel graph owns one and outlives every settings window it serves.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"
#include "VardaProToolsKit/Models/SessionInfo.h"

namespace varda::protools {
class PTSLClient;
}

namespace orvin2 {

class DAWRouteDiscovery;
class DefaultSessionTemplate;
class SessionTemplateReading;
class SettingsManaging;
class SettingsPanesModel;
class SettingsStoreObject;
class SettingsWindowModel;
class TemplateLoader;
class TemplateSettingsTarget;

class SettingsPanesHost {
 public:
  static constexpr const char* kServiceName = "settingsPanes";

  struct Dependencies {
    std::shared_ptr<SessionTemplateReading> reader;
    std::shared_ptr<DAWRouteDiscovery> discovery;
    // The path of the session open in Pro Tools; none without one.
    std::function<std::optional<std::string>()> sessionPath;
    // A scripting client of the settings' own (each read connects and closes it) and the session
    // open in Pro Tools, for the open session's folder names; without either none are offered.
    std::shared_ptr<varda::protools::PTSLClient> folderClient;
    std::function<std::optional<varda::protools::SessionInfo>()> currentSession;
    const DefaultSessionTemplate* defaultTemplate = nullptr;
    // For commits while no window is open.
    SettingsManaging* settings = nullptr;
  };

  explicit SettingsPanesHost(Dependencies dependencies);
  ~SettingsPanesHost();
  SettingsPanesHost(const SettingsPanesHost&) = delete;
  SettingsPanesHost& operator=(const SettingsPanesHost&) = delete;

  TemplateLoader& loader() { return *loader_; }
  const Dependencies& dependencies() const { return dependencies_; }

  // Registers the panes' service on `window` (before it opens).
  void attach(SettingsWindowModel& window);
  // The session manager published (any thread): the open window's catalogue re-reads when the
  // session's path changed.
  void sessionPublished();

  // Called by the pane service as it comes and goes: while it lives, commits go to its store.
  void paneOpened(SettingsPanesModel& model, SettingsStoreObject& store);
  void paneClosed(SettingsPanesModel& model);

 private:
  TemplateSettingsTarget* target();

  Dependencies dependencies_;
  std::unique_ptr<QObject> mainThread_;
  QPointer<SettingsPanesModel> openModel_;
  QPointer<SettingsStoreObject> openStore_;
  std::unique_ptr<TemplateSettingsTarget> openTarget_;
  std::unique_ptr<TemplateSettingsTarget> fallbackTarget_;
  std::unique_ptr<TemplateLoader> loader_;
};

}  // namespace orvin2
