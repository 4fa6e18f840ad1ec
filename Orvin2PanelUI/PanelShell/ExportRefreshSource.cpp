/*
 * Folds three of the export model's signals into one change notice and answers each question from
 * the model's state at the moment of asking. The two reads are coroutines that finish at once when
 * the model is gone.
 */
#include "Orvin2PanelUI/PanelShell/ExportRefreshSource.h"

#include "Orvin2PanelUI/Screens/Export/ProToolsExportSessionViewModel.h"
#include "Orvin2Shared/Models/Session/SessionIdentity.h"

namespace orvin2 {

ExportRefreshSource::ExportRefreshSource(ProToolsExportSessionViewModel& model, QObject* parent)
    : ExportRefreshModel(parent), model_(&model) {
  // The braced list deduces a single element type, so the signals in it must share one signature.
  for (auto signal : {&ProToolsExportSessionViewModel::openSessionChanged,
                      &ProToolsExportSessionViewModel::loadedSessionChanged,
                      &ProToolsExportSessionViewModel::routesLoadingChanged}) {
    connect(&model, signal, this, &ExportRefreshModel::changed);
  }
}

bool ExportRefreshSource::hasOpenSession() const { return model_ && model_->openSession().has_value(); }

bool ExportRefreshSource::openSessionIsLoaded() const {
  // Both sessions must be present before they are dereferenced below; an open session with none
  // loaded answers false.
  if (!model_ || !model_->openSession() || !model_->loadedSession()) return false;
  return isSameSession(*model_->loadedSession(), *model_->openSession());
}

bool ExportRefreshSource::routesLoading() const { return model_ && model_->routesLoading(); }

QCoro::Task<> ExportRefreshSource::refreshSessionTracks() {
  if (!model_) co_return;
  QCoro::Task<void> refreshing = model_->refreshSessionTracks();
  co_await refreshing;
}

QCoro::Task<> ExportRefreshSource::discoverRouteCatalogue() {
  if (!model_) co_return;
  QCoro::Task<void> reading = model_->discoverRouteCatalogue();
  co_await reading;
}

}  // namespace orvin2
