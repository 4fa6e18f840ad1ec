// PanelGraph: the per-session object graph of one panel instance. The graph store keeps it while
// views of the instance live and for the panel's grace period after the last one closes, then hands
// it back once through panelDidClose(). PanelNoGraph is the graph of a panel that keeps none.
//
// Main thread only.
#pragma once

namespace varda::panelkit {

class PanelGraph {
 public:
  virtual ~PanelGraph() = default;
  // The store let go of the graph: the grace period ended without a new view of its instance.
  virtual void panelDidClose() {}

 protected:
  PanelGraph() = default;
  PanelGraph(const PanelGraph&) = default;
  PanelGraph& operator=(const PanelGraph&) = default;
};

class PanelNoGraph final : public PanelGraph {};

}  // namespace varda::panelkit
