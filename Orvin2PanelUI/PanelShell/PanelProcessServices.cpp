#include "Orvin2PanelUI/PanelShell/PanelProcessServices.h"

#include <QCoreApplication>

#include <chrono>
#include <cstring>
#include <functional>
#include <exception>
#include <utility>

#include "Orvin2PanelUI/CoreManagers/PrintLibraryManager.h"
#include "Orvin2PanelUI/CoreManagers/RecentsManager.h"
#include "Orvin2PanelUI/Navigation/PanelLinks.h"
#include "Orvin2PanelUI/Onboarding/DemoMaterials.h"
#include "Orvin2PanelUI/Onboarding/OnboardingVoice.h"
#include "Orvin2PanelUI/Onboarding/PanelOnboarding.h"
#include "Orvin2PanelUI/Onboarding/PresenterPanel.h"
#include "Orvin2PanelUI/PanelCore/PanelDaemonClient.h"
#include "Orvin2PanelUI/PanelShell/AppContainer.h"
#include "Orvin2PanelUI/PanelShell/Orvin2Panel.h"
#include "Orvin2PanelUI/PanelShell/PanelEditorEngine.h"
#include "Orvin2PanelUI/PanelShell/PanelVersion.h"
#include "Orvin2PanelUI/Screens/Settings/SystemAddresses.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "OrvinEditorEngine/Views/QtMainLoop.h"
#include "Platform/AudioOutput/AudioOutput.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Http/CurlHttpClient.h"
#include "Platform/Paths/Paths.h"
#include "Platform/Workspace/ChildReaper.h"
#include "Platform/Workspace/DesktopOpener.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelAppDefaults.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelBundleContext.h"

namespace orvin2 {

namespace {

QCoro::Task<PanelAccountReply> answerWithoutAccounts() {
  co_return PanelAccountReply::failed(std::string(PanelAccountReply::kUnavailableText));
}

std::unique_ptr<PanelAccountLink> linkWithoutAccounts() {
  return std::make_unique<PanelAccountLink>([](PanelAccountRequest, double) { return answerWithoutAccounts(); },
                                            std::string());
}

// Opens `address` in the user's browser through the desktop's opener, when it is a page the panel
// opens at all.
void openInBrowser(const std::string& address, const std::string& webApplication) {
  PanelLinks::open(address, webApplication, [](std::string_view link) {
    pid_t pid = 0;
    if (const int result = platform::spawnDesktopOpener(std::string(link), pid); result != 0) {
      Log::general().error("the browser could not be started: {}", std::strerror(result));
      return;
    }
    platform::ChildReaper::shared().watch(pid);
  });
}

}  // namespace

PanelProcessServices::PanelProcessServices(Sources sources, platform::Sleeper& sleeper)
    : workspace_(std::move(sources.workspace)),
      defaultTemplate_(std::move(sources.defaultTemplate)),
      workers_(std::move(sources.workers)),
      accountDefaults_(sources.accountDefaults
                           ? std::move(sources.accountDefaults)
                           : std::make_shared<platform::Defaults>(platform::Defaults::inMemory("account"))),
      openPage_(sources.openPage),
      access_(std::make_unique<PanelAccess>(PanelAccess::Dependencies{
          .link = sources.accountLink ? std::move(sources.accountLink) : linkWithoutAccounts(),
          .defaults = *accountDefaults_,
          .clock = sleeper,
          .openPage = sources.openPage,
      })),
      updates_(std::make_unique<PanelUpdateStore>(
          sources.updateCheck ? std::move(sources.updateCheck)
                              : PanelUpdateStore::Fetch([] {
                                  return PanelUpdateService::Result(
                                      PanelUpdateError{PanelUpdateError::Kind::unreachable});
                                }),
          std::move(sources.installedVersion), sleeper, sources.openPage)),
      notificationDefaults_(sources.notificationDefaults ? std::move(sources.notificationDefaults)
                                                         : std::make_shared<platform::Defaults>(
                                                               platform::Defaults::inMemory("notifications"))),
      notifications_(std::make_unique<InAppNotificationStore>(
          sources.notificationFeed ? std::move(sources.notificationFeed)
                                   : InAppNotificationStore::Fetch([] {
                                       return InAppNotificationsService::Result(
                                           InAppNotificationsError{InAppNotificationsError::Kind::unreachable});
                                     }),
          *notificationDefaults_, sleeper, std::move(sources.openPage))),
      launchInterruptions_(std::make_unique<LaunchInterruptions>()),
      keptAside_(std::make_unique<KeptAsideNotice>(std::string(AppContainer::kSettingsSuite))) {
  if (!workspace_) return;
  identity_ = std::make_unique<ProToolsAppIdentity>(*workspace_, sleeper);
  launcher_ = std::make_unique<WorkspaceProToolsLauncher>(*identity_);
  focus_ = std::make_unique<ProToolsFocus>(*identity_, sleeper);
}

namespace {

// The walkthrough's demo stems the plug-in bundle carries; none outside a bundle.
std::filesystem::path bundledDemoAudio() {
  const std::optional<platform::Bundle> bundle = varda::panelkit::PanelBundleContext::pluginBundle();
  return bundle ? bundle->resourcesFolder() / "DemoAudio" : std::filesystem::path();
}

// The presenter's clips among the panel bundle's resources: the hub's intro and every clip the
// walkthrough names (a name without its clip shows the presenter's placeholder or lens).
PresenterPanel::ClipLookup presenterClips() {
  return [bundle = varda::panelkit::PanelBundleContext::pluginBundle()](const std::string& name) {
    return bundle ? PresenterPanel::clipIn(*bundle, name) : std::nullopt;
  };
}

// The walkthrough's narration clips the plug-in bundle carries; none outside a bundle.
std::filesystem::path bundledNarration() {
  const std::optional<platform::Bundle> bundle = varda::panelkit::PanelBundleContext::pluginBundle();
  return bundle ? bundle->resourcesFolder() / "Narration" : std::filesystem::path();
}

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
    // The presenter's clips play on the FFmpeg back-end, before any player of the process is made;
    // a back-end the user chose stays.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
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
    // The process's one HTTP client.
    static platform::CurlHttpClient http;
    // What the walkthrough's workers hand back to the GUI thread.
    const auto onGuiThread = [](std::function<void()> later) {
      QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(later), Qt::QueuedConnection);
    };
    // One set of demo packs per process, fetched from our file storage.
    sources.workers.demoMaterials = std::make_shared<DemoMaterials>(DemoMaterials::Dependencies{
        .http = http,
        .storageAddress = SystemAddresses::fileStorage(),
        .folder = DemoMaterials::defaultFolder(),
        .bundledAudio = bundledDemoAudio(),
        .post = onGuiThread});
    // One narration voice per process, on an output of its own through the system's sound server
    // (a null one when none answers), its waits on the GUI thread's loop; kept to the end of the
    // process, as the walkthrough that speaks through it.
    static auto* const narrationLoop = new orvin::editor::QtMainLoop(*new QObject(), platform::SteadyClock::shared());
    static auto* const voice = new OnboardingVoice(
        {.output = std::shared_ptr<platform::AudioOutput>(platform::AudioOutput::system()),
         .mainLoop = *narrationLoop,
         .clock = platform::SteadyClock::shared(),
         .clips = bundledNarration()});
    // One walkthrough per process: the panel shown last owns it. Its presenter rides beside the
    // pointer in a window of its own where the platform lets it (its lens follows the voice's
    // meter); elsewhere the owning panel draws it.
    sources.workers.onboarding =
        PresenterPanel::walkthrough(onboardingSuite(),
                                    {.clock = platform::SteadyClock::shared(),
                                     .post = onGuiThread,
                                     .clips = presenterClips(),
                                     .meter = [] { return voice->meter(); }},
                                    voice);
    sources.workers.onboarding->state().setNarrationTimer([](double seconds, std::function<void()> then) {
      const auto delay = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
      const orvin::editor::DelayedPost pending = narrationLoop->postDelayed(delay, std::move(then));
      return [pending] { pending.cancel(); };
    });
    // The account asks the helper over a connection of its own, so a sign-in never waits behind a
    // job, and is kept in the product suite beside the settings.
    const std::string webApplication = SystemAddresses::webApplication();
    sources.accountLink = PanelAccountLink::overOwnClient(
        [] {
          return std::make_unique<PanelDaemonClient>(PanelDaemonClient::configuration(Orvin2Panel::identity()),
                                                     platform::SteadyClock::shared());
        },
        webApplication);
    sources.accountDefaults = varda::panelkit::PanelAppDefaults::open(std::string(AppContainer::kSettingsSuite)).defaults;
    sources.openPage = [webApplication](const std::string& page) { openInBrowser(page, webApplication); };
    // The published version, over the process's one HTTP client.
    static const PanelUpdateService updateService(http, webApplication, "orvin");
    sources.updateCheck = [] { return updateService.latest(); };
    // The notification feed over the same client; the user's state beside the settings.
    static const InAppNotificationsService notificationService(http, webApplication);
    sources.notificationFeed = [] { return notificationService.recent(); };
    sources.notificationDefaults = sources.accountDefaults;
    sources.installedVersion = PanelVersion::number();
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
