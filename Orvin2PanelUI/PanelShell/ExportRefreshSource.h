// ExportRefreshSource: the export screen's model as the export toolbar's refresh sees it
// (ExportRefreshModel): whether a session is open and is the one loaded, whether routes are being
// read, and the two reads (tracks, then I/O).
//
// The container makes one over the graph's export model; RefreshExportAction drives it. Holds the
// model weakly; without it the reads do nothing. GUI thread.
#pragma once

#include <QPointer>

#include "Orvin2PanelUI/Controls/Routing/ExportRefreshModel.h"

namespace orvin2 {

class ProToolsExportSessionViewModel;

class ExportRefreshSource final : public ExportRefreshModel {
  Q_OBJECT

 public:
  explicit ExportRefreshSource(ProToolsExportSessionViewModel& model, QObject* parent = nullptr);

  bool hasOpenSession() const override;
  bool openSessionIsLoaded() const override;
  bool routesLoading() const override;
  QCoro::Task<> refreshSessionTracks() override;
  QCoro::Task<> discoverRouteCatalogue() override;

 private:
  QPointer<ProToolsExportSessionViewModel> model_;
};

}  // namespace orvin2
