// EditorTrackSource: the editor engine's tracks as the routing toolbar sees them
// (EditorTrackListing): their ids in editor order, announced whenever the tracks change.
//
// The container makes one over the graph's editor; Select All (and Ctrl+A) selects these. Holds the
// editor's model weakly. GUI thread.
#pragma once

#include <QPointer>

#include "Orvin2PanelUI/Controls/Routing/ImportRoutingModel.h"

namespace orvin::editor {
class MultiTrackEngineModel;
}

namespace orvin2 {

class EditorTrackSource final : public EditorTrackListing {
  Q_OBJECT

 public:
  explicit EditorTrackSource(orvin::editor::MultiTrackEngineModel& editor, QObject* parent = nullptr);

  std::vector<std::string> trackIds() const override;

 private:
  QPointer<orvin::editor::MultiTrackEngineModel> editor_;
};

}  // namespace orvin2
