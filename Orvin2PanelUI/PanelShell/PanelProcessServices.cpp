#include "Orvin2PanelUI/PanelShell/PanelProcessServices.h"

#include <exception>
#include <utility>

#include "Orvin2PanelUI/CoreManagers/PrintLibraryManager.h"
#include "Orvin2PanelUI/CoreManagers/RecentsManager.h"
#include "Orvin2PanelUI/Onboarding/PanelOnboarding.h"
#include "Orvin2PanelUI/PanelShell/AppContainer.h"
#include "Orvin2PanelUI/PanelShell/PanelEditorEngine.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Paths/Paths.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelAppDefaults.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelBundleContext.h"

namespace orvin2 {

PanelProcessServices::PanelProcessServices(Sources sources, platform::Sleeper& sleeper)
    : workspace_(std::move(sources.workspace)),
      defaultTemplate_(std::move(sources.defaultTemplate)),
      workers_(std::move(sources.workers)) {
  if (!workspace_) return;
  identity_ = std::make_unique<ProToolsAppIdentity>(*workspace_, sleeper);
  launcher_ = std::make_unique<WorkspaceProToolsLauncher>(*identity_);
  focus_ = std::make_unique<ProToolsFocus>(*identity_, sleeper);
}

namespace {

// The product suite the walkthrough remembers its progress in; in memory only without a
// configuration folder, as the settings are.
std::shared_ptr<platform::Defaults> onboardingSuite() {
  if (auto suite = varda::panelkit::PanelAppDefaults::open(std::string(AppContainer::kSettingsSuite)).defaults) {
    return suite;
  }
  return std::make_shared<platform::Defaults>(platform::Defaults::inMemory(std::string(AppContainer::kSettingsSuite)));
}

}  // namespace

PanelProcessServices& PanelProcessServices::shared() {
  static PanelProcessServices* const services = [] {
    Sources sources;
    try {
      sources.workspace = platform::Workspace::shared();
    } catch (const std::exception& error) {
      Log::ptsl().error("the panel cannot watch for Pro Tools: {}", error.what());
    }
    sources.defaultTemplate = defaultTemplateLocation();
    // One library per process: panels of one Pro Tools process share it rather than each writing
    // its own copy over the others'.
    sources.workers.printLibraryManager = PrintLibraryManager::makeShared();
    // Likewise one recents list per process: the recents file is the user's, not the panel's.
    sources.workers.recentsManager = RecentsManager::makeShared();
    // The editors of the process's panels play through the system's output (a null one when no
    // sound server answers).
    sources.workers.makeEngine = [](platform::Sleeper& clock) { return PanelEditorEngine::withSystemOutput(clock); };
    // One walkthrough per process: the panel shown last owns it.
    sources.workers.onboarding = std::make_shared<PanelOnboarding>(onboardingSuite());
    return new PanelProcessServices(std::move(sources), platform::SteadyClock::shared());
  }();
  return *services;
}

DefaultSessionTemplate::Location PanelProcessServices::defaultTemplateLocation() {
  DefaultSessionTemplate::Location location;
  if (const std::optional<platform::Bundle> bundle = varda::panelkit::PanelBundleContext::pluginBundle()) {
    location.resources = bundle->resourcesFolder();
  }
  try {
    location.supportRoot = platform::Paths::applicationSupport() / kSupportFolderName;
  } catch (const std::exception&) {
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    location.supportRoot = (error ? std::filesystem::path("/tmp") : temporary) / kSupportFolderName;
  }
  return location;
}

}  // namespace orvin2
