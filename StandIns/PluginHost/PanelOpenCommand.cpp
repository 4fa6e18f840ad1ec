#include "StandIns/PluginHost/PanelOpenCommand.h"

#include <QImage>
#include <QVariant>

#include <iostream>
#include <map>
#include <string>

#include "StandIns/PluginHost/PanelHostWindow.h"
#include "StandIns/PluginHost/PluginHost.h"

namespace standin {

namespace {

// What a container shows, for people and tests reading the output.
std::string DescribeContainer(const QQuickItem& container) {
  const QList<QQuickItem*> children = container.childItems();
  if (children.isEmpty()) return "empty";
  const QQuickItem& view = *children.front();
  if (view.objectName() == QStringLiteral("AAXPanelFallbackView")) {
    return "fallback " + view.property("message").toString().toStdString();
  }
  return "panel " + std::to_string(static_cast<int>(view.width())) + "x" + std::to_string(static_cast<int>(view.height()));
}

}  // namespace

std::unique_ptr<QGuiApplication> MakePanelHostApplication() {
  static int argc = 1;
  static char name[] = "plugin-host";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

int RunOpenCommand(const std::filesystem::path& image, const std::vector<std::uint32_t>& instances,
                   const std::optional<std::filesystem::path>& screenshot) {
  const bool display = PreparePanelHostPlatform();
  const std::unique_ptr<QGuiApplication> application = MakePanelHostApplication();
  PluginHost host(image);
  AAX_Result described = AAX_SUCCESS;
  const AAX_CCollection& collection = host.Describe(2, {}, &described);
  if (collection.Effects().size() < 2) throw PluginHostError("the plug-in described no panel effect");
  const std::string panelEffect = collection.Effects().back().id;

  std::map<std::uint32_t, PluginInstance> opened;
  QSize panelSize(342, 765);
  for (std::uint32_t id : instances) {
    PluginInstance& instance = opened[id] = host.CreateInstance(panelEffect, id);
    AAX_Point size{};
    if (instance.gui->GetViewSize(&size) == AAX_SUCCESS) {
      panelSize = QSize(static_cast<int>(size.horz), static_cast<int>(size.vert));
    }
  }
  // The window goes after the instances' views (declared after the window, they go first).
  PanelHostWindow window(instances.size(), panelSize);
  std::map<std::uint32_t, PluginInstance> shown;
  bool allShown = true;
  for (std::size_t index = 0; index < instances.size(); ++index) {
    const std::uint32_t id = instances[index];
    PluginInstance& instance = shown[id] = std::move(opened[id]);
    instance.gui->SetViewContainer(AAX_eViewContainer_Type_Item, window.Container(index));
    const std::string what = DescribeContainer(*window.Container(index));
    allShown = allShown && what != "empty";
    std::cout << "instance " << id << ": " << what << "\n";
  }
  window.Show();
  if (screenshot) {
    const QImage grabbed = window.Grab();
    const bool written = !grabbed.isNull() && grabbed.save(QString::fromStdString(screenshot->string()), "PNG");
    std::cout << "screenshot " << screenshot->string() << " " << grabbed.width() << "x" << grabbed.height() << " "
              << (written ? "written" : "FAILED") << std::endl;
    for (auto& [id, instance] : shown) instance.gui->ClearViewContainer();
    return written && allShown ? 0 : 1;
  }
  if (!display) {
    std::cout << "no display: give --screenshot <file.png> to see the panels" << std::endl;
    for (auto& [id, instance] : shown) instance.gui->ClearViewContainer();
    return allShown ? 0 : 1;
  }
  std::cout << "close the window to quit" << std::endl;
  QObject::connect(&window.Window(), &QWindow::visibleChanged, application.get(), [](bool visible) {
    if (!visible) QCoreApplication::quit();
  });
  QGuiApplication::exec();
  for (auto& [id, instance] : shown) instance.gui->ClearViewContainer();
  return allShown ? 0 : 1;
}

}  // namespace standin
