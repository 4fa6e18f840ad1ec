/*
 * Backs a refresh button that re-reads tracks and then I/O through a model it does not own.
 * `refresh` starts a coroutine and returns, while the properties are computed from the model on
 * each read and announced through the model's forwarded `changed` signal.
 */
#include "Orvin2PanelUI/Controls/Routing/RefreshExportAction.h"

#include <QCoro/QCoroTask>

#include "Orvin2PanelUI/Controls/Routing/ExportRefreshModel.h"
#include "Platform/Logging/Logger.h"

namespace orvin2 {

namespace {

const platform::Logger& exportLog() {
  static const platform::Logger logger("com.varda.Orvin2", "export");
  return logger;
}

// Tracks first, then I/O, never side by side. The model may go while a read is suspended.
QCoro::Task<> refreshTracksThenIO(QPointer<ExportRefreshModel> model) {
  // The coroutine holds its own QPointer copy, so it does not depend on the action that started
  // it; the pointer is tested again after the first await.
  if (!model) co_return;
  if (!model->openSessionIsLoaded()) {
    exportLog().notice("export refresh: another session is open in Pro Tools; tracks and I/O not re-read");
    co_return;
  }
  co_await model->refreshSessionTracks();
  if (!model) co_return;
  if (!model->openSessionIsLoaded()) {
    exportLog().notice("export refresh: another session opened during the track read; I/O not re-read");
    co_return;
  }
  co_await model->discoverRouteCatalogue();
}

}  // namespace

RefreshExportAction::RefreshExportAction(QObject* parent) : QObject(parent) {}

QObject* RefreshExportAction::model() const { return model_.data(); }

void RefreshExportAction::setModel(QObject* model) {
  // Without this the former model would keep triggering `changed` here.
  if (model_) disconnect(model_, nullptr, this, nullptr);
  // An object of another type casts to null, which leaves the action disabled with the no-session
  // help.
  model_ = qobject_cast<ExportRefreshModel*>(model);
  if (model_) connect(model_, &ExportRefreshModel::changed, this, &RefreshExportAction::changed);
  emit changed();
}

bool RefreshExportAction::enabled() const { return model_ && model_->hasOpenSession() && !model_->routesLoading(); }

QString RefreshExportAction::help() const {
  return QString::fromUtf8(model_ && model_->hasOpenSession() ? kRefreshHelp : kNoSessionHelp);
}

void RefreshExportAction::refresh() {
  if (!model_ || !model_->hasOpenSession()) return;
  // Detached: the button keeps no reference and never cancels it.
  refreshTracksThenIO(model_);
}

}  // namespace orvin2
