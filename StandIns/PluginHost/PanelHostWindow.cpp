#include "StandIns/PluginHost/PanelHostWindow.h"

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace standin {

bool PreparePanelHostPlatform() {
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
  };
  const bool display = set("DISPLAY") || set("WAYLAND_DISPLAY");
  if (!set("QT_QPA_PLATFORM") && !display) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("QT_QUICK_BACKEND", "software", 0);
  }
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  return platform == nullptr || std::string_view(platform) != "offscreen";
}

PanelHostWindow::PanelHostWindow(std::size_t panels, QSize panelSize, Placement placement) {
  const int count = static_cast<int>(panels);
  window_.setTitle(QStringLiteral("plugin-host"));
  window_.setColor(QColor(0x3a, 0x3d, 0x42));
  const int hostArea = placement == Placement::dockedBesideHost ? kGap : 0;
  window_.resize(count * panelSize.width() + std::max(0, count - 1) * kGap + hostArea, panelSize.height());
  for (int index = 0; index < count; ++index) {
    auto* container = new QQuickItem(window_.contentItem());
    container->setObjectName(QStringLiteral("PanelContainer%1").arg(index));
    container->setPosition(QPointF(index * (panelSize.width() + kGap), 0));
    container->setSize(QSizeF(panelSize));
    containers_.push_back(container);
  }
  if (placement == Placement::fillsWindow && count == 1) {
    QQuickItem* container = containers_.front();
    QObject::connect(&window_, &QWindow::widthChanged, container, [container](int width) { container->setWidth(width); });
    QObject::connect(&window_, &QWindow::heightChanged, container,
                     [container](int height) { container->setHeight(height); });
  }
}

PanelHostWindow::~PanelHostWindow() = default;

void PanelHostWindow::Show() {
  window_.show();
  // The first frame: the window is exposed and has drawn (bounded, for platforms that never expose).
  QElapsedTimer waited;
  waited.start();
  bool drawn = false;
  const QMetaObject::Connection connection =
      QObject::connect(&window_, &QQuickWindow::afterRendering, &window_, [&drawn] { drawn = true; });
  while (!drawn && waited.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  QObject::disconnect(connection);
}

QImage PanelHostWindow::Grab() { return window_.grabWindow(); }

std::vector<QQuickWindow*> PanelHostWindow::OtherWindows() {
  std::vector<QQuickWindow*> others;
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    auto* quick = qobject_cast<QQuickWindow*>(window);
    if (quick != nullptr && quick != &window_ && quick->isVisible()) others.push_back(quick);
  }
  return others;
}

bool PanelHostWindow::CloseViews() {
  if (!closer_) return false;
  closer_();
  return true;
}

}  // namespace standin
