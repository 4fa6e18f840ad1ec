// PanelHostWindow: the host's window for plug-in views, one container item per panel side by side,
// each the size the plug-in's GUI asks for. The GUI receives a container as its view container of
// kind 1 (a QQuickItem*) and puts its panel, or its fallback view, into it.
//
// With no display (no DISPLAY nor WAYLAND_DISPLAY, and no platform chosen) the window lives on Qt's
// offscreen platform and draws with the software Qt Quick backend, so a screenshot can be taken
// anywhere. Main thread only; the application object must exist before a window is made.
#pragma once

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace standin {

// Chooses the offscreen platform and the software backend when there is no display; call before
// the application object is made. Answers whether a display is used.
bool PreparePanelHostPlatform();

class PanelHostWindow {
 public:
  static constexpr int kGap = 8;

  enum class Placement {
    // The containers of `panelSize` side by side, `kGap` apart, filling the window.
    sideBySide,
    // One container that follows the window's size: the panel fills its window (undocked).
    fillsWindow,
    // The containers side by side and the host's own area, `kGap` wide, after them: every panel
    // takes only part of the window (docked).
    dockedBesideHost,
  };

  // A window with `panels` containers of `panelSize` each, placed as `placement` says.
  PanelHostWindow(std::size_t panels, QSize panelSize, Placement placement = Placement::sideBySide);
  ~PanelHostWindow();
  PanelHostWindow(const PanelHostWindow&) = delete;
  PanelHostWindow& operator=(const PanelHostWindow&) = delete;

  QQuickItem* Container(std::size_t index) const { return containers_.at(index); }
  QQuickWindow& Window() { return window_; }

  // Shows the window and lets it draw its first frame.
  void Show();
  // What the window shows now.
  QImage Grab();

  // Every visible Qt Quick window of the process other than this one (sheets and other windows the
  // panels opened), in the order Qt lists them.
  std::vector<QQuickWindow*> OtherWindows();

  // How the host closes its panels' views while it runs on, as a workstation closing its plug-in
  // windows does; CloseViews answers false when none was given.
  void SetViewCloser(std::function<void()> closer) { closer_ = std::move(closer); }
  bool CloseViews();

 private:
  QQuickWindow window_;
  std::function<void()> closer_;
  std::vector<QQuickItem*> containers_;
};

}  // namespace standin
