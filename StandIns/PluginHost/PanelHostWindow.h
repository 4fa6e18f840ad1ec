// PanelHostWindow: the host's window for plug-in views, one container item per panel side by side,
// each the size the plug-in's GUI asks for. The GUI receives a container as its view container of
// kind 1 (a QQuickItem*) and puts its panel, or its fallback view, into it.
//
// With no display (no DISPLAY nor WAYLAND_DISPLAY, and no platform chosen) the window lives on Qt's
// offscreen platform and draws with the software Qt Quick backend, so a screenshot can be taken
// anywhere.
//
// With a title strip the window draws, above its containers, the header a workstation's plug-in
// window has: the window's buttons (`HostTitleStripClose`, `HostTitleStripMinimize`,
// `HostTitleStripZoom`) and a row of the host's controls (`HostTitleStripControls`), all in the
// strip item `HostTitleStrip`. Each button and control counts its clicks in `clicks`; a hovered one
// has `hovered` true. The panels' containers keep their size below it. Main thread only; the application object must exist before a window is made.
#pragma once

#include <QImage>
#include <QQmlEngine>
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
  static constexpr int kTitleStripHeight = 28;

  enum class Placement {
    // The containers of `panelSize` side by side, `kGap` apart, filling the window.
    sideBySide,
    // One container that follows the window's size: the panel fills its window (undocked).
    fillsWindow,
    // The containers side by side and the host's own area, `kGap` wide, after them: every panel
    // takes only part of the window (docked).
    dockedBesideHost,
  };

  // A window with `panels` containers of `panelSize` each, placed as `placement` says, under a
  // title strip when `titleStrip` is true.
  PanelHostWindow(std::size_t panels, QSize panelSize, Placement placement = Placement::sideBySide,
                  bool titleStrip = false);
  ~PanelHostWindow();
  PanelHostWindow(const PanelHostWindow&) = delete;
  PanelHostWindow& operator=(const PanelHostWindow&) = delete;

  QQuickItem* Container(std::size_t index) const { return containers_.at(index); }
  // The title strip, or none.
  QQuickItem* TitleStrip() const { return titleStrip_; }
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
  // Only the title strip is QML of the host's own; without it no engine is made.
  std::unique_ptr<QQmlEngine> engine_;
  QQuickWindow window_;
  QQuickItem* titleStrip_ = nullptr;
  std::function<void()> closer_;
  std::vector<QQuickItem*> containers_;
};

}  // namespace standin
