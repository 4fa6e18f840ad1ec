/*
 * Builds the whole item tree in the constructor: the optional strip from embedded QML, then plain
 * containers below it, all under the window's content item. From then on the window's size signals
 * carry resizes to the strip and to a lone filling container. Show turns the event loop until a
 * frame is drawn. The platform choice is a free function working through environment variables,
 * since Qt reads them when the application object is made.
 */
#include "StandIns/PluginHost/PanelHostWindow.h"

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace standin {

namespace {

// The host's header: drawn by the host, in its own colours, nothing of the panel's.
constexpr char kTitleStripQml[] = R"(
import QtQuick

Rectangle {
    objectName: "HostTitleStrip"
    color: "#26282c"

    component StripButton: Rectangle {
        property int clicks: 0
        readonly property bool hovered: area.containsMouse
        width: 12
        height: 12
        radius: 6
        anchors.verticalCenter: parent.verticalCenter
        opacity: enabled ? 1 : 0.35
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: parent.clicks += 1
        }
    }
    component StripControl: Rectangle {
        property alias text: label.text
        property int clicks: 0
        readonly property bool hovered: area.containsMouse
        width: label.implicitWidth + 16
        height: 18
        radius: 4
        anchors.verticalCenter: parent.verticalCenter
        color: hovered ? "#4a4e55" : "#34373c"
        Text {
            id: label
            anchors.centerIn: parent
            color: "#c9ccd1"
            font.pixelSize: 11
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: parent.clicks += 1
        }
    }

    Row {
        x: 10
        height: parent.height
        spacing: 8
        StripButton { objectName: "HostTitleStripClose"; color: hovered ? "#ff7b72" : "#ed5f57" }
        StripButton { objectName: "HostTitleStripMinimize"; color: hovered ? "#ffd36b" : "#f5bd4f" }
        StripButton { objectName: "HostTitleStripZoom"; color: hovered ? "#79e07a" : "#5fc454" }
    }
    Row {
        objectName: "HostTitleStripControls"
        anchors.right: parent.right
        anchors.rightMargin: 10
        height: parent.height
        spacing: 6
        StripControl { objectName: "HostTitleStripPresets"; text: "<factory default>" }
        StripControl { objectName: "HostTitleStripCompare"; text: "Compare" }
        StripControl { objectName: "HostTitleStripBypass"; text: "Bypass" }
    }
}
)";

}  // namespace

bool PreparePanelHostPlatform() {
  // A variable that is set but empty counts as unset.
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
  };
  const bool display = set("DISPLAY") || set("WAYLAND_DISPLAY");
  // The platform is overwritten because it may exist as an empty string; a Qt Quick backend
  // already in the environment is kept.
  if (!set("QT_QPA_PLATFORM") && !display) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("QT_QUICK_BACKEND", "software", 0);
  }
  // Read back rather than taken from `display`, so an offscreen platform the caller chose also
  // answers false, even where a display exists.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  return platform == nullptr || std::string_view(platform) != "offscreen";
}

PanelHostWindow::PanelHostWindow(std::size_t panels, QSize panelSize, Placement placement, bool titleStrip) {
  const int count = static_cast<int>(panels);
  window_.setTitle(QStringLiteral("plugin-host"));
  window_.setColor(QColor(0x3a, 0x3d, 0x42));
  const int hostArea = placement == Placement::dockedBesideHost ? kGap : 0;
  const int top = titleStrip ? kTitleStripHeight : 0;
  // Two 342x765 panels side by side need 2 * 342 + 8 = 692 by 765; docked they need 700, and a
  // strip makes the height 793. The max keeps zero panels from adding a negative gap.
  window_.resize(count * panelSize.width() + std::max(0, count - 1) * kGap + hostArea, panelSize.height() + top);
  if (titleStrip) {
    engine_ = std::make_unique<QQmlEngine>();
    QQmlComponent component(engine_.get());
    component.setData(kTitleStripQml, QUrl());
    titleStrip_ = qobject_cast<QQuickItem*>(component.create());
    if (titleStrip_ == nullptr) qFatal("the title strip did not build: %s", qPrintable(component.errorString()));
    // The parent item makes the strip part of the scene; the QObject parent set next makes the
    // window its owner, as create() leaves ownership with the caller.
    titleStrip_->setParentItem(window_.contentItem());
    titleStrip_->setParent(&window_);
    titleStrip_->setSize(QSizeF(window_.width(), kTitleStripHeight));
    QObject::connect(&window_, &QWindow::widthChanged, titleStrip_, [this](int width) { titleStrip_->setWidth(width); });
  }
  for (int index = 0; index < count; ++index) {
    // The content item owns each container, so containers_ holds plain pointers that last as long
    // as the window.
    auto* container = new QQuickItem(window_.contentItem());
    container->setObjectName(QStringLiteral("PanelContainer%1").arg(index));
    container->setPosition(QPointF(index * (panelSize.width() + kGap), top));
    container->setSize(QSizeF(panelSize));
    containers_.push_back(container);
  }
  // Only a lone container follows the window; in every other case the containers keep the size
  // given here.
  if (placement == Placement::fillsWindow && count == 1) {
    QQuickItem* container = containers_.front();
    QObject::connect(&window_, &QWindow::widthChanged, container, [container](int width) { container->setWidth(width); });
    // The strip's height comes off again: a window 793 high under a strip gives a panel of 765.
    QObject::connect(&window_, &QWindow::heightChanged, container,
                     [container, top](int height) { container->setHeight(height - top); });
  }
}

// Members go in reverse order of declaration, so the window and the strip it owns are destroyed
// before the QML engine that the strip was made with.
PanelHostWindow::~PanelHostWindow() = default;

void PanelHostWindow::Show() {
  window_.show();
  // The first frame: the window is exposed and has drawn (bounded, for platforms that never expose).
  QElapsedTimer waited;
  waited.start();
  bool drawn = false;
  // Qt may emit afterRendering on its render thread. With the window as context the lambda runs on
  // the main thread, inside processEvents below, so a plain bool is enough.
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
    // The cast drops top-level windows that are not Qt Quick ones. The pointers are borrowed: a
    // panel may close its window after this returns.
    if (quick != nullptr && quick != &window_ && quick->isVisible()) others.push_back(quick);
  }
  return others;
}

bool PanelHostWindow::CloseViews() {
  // True means that the closer ran, not that a view was open. It stays set, so a second call runs
  // it again.
  if (!closer_) return false;
  closer_();
  return true;
}

}  // namespace standin
