// Fakes of the import screen's routing members, of the editor's track list and of the export
// screen's model, as the routing toolbar and the export refresh button see them, for their tests
// with and without a window and for the gallery's pages of them.
#pragma once

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Controls/Routing/ExportRefreshModel.h"
#include "Orvin2PanelUI/Controls/Routing/ImportRoutingModel.h"

namespace testsupport {

using orvin2::RouteOutput;

// The import screen's routing members as the toolbar sees them.
class FakeImportModel : public orvin2::ImportRoutingModel {
 public:
  std::set<std::string> selection;
  std::optional<std::string> anchor;
  std::vector<RouteOutput> destinations;
  bool discovering = false;
  std::map<std::string, RouteOutput> chosenRoutes;
  int selectionWrites = 0;

  std::set<std::string> routingSelection() const override { return selection; }
  void setRoutingSelection(std::set<std::string> replaced) override {
    selection = std::move(replaced);
    ++selectionWrites;
    emit changed();
  }
  void clearRoutingAnchor() override { anchor.reset(); }
  std::vector<RouteOutput> routeDestinations() const override { return destinations; }
  bool isDiscoveringRoutes() const override { return discovering; }
  void assignRouteToSelection(const std::optional<RouteOutput>& route) override {
    for (const auto& id : selection) {
      if (route) chosenRoutes[id] = *route;
      else chosenRoutes.erase(id);
    }
    emit changed();
  }
};

class FakeEngine : public orvin2::EditorTrackListing {
 public:
  std::vector<std::string> ids;
  std::vector<std::string> trackIds() const override { return ids; }
  void setIds(std::vector<std::string> replaced) {
    ids = std::move(replaced);
    emit changed();
  }
};

// An export model whose reads suspend until the test lets each finish.
class FakeExportModel : public orvin2::ExportRefreshModel {
  Q_OBJECT

 public:
  bool open = true;
  bool loaded = true;
  bool loading = false;
  std::vector<std::string> calls;

  bool hasOpenSession() const override { return open; }
  bool openSessionIsLoaded() const override { return loaded; }
  bool routesLoading() const override { return loading; }
  QCoro::Task<> refreshSessionTracks() override {
    calls.push_back("tracks");
    co_await qCoro(this, &FakeExportModel::released);
    calls.push_back("tracks done");
  }
  QCoro::Task<> discoverRouteCatalogue() override {
    calls.push_back("io");
    loading = true;
    emit changed();
    co_await qCoro(this, &FakeExportModel::released);
    loading = false;
    emit changed();
    calls.push_back("io done");
  }

 signals:
  void released();
};

}  // namespace testsupport
