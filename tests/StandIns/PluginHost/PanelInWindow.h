// PanelInWindow: one plug-in instance of a bundle with its panel in one container item of a host
// window, as the plug-in host stand-in shows it, for tests that open, close and read the real panel
// in their own process.
#pragma once

#include <QQuickItem>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <string>

#include "StandIns/PluginHost/PanelHostWindow.h"
#include "StandIns/PluginHost/PluginHost.h"

namespace testsupport {

// One plug-in instance of a bundle with one container item in a host window (the instance goes
// first, then the window, then the image).
class PanelInWindow {
 public:
  PanelInWindow(const std::filesystem::path& bundle, std::uint32_t instanceID)
      : host_(standin::PluginHost::ImageOf(bundle)), window_(1, QSize(342, 765)) {
    AAX_Result result = AAX_SUCCESS;
    const AAX_CCollection& collection = host_.Describe(2, {}, &result);
    instance_ = host_.CreateInstance(collection.Effects().back().id, instanceID);
  }
  void open() {
    instance_.gui->SetViewContainer(AAX_eViewContainer_Type_Item, window_.Container(0));
    openedInThisProcess() = true;
  }
  void close() { instance_.gui->ClearViewContainer(); }
  // Whether a panel of the real library was opened before in this process: its session graph stays
  // parked for a few seconds after its close, and a new panel would adopt it.
  static bool& openedInThisProcess() {
    static bool opened = false;
    return opened;
  }
  QQuickItem& container() { return *window_.Container(0); }
  // The one view in the container.
  QQuickItem* view() {
    const QList<QQuickItem*> children = container().childItems();
    return children.size() == 1 ? children.front() : nullptr;
  }
  std::string fallbackText() {
    QQuickItem* shown = view();
    if (shown == nullptr || shown->objectName() != QStringLiteral("AAXPanelFallbackView")) return "<no fallback>";
    return shown->property("message").toString().toStdString();
  }
  std::string textOf(const char* name) {
    auto* text = view() != nullptr ? view()->findChild<QObject*>(QString::fromLatin1(name)) : nullptr;
    return text != nullptr ? text->property("text").toString().toStdString() : "<none>";
  }

 private:
  standin::PluginHost host_;
  standin::PanelHostWindow window_;
  standin::PluginInstance instance_;
};

}  // namespace testsupport
