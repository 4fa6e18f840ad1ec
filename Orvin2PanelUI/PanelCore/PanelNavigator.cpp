#include "Orvin2PanelUI/PanelCore/PanelNavigator.h"

#include <utility>

#include "Orvin2PanelUI/Navigation/PanelToolbarRules.h"
#include "Platform/Logging/Logger.h"

namespace orvin2 {
namespace {

// Holds a job out of the queue's runs for as long as it lives.
class ResumedJobHold {
 public:
  ResumedJobHold(QPointer<PanelQueue> queue, platform::Uuid id) : queue_(std::move(queue)), id_(id) {
    if (queue_) queue_->holdOut(id_);
  }
  ~ResumedJobHold() {
    if (queue_) queue_->release(id_);
  }
  ResumedJobHold(const ResumedJobHold&) = delete;
  ResumedJobHold& operator=(const ResumedJobHold&) = delete;

 private:
  QPointer<PanelQueue> queue_;
  platform::Uuid id_;
};

const platform::Logger& navigatorLog() {
  static const platform::Logger logger("com.varda.Orvin2", "general");
  return logger;
}

}  // namespace

PanelNavigator::PanelNavigator(PanelNavigation& navigation, Services services, QObject* parent)
    : QObject(parent), navigation_(navigation), services_(std::move(services)) {
  connect(&navigation_, &PanelNavigation::currentStateChanged, this, &PanelNavigator::followScreenChange);
}

void PanelNavigator::chooseFromHomeScreen(AppState state) {
  run(NavigationRules::homeScreenWrites(state), state, NavigationWay::homeScreenWrites);
}

void PanelNavigator::chooseFromWorkflow(AppState state) {
  run(NavigationRules::workflowWrites(navigation_.currentState(), state), state, NavigationWay::workflowWrites);
}

void PanelNavigator::goHomeNow() {
  run(NavigationRules::goingHome(navigation_.currentState()), AppState::dashboard, NavigationWay::goingHome);
}

void PanelNavigator::leaveToHome() {
  if (services_.onboarding != nullptr && services_.onboarding->isEngaged()) services_.onboarding->dismiss();
  goHomeNow();
}

void PanelNavigator::navigateForOnboarding(const OnboardingNavigationStep& step) {
  const bool backward = services_.onboarding != nullptr && services_.onboarding->movesBackward();
  run(NavigationRules::onboarding(step, navigation_.currentState(), backward), step.screen, NavigationWay::onboarding);
}

void PanelNavigator::pressSettings() {
  OnboardingControl* onboarding = services_.onboarding;
  const auto press = PanelToolbarRules::settingsPress(onboarding != nullptr && onboarding->currentStepWaitsForSettings(),
                                                      onboarding != nullptr && onboarding->isEngaged(),
                                                      onboarding != nullptr && onboarding->offersSettingsBlock());
  switch (press) {
    case PanelToolbarRules::SettingsPress::advanceOnboarding:
      // The step may have moved on in the meantime; only a step still waiting advances.
      if (onboarding->currentStepWaitsForSettings()) onboarding->next();
      return;
    case PanelToolbarRules::SettingsPress::dismissOnboardingThenOpenSettings:
      onboarding->dismiss();
      break;
    case PanelToolbarRules::SettingsPress::openSettings:
      break;
  }
  navigation_.setPresentingSettings(true);
}

QCoro::Task<void> PanelNavigator::resume(QueueJob job) {
  const std::optional<QueueJobResumption> resumption = QueueJobResumption::make(job);
  if (!resumption) co_return;
  // One reopen at a time: a second would restore over the first, and the first one's end would
  // offer the job to the runs while the second still restores it.
  if (services_.queue != nullptr && services_.queue->isHeldOut(job.id)) {
    navigatorLog().notice("Job {} is being reopened already", job.id.text());
    co_return;
  }
  run(NavigationRules::resuming(resumption->screen), resumption->screen, NavigationWay::resuming);
  if (services_.restorer == nullptr) {
    navigatorLog().notice("Job {} stays queued: its screen cannot restore it yet", job.id.text());
    co_return;
  }
  const std::uint64_t generation = generation_;
  const QPointer<PanelNavigator> self(this);
  // Out of every run while it is restored (the user is editing its copy); whatever the restore's
  // end, even with the navigator gone, it is offered again unless it left the queue.
  const ResumedJobHold hold(services_.queue, job.id);
  const bool restored = co_await services_.restorer->restore(*resumption, job);
  if (self == nullptr) co_return;
  if (!restored) {
    navigatorLog().notice("Job {} stays queued: it could not be reopened in its screen", job.id.text());
    co_return;
  }
  if (generation != generation_) {
    navigatorLog().notice("Job {} stays queued: the screen changed while it was reopened", job.id.text());
    co_return;
  }
  if (services_.queue != nullptr) services_.queue->remove(job.id);
}

void PanelNavigator::applyDefaultGrid() {
  if (services_.engine == nullptr) return;
  const EditorStartDefaults defaults =
      services_.editorStartDefaults ? services_.editorStartDefaults() : EditorStartDefaults{};
  services_.engine->setGridMode(NavigationRules::gridMode(defaults.gridMode));
  services_.engine->setSnapInterval(defaults.secondsGrid);
  services_.engine->setSnapEnabled(defaults.snapEnabled);
}

void PanelNavigator::run(const NavigationPlan& plan, AppState target, NavigationWay way) {
  ++generation_;
  const ScreenChangeMotion motion = NavigationRules::screenChangeMotion(way);
  for (const NavigationStep step : plan) perform(step, target, motion);
}

void PanelNavigator::followScreenChange() {
  ++generation_;
  const AppState now = navigation_.currentState();
  const NavigationPlan plan = NavigationRules::reaction(previousState_, now);
  previousState_ = now;
  for (const NavigationStep step : plan) perform(step, now, navigation_.screenChangeMotion());
}

void PanelNavigator::perform(NavigationStep step, AppState target, ScreenChangeMotion motion) {
  using S = NavigationStep;
  EditorEngineControl* engine = services_.engine;
  ExportModelControl* exportModel = services_.exportModel;
  switch (step) {
    case S::seedExportSettings:
      if (exportModel != nullptr) exportModel->seedSettingsFromDefaults();
      return;
    case S::clearSessionPrints:
      if (exportModel != nullptr) exportModel->clearSessionPrints();
      return;
    case S::clearEditorTracks:
      if (engine != nullptr) engine->clearTracks();
      return;
    case S::applyDefaultGrid:
      applyDefaultGrid();
      return;
    case S::resetImportSession:
      if (services_.workspace != nullptr) services_.workspace->resetForNewSession();
      return;
    case S::showImportEditor:
      navigation_.setImportSubScreen(ImportScreens::editor);
      return;
    case S::cancelSessionLoad:
      if (services_.sessionLoader != nullptr) services_.sessionLoader->cancelLoad();
      return;
    case S::stopEditor:
      if (engine != nullptr) engine->stop();
      return;
    case S::resetRecognition:
      if (services_.resetRecognition) services_.resetRecognition();
      return;
    case S::resetStereoContent:
      if (services_.resetStereoContent) services_.resetStereoContent();
      return;
    case S::moveToTarget:
      navigation_.setCurrentState(target, motion);
      return;
    case S::openWorkspaceSheet:
      navigation_.setPresentingImportWizard(true);
      return;
    case S::closeWorkspaceSheet:
      navigation_.setPresentingImportWizard(false);
      return;
    case S::presentSettings:
      navigation_.setPresentingSettings(true);
      return;
    case S::dismissSettings:
      navigation_.setPresentingSettings(false);
      return;
    case S::showImportSessionSettings:
      navigation_.setImportSubScreen(ImportScreens::sessionSettings);
      return;
    case S::showExportPrints:
      navigation_.setExportSubScreen(ExportScreens::prints);
      return;
    case S::showExportPrintSettings:
      navigation_.setExportSubScreen(ExportScreens::printSettings);
      return;
    case S::rereadExportPrints:
      if (exportModel != nullptr) exportModel->rereadPrints();
      return;
    case S::clearPrintSelection:
      if (exportModel != nullptr) exportModel->clearPrintSelection();
      return;
    case S::clearFinishedJobs:
      if (services_.queue != nullptr) services_.queue->clearFinished();
      return;
  }
}

}  // namespace orvin2
