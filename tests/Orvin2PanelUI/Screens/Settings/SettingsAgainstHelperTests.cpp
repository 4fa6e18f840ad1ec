// The settings' template loader and route catalogue against the real helper beside the real
// workstation stand-in, over the real panel socket and real scripting calls: the stand-in runs a
// session made from the default template; the panel's daemon client installs the helper from a
// packaged copy of the built helper app into the program's XDG folders and starts it.
//
// The client and the settings models run on this thread's event loop and virtual time (the client's
// start-up back-off waits are let pass once a helper accepts connections); the helper and the
// stand-in are processes on the real clock.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QObject>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Orvin2PanelUI/PanelCore/DaemonRouteDiscovery.h"
#include "Orvin2PanelUI/PanelCore/DaemonTemplateReader.h"
#include "Orvin2PanelUI/PanelCore/PanelDaemonClient.h"
#include "Orvin2PanelUI/PanelShell/Orvin2Panel.h"
#include "Orvin2PanelUI/Screens/Settings/SessionRouteCatalogue.h"
#include "Orvin2PanelUI/Screens/Settings/TemplateLoader.h"
#include "Orvin2PanelUI/Screens/Settings/TemplateSettingsTarget.h"
#include "Orvin2Shared/PanelWire/Orvin2Wire.h"
#include "Platform/Accessibility/AccessibilityTrust.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "StandIns/ProTools/SessionDocument.h"
#include "tests/Support/StandInProcess.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Kind = RouteCatalogueState::State::Kind;

const fs::path kHelperBundle = ORVIN2_HELPER_BUNDLE;
const fs::path kStandInBundle = PROTOOLS_STANDIN_BUNDLE;
const fs::path kDefaultTemplate = PROTOOLS_STANDIN_DEFAULT_TEMPLATE;

// The settings a read commits to, in memory.
class MemoryTarget final : public TemplateSettingsTarget {
 public:
  const ImportDefaults& importDefaults() const override { return defaults; }
  void setImportDefaults(ImportDefaults value) override { defaults = std::move(value); }
  void setExportCategories(std::vector<ExportCategory> value) override { exportCategories = std::move(value); }
  void flushPendingChanges() override { ++flushes; }

  ImportDefaults defaults;
  std::vector<ExportCategory> exportCategories;
  int flushes = 0;
};

// The pid of the process listening on the Unix socket `path`, if one does.
std::optional<pid_t> listenerOf(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
  std::optional<pid_t> pid;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0) pid = credentials.pid;
  }
  ::close(fd);
  return pid;
}

class SettingsAgainstHelperTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* home = std::getenv("HOME");
    savedHome_ = home ? std::optional<std::string>(home) : std::nullopt;
    ::setenv("HOME", (folder_.path() / "home").c_str(), 1);
    fs::create_directories(folder_.path() / "home");

    // The user's session, made from the default template, open in the stand-in.
    standin::SessionDocument::create("Band", folder_.path() / "Band", 48000, "Bit24").save();
    fs::copy_file(kDefaultTemplate, folder_.path() / "Band" / "Band.ptx", fs::copy_options::overwrite_existing);
    standIn_ = std::make_unique<testsupport::StandInProcess>(kStandInBundle, folder_.path() / "Band",
                                                             nlohmann::json::object(), folder_.path() / "scenario.json",
                                                             folder_.path() / "standin.err");
    ::setenv("PTSL_PORT", std::to_string(standIn_->port()).c_str(), 1);
    platform::AccessibilityTrust::grant(installedHelper());

    PanelDaemonClient::Configuration configuration = PanelDaemonClient::configuration(Orvin2Panel::identity());
    configuration.additionalSourceBundles = {packagedHelper()};
    client_ = std::make_shared<PanelDaemonClient>(std::move(configuration), clock_);
    post_ = [this](std::function<void()> work) {
      QMetaObject::invokeMethod(&mainThread_, std::move(work), Qt::QueuedConnection);
    };
    catalogue_ = std::make_unique<SessionRouteCatalogue>(SessionRouteCatalogue::Dependencies{
        std::make_shared<DaemonRouteDiscovery>(client_), [this] { return target_.defaults.templateRoutes; },
        [this] { return std::optional<std::string>((folder_.path() / "Band" / "Band.ptx").string()); }, post_});
  }

  void TearDown() override {
    loader_.reset();
    catalogue_.reset();
    client_.reset();
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
    if (const std::optional<pid_t> helper = listenerOf(Orvin2Wire::paths().socketURL())) ::kill(*helper, SIGTERM);
    standIn_.reset();
    if (savedHome_) ::setenv("HOME", savedHome_->c_str(), 1);
    ::setenv("PTSL_PORT", "1", 1);
  }

  fs::path installedHelper() const {
    return Orvin2Wire::paths().daemonDirectory() / "Orvin Extension.app" / "Contents" / "MacOS" / "orvin2-panel-daemon";
  }
  // A copy of the built helper app the client installs from, which a test may take away.
  fs::path packagedHelper() {
    const fs::path app = folder_.path() / "package" / "Orvin Extension.app";
    if (!fs::exists(app)) {
      fs::create_directories(app.parent_path());
      fs::copy(kHelperBundle, app, fs::copy_options::recursive);
    }
    return app;
  }

  // Runs the event loop until `done` holds; false when it did not within `bound` of real time.
  bool drive(const std::function<bool()>& done, std::chrono::seconds bound = 120s) {
    const auto limit = std::chrono::steady_clock::now() + bound;
    std::optional<std::chrono::steady_clock::time_point> backingOffSince;
    while (!done()) {
      const auto now = std::chrono::steady_clock::now();
      if (now >= limit) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      const std::optional<platform::Clock::TimePoint> wake = clock_.nextWake();
      if (wake && *wake - clock_.now() <= PanelDaemonClient::kLongestStartupWait) {
        // A back-off wait passes once the helper listens (or had its chance in real time).
        if (!backingOffSince) backingOffSince = now;
        if (listenerOf(Orvin2Wire::paths().socketURL()) || now - *backingOffSince > 20s) {
          clock_.advanceTo(std::max(*wake, clock_.now()));
          backingOffSince.reset();
        }
      } else {
        backingOffSince.reset();
      }
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  void makeLoader() {
    loader_ = std::make_unique<TemplateLoader>(TemplateLoader::Dependencies{
        .reader = std::make_shared<DaemonTemplateReader>(client_),
        .target = [this]() -> TemplateSettingsTarget* { return &target_; },
        .postToMain = post_});
    loader_->attachCatalogue(catalogue_.get());
  }

  std::string caption() const {
    return routeSourceCaption(catalogue_->state(), 0, target_.defaults.templateRoutes.size()).text;
  }

  testsupport::TemporaryFolder folder_{"orvin-settings-helper"};
  std::optional<std::string> savedHome_;
  std::unique_ptr<testsupport::StandInProcess> standIn_;
  platform::VirtualClock clock_;
  QObject mainThread_;
  SettingsMainThreadPost post_;
  std::shared_ptr<PanelDaemonClient> client_;
  MemoryTarget target_;
  std::unique_ptr<SessionRouteCatalogue> catalogue_;
  std::unique_ptr<TemplateLoader> loader_;
};

// Before a template is attached the routes come from the open session through the helper; the
// read of the open session shows its phases, then attaches the template, whose routes the catalogue
// then shows without asking the helper.
TEST_F(SettingsAgainstHelperTest, TheOpenSessionIsReadThroughItsPhasesAndItsRoutesThenComeFromTheTemplate) {
  catalogue_->refresh();
  ASSERT_TRUE(drive([&] { return catalogue_->state().kind != Kind::reading; })) << caption();
  ASSERT_EQ(catalogue_->state().kind, Kind::live) << caption() << " / " << client_->status().message;
  EXPECT_GT(catalogue_->routes().size(), 0u);
  EXPECT_EQ(caption(), std::to_string(catalogue_->routes().size()) + " destinations from the open session.");

  makeLoader();
  std::vector<std::string> shown;
  loader_->addObserver([&] {
    const std::string text = TemplateLoading::statusText(loader_->state());
    if (shown.empty() || shown.back() != text) shown.push_back(text);
  });
  loader_->load(std::nullopt, TemplateCachePolicy::fresh);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "Waiting for Pro Tools…");
  ASSERT_TRUE(drive([&] { return !loader_->state().isReading(); })) << (shown.empty() ? "" : shown.back());
  EXPECT_NE(loader_->state().kind, TemplateLoading::State::Kind::failed) << loader_->state().text;
  EXPECT_GE(shown.size(), 3u) << "the helper's phases reach the loader";

  // The factory table is not this session's: the loader asks before it replaces the categories,
  // and commits the template with the generated ones once told to.
  ASSERT_TRUE(loader_->categoryDecision().has_value());
  EXPECT_FALSE(loader_->categoryDecision()->templateName.empty());
  EXPECT_EQ(target_.flushes, 0) << "nothing is written while the question is open";
  loader_->applyGeneratedCategories();
  EXPECT_EQ(target_.flushes, 1);
  ASSERT_FALSE(target_.defaults.templateRoutes.empty());
  EXPECT_FALSE(target_.defaults.templateFolders.empty());
  EXPECT_FALSE(loader_->categoryDecision());
  EXPECT_FALSE(target_.defaults.categories.empty());
  EXPECT_FALSE(target_.exportCategories.empty());

  ASSERT_TRUE(drive([&] { return catalogue_->state().kind == Kind::usingTemplate; })) << caption();
  EXPECT_EQ(caption(), std::to_string(target_.defaults.templateRoutes.size()) + " destinations from the loaded template.");
}

// A helper that stopped and cannot be started again is named as such, not taken for a session
// without buses or outputs.
TEST_F(SettingsAgainstHelperTest, AStoppedHelperIsNamedInTheCaption) {
  catalogue_->refresh();
  ASSERT_TRUE(drive([&] { return catalogue_->state().kind != Kind::reading; })) << caption();
  ASSERT_EQ(catalogue_->state().kind, Kind::live) << caption();

  const std::optional<pid_t> helper = listenerOf(Orvin2Wire::paths().socketURL());
  ASSERT_TRUE(helper);
  fs::remove_all(Orvin2Wire::paths().daemonDirectory() / "Orvin Extension.app");
  fs::remove_all(packagedHelper());
  ASSERT_EQ(::kill(*helper, SIGKILL), 0);
  ASSERT_TRUE(drive([&] { return !listenerOf(Orvin2Wire::paths().socketURL()); }, 30s));

  catalogue_->refresh();
  ASSERT_TRUE(drive([&] { return catalogue_->state().kind != Kind::reading; })) << caption();
  EXPECT_EQ(catalogue_->state().kind, Kind::unreadable);
  EXPECT_EQ(caption(), "Couldn’t read the session’s routes: the Orvin 2 helper did not answer.");
}

}  // namespace
}  // namespace orvin2
