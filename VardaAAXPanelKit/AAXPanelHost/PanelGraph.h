// PanelGraph: the per-session object graph of one panel instance. The graph store keeps it while
// views of the instance live and for the panel's grace period after the last one closes, then hands
// it back once through panelDidClose(). PanelNoGraph is the graph of a panel that keeps none.
//
// The views reach a graph through its view object, which the hosting controller places in their
// context object `panel` as `graph` before the root content is made; a graph without one leaves
// `panel.graph` null. Each time a view of the graph comes on screen the controller tells the graph
// with that view's context, so that a graph shown by a new view (a new instance that adopted it)
// logs and drags through the view that shows it now; as a view goes, the graph hears of that too.
//
// Main thread only.
#pragma once

class QObject;

namespace varda::panelkit {

struct PanelContext;

class PanelGraph {
 public:
  virtual ~PanelGraph() = default;
  // The store let go of the graph: the grace period ended without a new view of its instance.
  virtual void panelDidClose() {}
  // The object the views read the graph's services from; none by default. It stays the graph's:
  // the views never own it.
  virtual QObject* viewObject() { return nullptr; }
  // A view showing the graph came on screen with `context`.
  virtual void viewDidAppear(const PanelContext& /*context*/) {}
  // A view showing the graph went (its host closed it); the graph may stay for the grace period.
  virtual void viewDidDisappear() {}

 protected:
  PanelGraph() = default;
  PanelGraph(const PanelGraph&) = default;
  PanelGraph& operator=(const PanelGraph&) = default;
};

class PanelNoGraph final : public PanelGraph {};

}  // namespace varda::panelkit
