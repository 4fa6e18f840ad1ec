/*
 * Runs one print at a time as a coroutine and lets it pause for a name. perform() checks that a
 * run may start, numbers it and calls run(), which awaits createPrint; that service may call back
 * into askName(), which waits until finishName() or close() answers. isBusy_ holds from perform()
 * to the end of run(), and the run number tells a cancelled run from later ones.
 */
#include "Orvin2PanelUI/PanelShell/Sheets/PanelPrintShortcuts.h"

#include <QPointer>
#include <QPromise>
#include <qcoro/qcorofuture.h>

#include "Orvin2Shared/CoreUtils/Log.h"

namespace orvin2 {

// The pending name request: the sheet's answer and the promise the asking run waits on. Giving the
// promise up (the runner going) ends the wait as well, with no answer.
struct PanelPrintShortcuts::NameRequest {
  // Shared so that askName() can still read the answer once the request holding it is destroyed.
  std::shared_ptr<std::optional<std::string>> answer = std::make_shared<std::optional<std::string>>();
  QPromise<void> answered;
};

SelectionPrintRequest SelectionPrintRequest::of(PrintShortcutAction action) {
  switch (action) {
    case PrintShortcutAction::soloSelection: return {false, true, false};
    case PrintShortcutAction::muteSelection: return {false, false, false};
    case PrintShortcutAction::soloIndividualTracks: return {true, true, false};
    case PrintShortcutAction::fullMix: return {false, true, true};
  }
  // Reached only by a value outside the cases; the defaults {false, true, false} equal those of
  // soloSelection.
  return {};
}

PanelPrintShortcuts::PanelPrintShortcuts(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

PanelPrintShortcuts::~PanelPrintShortcuts() = default;

PrintShortcutBindings PanelPrintShortcuts::bindings() const {
  return services_.bindings ? services_.bindings() : PrintShortcutBindings::defaults();
}

void PanelPrintShortcuts::setName(const QString& name) {
  if (name_ == name) return;
  name_ = name;
  emit nameChanged();
}

void PanelPrintShortcuts::setBusy(bool busy) {
  if (isBusy_ == busy) return;
  isBusy_ = busy;
  emit isBusyChanged();
}

void PanelPrintShortcuts::setAskingName(bool asking) {
  if (isAskingName_ == asking) return;
  isAskingName_ = asking;
  emit isAskingNameChanged();
}

void PanelPrintShortcuts::perform(const QString& action) {
  if (const auto known = platform::fromRawValue<PrintShortcutAction>(action.toStdString())) perform(*known);
}

void PanelPrintShortcuts::perform(PrintShortcutAction action) {
  if (isBusy_) return;
  if (services_.isQueueProcessing && services_.isQueueProcessing()) return;
  if (!services_.createPrint) return;
  // Raised before run(), whose body starts executing inside this call. Numbers start at 1, so the
  // initial cancelledRun_ of 0 matches no run.
  setBusy(true);
  run(action, ++runNumber_);
}

QCoro::Task<void> PanelPrintShortcuts::run(PrintShortcutAction action, std::uint64_t number) {
  QPointer<PanelPrintShortcuts> self(this);
  Log::general().notice("Print shortcut: {}", platform::rawValue(action));
  AskName ask = [self, number]() -> QCoro::Task<std::optional<std::string>> {
    if (!self) co_return std::nullopt;
    QCoro::Task<std::optional<std::string>> asking = self->askName(number);
    co_return co_await asking;
  };
  QCoro::Task<ShortcutPrintOutcome> creating = services_.createPrint(SelectionPrintRequest::of(action), std::move(ask));
  const ShortcutPrintOutcome outcome = co_await creating;
  // The runner may have been destroyed during the wait, so no member is touched before this check.
  if (!self) co_return;
  if (cancelledRun_ != number) {
    switch (outcome.kind) {
      case ShortcutPrintOutcome::Kind::failed:
        if (services_.showMessage) services_.showMessage(outcome.text);
        break;
      case ShortcutPrintOutcome::Kind::nothingSelected:
        if (services_.showMessage) services_.showMessage(std::string(kNothingSelectedText));
        break;
      case ShortcutPrintOutcome::Kind::created:
      case ShortcutPrintOutcome::Kind::cancelled: break;
    }
  }
  setBusy(false);
}

QCoro::Task<std::optional<std::string>> PanelPrintShortcuts::askName(std::uint64_t number) {
  if (cancelledRun_ == number) co_return std::nullopt;
  // A request still pending is answered with none before the next one is asked.
  finishName(std::nullopt);
  nameRequest_ = std::make_unique<NameRequest>();
  nameRequest_->answered.start();
  // Answer and future are copied out before the signals below: a slot that answers at once makes
  // finishName() move nameRequest_ away.
  const std::shared_ptr<std::optional<std::string>> answer = nameRequest_->answer;
  QFuture<void> answered = nameRequest_->answered.future();
  setName(QString());
  setAskingName(true);
  co_await answered;
  co_return *answer;
}

void PanelPrintShortcuts::finishName(std::optional<std::string> name) {
  // Taking the request out first means a slot that calls back in finds none left to answer.
  std::unique_ptr<NameRequest> request = std::move(nameRequest_);
  setAskingName(false);
  if (!request) return;
  *request->answer = std::move(name);
  // Finished after the answer is stored, since this wakes the run that reads it.
  request->answered.finish();
}

void PanelPrintShortcuts::close() {
  // With run 3 under way this stores 3: that run shows no message and gets no further name, while
  // run 4 is unaffected. isBusy_ stays up until the run itself ends.
  if (isBusy_) cancelledRun_ = runNumber_;
  finishName(std::nullopt);
}

}  // namespace orvin2
