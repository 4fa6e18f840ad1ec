#include "StandIns/PluginHost/PanelOpenCommand.h"

#include <sys/resource.h>

#include <QEventLoop>
#include <QImage>
#include <QKeySequence>
#include <QTest>
#include <QTimer>
#include <QVariant>
#ifdef ORVIN_PLUGIN_HOST_WEB_ENGINE
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#endif

#include <algorithm>
#include <set>

#include <iostream>
#include <map>
#include <optional>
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

// The first visible item named `name` in `item`'s tree (and showing `text`, when given), depth first.
QQuickItem* FindVisibleItem(QQuickItem* item, const QString& name, const std::optional<QString>& text = std::nullopt) {
  if (item == nullptr || !item->isVisible()) return nullptr;
  if (item->objectName() == name && (!text || item->property("text").toString() == *text)) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = FindVisibleItem(child, name, text)) return found;
  }
  return nullptr;
}

// How long a wait-for step waits at most: a helper's start and the route reads of an export screen
// on a busy two-core machine included (the routes alone have taken over 30 s there).
constexpr int kWaitForLimitMilliseconds = 60000;

// Runs one step; answers why it failed, or nothing.
std::string RunStep(const std::string& step, PanelHostWindow& host) {
  const std::size_t colon = step.find(':');
  const std::string kind = step.substr(0, colon);
  const std::string argument = colon == std::string::npos ? std::string() : step.substr(colon + 1);
  if (kind == "wait") {
    if (argument.empty() || argument.size() > 6 ||
        !std::all_of(argument.begin(), argument.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return "a wait takes milliseconds";
    }
    QTest::qWait(std::stoi(argument));
    return {};
  }
  if (kind == "idle") {
    // The host's own event loop for that long, as a host runs it (no polling, unlike a wait), and
    // the processor time the whole process spent meanwhile.
    if (argument.empty() || argument.size() > 6 ||
        !std::all_of(argument.begin(), argument.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return "an idle takes milliseconds";
    }
    const auto cpuMilliseconds = [] {
      rusage usage{};
      ::getrusage(RUSAGE_SELF, &usage);
      const auto millis = [](const timeval& time) { return time.tv_sec * 1000.0 + time.tv_usec / 1000.0; };
      return millis(usage.ru_utime) + millis(usage.ru_stime);
    };
    const double before = cpuMilliseconds();
    QEventLoop loop;
    QTimer::singleShot(std::stoi(argument), &loop, &QEventLoop::quit);
    loop.exec();
    std::cout << "idle " << argument << " ms: cpu " << (cpuMilliseconds() - before) << " ms" << std::endl;
    return {};
  }
  if (kind == "wait-for") {
    // Until an item of that name shows in any open window, for at most kWaitForLimit.
    const QString name = QString::fromStdString(argument);
    const bool shown = QTest::qWaitFor(
        [&] {
          std::vector<QQuickWindow*> windows = host.OtherWindows();
          windows.insert(windows.begin(), &host.Window());
          return std::any_of(windows.begin(), windows.end(),
                             [&](QQuickWindow* window) { return FindVisibleItem(window->contentItem(), name) != nullptr; });
        },
        kWaitForLimitMilliseconds);
    return shown ? std::string() : "no visible item named " + argument + " came";
  }
  if (kind == "wait-for-text") {
    // "<objectName>=<text>": until a visible item of that name shows exactly that text.
    const std::size_t equals = argument.find('=');
    if (equals == std::string::npos || equals == 0) return "a wait-for-text takes <objectName>=<text>";
    const QString name = QString::fromStdString(argument.substr(0, equals));
    const QString text = QString::fromStdString(argument.substr(equals + 1));
    const bool shown = QTest::qWaitFor(
        [&] {
          std::vector<QQuickWindow*> windows = host.OtherWindows();
          windows.insert(windows.begin(), &host.Window());
          return std::any_of(windows.begin(), windows.end(), [&](QQuickWindow* window) {
            return FindVisibleItem(window->contentItem(), name, text) != nullptr;
          });
        },
        kWaitForLimitMilliseconds);
    return shown ? std::string() : "no visible item named " + argument.substr(0, equals) + " showed " + text.toStdString();
  }
  if (kind == "click") {
    std::vector<QQuickWindow*> windows = host.OtherWindows();
    windows.insert(windows.begin(), &host.Window());
    for (QQuickWindow* window : windows) {
      QQuickItem* item = FindVisibleItem(window->contentItem(), QString::fromStdString(argument));
      if (item == nullptr) continue;
      const QPointF middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
      QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, middle.toPoint());
      QCoreApplication::processEvents();
      return {};
    }
    return "no visible item named " + argument;
  }
  if (kind == "key") {
    const QKeySequence sequence = QKeySequence::fromString(QString::fromStdString(argument), QKeySequence::PortableText);
    if (sequence.isEmpty()) return "no key sequence " + argument;
    QWindow* focused = QGuiApplication::focusWindow() != nullptr ? QGuiApplication::focusWindow() : &host.Window();
    for (int index = 0; index < sequence.count(); ++index) {
      const QKeyCombination combination = sequence[index];
      QTest::keyClick(focused, combination.key(), combination.keyboardModifiers());
    }
    QCoreApplication::processEvents();
    return {};
  }
  return "unknown step " + step;
}

bool WriteScreenshot(const QImage& grabbed, const std::filesystem::path& path) {
  const bool written = !grabbed.isNull() && grabbed.save(QString::fromStdString(path.string()), "PNG");
  std::cout << "screenshot " << path.string() << " " << grabbed.width() << "x" << grabbed.height() << " "
            << (written ? "written" : "FAILED") << std::endl;
  return written;
}

// "<stem>-<title>.png" beside `screenshot`, the title reduced to letters, digits and dashes (a
// window without one, or a second of one title, is numbered).
std::filesystem::path OtherWindowShot(const std::filesystem::path& screenshot, const QWindow& window,
                                      std::set<std::string>& taken) {
  std::string title;
  for (const QChar c : window.title()) {
    if (c.isLetterOrNumber() && c.unicode() < 128) {
      title += static_cast<char>(c.toLower().unicode());
    } else if (!title.empty() && title.back() != '-') {
      title += '-';
    }
  }
  while (!title.empty() && title.back() == '-') title.pop_back();
  if (title.empty()) title = "window";
  std::string name = title;
  for (int number = 2; !taken.insert(name).second; ++number) name = title + "-" + std::to_string(number);
  return screenshot.parent_path() / (screenshot.stem().string() + "-" + name + ".png");
}

}  // namespace

std::unique_ptr<QGuiApplication> MakePanelHostApplication() {
  static int argc = 1;
  static char name[] = "plugin-host";
  static char* argv[] = {name, nullptr};
#ifdef ORVIN_PLUGIN_HOST_WEB_ENGINE
  QtWebEngineQuick::initialize();
#endif
  return std::make_unique<QGuiApplication>(argc, argv);
}

std::optional<QSize> ParsePanelSize(const std::string& text) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos || x == 0 || x + 1 == text.size()) return std::nullopt;
  const std::string width = text.substr(0, x);
  const std::string height = text.substr(x + 1);
  const auto digits = [](const std::string& part) {
    return part.size() <= 5 && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(width) || !digits(height)) return std::nullopt;
  const QSize size(std::stoi(width), std::stoi(height));
  if (size.isEmpty()) return std::nullopt;
  return size;
}

int RunOpenCommand(const std::filesystem::path& image, const OpenOptions& options) {
  const std::vector<std::uint32_t>& instances = options.instances;
  const std::optional<std::filesystem::path>& screenshot = options.screenshot;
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
  if (options.size) panelSize = *options.size;
  const PanelHostWindow::Placement placement = options.size ? PanelHostWindow::Placement::dockedBesideHost
                                               : instances.size() == 1 ? PanelHostWindow::Placement::fillsWindow
                                                                       : PanelHostWindow::Placement::sideBySide;
  // The window goes after the instances' views (declared after the window, they go first).
  PanelHostWindow window(instances.size(), panelSize, placement);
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
  bool stepsRan = true;
  for (const std::string& step : options.steps) {
    const std::string failure = RunStep(step, window);
    std::cout << "step " << step << ": " << (failure.empty() ? "done" : "FAILED " + failure) << std::endl;
    stepsRan = stepsRan && failure.empty();
  }
  if (screenshot) {
    bool written = WriteScreenshot(window.Grab(), *screenshot);
    std::set<std::string> taken;
    for (QQuickWindow* other : window.OtherWindows()) {
      written = WriteScreenshot(other->grabWindow(), OtherWindowShot(*screenshot, *other, taken)) && written;
    }
    for (auto& [id, instance] : shown) instance.gui->ClearViewContainer();
    return written && allShown && stepsRan ? 0 : 1;
  }
  if (!display) {
    std::cout << "no display: give --screenshot <file.png> to see the panels" << std::endl;
    for (auto& [id, instance] : shown) instance.gui->ClearViewContainer();
    return allShown && stepsRan ? 0 : 1;
  }
  std::cout << "close the window to quit" << std::endl;
  QObject::connect(&window.Window(), &QWindow::visibleChanged, application.get(), [](bool visible) {
    if (!visible) QCoreApplication::quit();
  });
  QGuiApplication::exec();
  for (auto& [id, instance] : shown) instance.gui->ClearViewContainer();
  return allShown && stepsRan ? 0 : 1;
}

}  // namespace standin
