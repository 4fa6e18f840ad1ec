#include "StandIns/PluginHost/PanelOpenCommand.h"

#include <sys/resource.h>

#include <QAbstractEventDispatcher>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QKeySequence>
#include <QMimeData>
#include <QPointer>
#include <QRect>
#include <QUrl>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVariant>
#ifdef ORVIN_PLUGIN_HOST_WEB_ENGINE
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <iostream>
#include <map>
#include <memory>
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

// A web view's children are the engine's own private items, nothing a step names; their types are
// hidden in the engine's library, which a sanitized build's type checks take for corrupt objects.
// Walks of the item tree stop at a web view.
bool IsWebView(const QQuickItem& item) { return item.inherits("QQuickWebEngineView"); }

// The first visible item of `item`'s tree that `matches`, depth first.
QQuickItem* FindVisibleItem(QQuickItem* item, const std::function<bool(const QQuickItem&)>& matches) {
  if (item == nullptr || !item->isVisible()) return nullptr;
  if (matches(*item)) return item;
  if (IsWebView(*item)) return nullptr;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = FindVisibleItem(child, matches)) return found;
  }
  return nullptr;
}

// The host's window, then every other open window, in the order Qt lists them.
std::vector<QQuickWindow*> OpenWindows(PanelHostWindow& host) {
  std::vector<QQuickWindow*> windows = host.OtherWindows();
  windows.insert(windows.begin(), &host.Window());
  return windows;
}

struct FoundItem {
  QQuickWindow* window = nullptr;
  QQuickItem* item = nullptr;
};

// The first visible item that `matches` in any open window.
FoundItem FindInWindows(PanelHostWindow& host, const std::function<bool(const QQuickItem&)>& matches) {
  for (QQuickWindow* window : OpenWindows(host)) {
    if (QQuickItem* item = FindVisibleItem(window->contentItem(), matches)) return {window, item};
  }
  return {};
}

std::function<bool(const QQuickItem&)> Named(const QString& name, const std::optional<QString>& text = std::nullopt) {
  return [name, text](const QQuickItem& item) {
    return item.objectName() == name && (!text || item.property("text").toString() == *text);
  };
}

// The first visible item named `name` (showing `text`, when given) in any open window, or else the
// first open pop-up of that name: a menu or a dialog is no item itself, but the item it shows in
// (its QObject child) is. "<outer> > <inner>" names the first visible item named <inner> inside the
// one named <outer> ("printRow:Mix > playButton").
FoundItem FindNamed(PanelHostWindow& host, const QString& name, const std::optional<QString>& text = std::nullopt) {
  if (const qsizetype inside = name.indexOf(QStringLiteral(" > ")); inside > 0) {
    const FoundItem outer = FindNamed(host, name.left(inside));
    if (outer.item == nullptr) return {};
    QQuickItem* inner = FindVisibleItem(outer.item, Named(name.mid(inside + 3), text));
    return inner != nullptr ? FoundItem{outer.window, inner} : FoundItem{};
  }
  if (FoundItem found = FindInWindows(host, Named(name, text)); found.item != nullptr) return found;
  if (text) return {};
  return FindInWindows(host, [&](const QQuickItem& item) {
    return item.inherits("QQuickPopupItem") && item.parent() != nullptr && item.parent()->objectName() == name;
  });
}

// Whether `item` lies in an open pop-up (a menu, a popover, a picker's list): its pop-up item is one
// of its ancestors.
bool InPopup(const QQuickItem& item) {
  for (const QQuickItem* above = &item; above != nullptr; above = above->parentItem()) {
    if (above->inherits("QQuickPopupItem")) return true;
  }
  return false;
}

// Scrolls every list or flickable `item` sits in so that it shows whole (as far as it fits).
void ScrollIntoView(QQuickItem& item) {
  for (QQuickItem* above = item.parentItem(); above != nullptr; above = above->parentItem()) {
    if (!above->inherits("QQuickFlickable")) continue;
    const QRectF shown = item.mapRectToItem(above, item.boundingRect());
    const qreal y = above->property("contentY").toReal();
    if (shown.top() < 0) {
      above->setProperty("contentY", y + shown.top());
    } else if (shown.bottom() > above->height()) {
      above->setProperty("contentY", y + std::min(shown.top(), shown.bottom() - above->height()));
    }
  }
  QCoreApplication::processEvents();
}

// Moves each list or flickable of the open pop-ups on by most of a page; answers whether one moved.
bool PagePopupListsOn(PanelHostWindow& host) {
  bool moved = false;
  const std::function<void(QQuickItem*)> page = [&](QQuickItem* item) {
    if (item == nullptr || !item->isVisible()) return;
    if (item->inherits("QQuickFlickable") && InPopup(*item)) {
      const qreal y = item->property("contentY").toReal();
      const qreal end = item->property("contentHeight").toReal() - item->height();
      if (y < end) {
        item->setProperty("contentY", std::min(end, y + item->height() * 0.8));
        moved = true;
      }
    }
    if (IsWebView(*item)) return;
    for (QQuickItem* child : item->childItems()) page(child);
  };
  for (QQuickWindow* window : OpenWindows(host)) page(window->contentItem());
  if (moved) QTest::qWait(50);
  return moved;
}

// The middle of `item` in its window's coordinates.
QPoint MiddleOf(const QQuickItem& item) {
  return item.mapToScene(QPointF(item.width() / 2, item.height() / 2)).toPoint();
}

// The middle of what of `item` its clipping ancestors (a list, a scrolled pane) show; its own middle
// when they show none of it. A veil's spotlight cuts round that part.
QPointF MiddleOfShownPart(const QQuickItem& item) {
  QRectF shown = item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
  for (const QQuickItem* above = item.parentItem(); above != nullptr; above = above->parentItem()) {
    if (!above->clip()) continue;
    shown = shown.intersected(above->mapRectToScene(QRectF(0, 0, above->width(), above->height())));
    if (shown.isEmpty()) return MiddleOf(item);
  }
  return shown.center();
}

// How long a wait-for step waits at most: a helper's start and the route reads of an export screen
// on a busy two-core machine included (the routes alone have taken over 30 s there), and a whole
// import under the sanitizers with three other such tests on the same two cores. A wait that
// succeeds ends as soon as its state comes; only one that fails waits this long.
constexpr int kWaitForLimitMilliseconds = 180000;

bool IsMilliseconds(const std::string& argument) {
  return !argument.empty() && argument.size() <= 6 &&
         std::all_of(argument.begin(), argument.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string WaitStep(const std::string& argument, PanelHostWindow&) {
  if (!IsMilliseconds(argument)) return "a wait takes milliseconds";
  QTest::qWait(std::stoi(argument));
  return {};
}

// The host's own event loop for that long, as a host runs it (a wait polls in a loop of its own,
// which costs processor time an idle host does not), the processor time the whole process spent
// meanwhile and the frames its open windows drew.
std::string IdleStep(const std::string& argument, PanelHostWindow& host) {
  if (!IsMilliseconds(argument)) return "an idle takes milliseconds";
  const auto cpuMilliseconds = [] {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto millis = [](const timeval& time) { return time.tv_sec * 1000.0 + time.tv_usec / 1000.0; };
    return millis(usage.ru_utime) + millis(usage.ru_stime);
  };
  int frames = 0;
  std::vector<QMetaObject::Connection> counting;
  for (QQuickWindow* window : OpenWindows(host)) {
    counting.push_back(QObject::connect(window, &QQuickWindow::frameSwapped, [&frames] { ++frames; }));
  }
  const double before = cpuMilliseconds();
  QEventLoop loop;
  QTimer::singleShot(std::stoi(argument), &loop, &QEventLoop::quit);
  loop.exec();
  const double cpu = cpuMilliseconds() - before;
  for (const QMetaObject::Connection& connection : counting) QObject::disconnect(connection);
  std::cout << "idle " << argument << " ms: cpu " << cpu << " ms, " << frames << " frames" << std::endl;
  return {};
}

std::string WaitForStep(const std::string& argument, PanelHostWindow& host) {
  const QString name = QString::fromStdString(argument);
  const bool shown =
      QTest::qWaitFor([&] { return FindNamed(host, name).item != nullptr; }, kWaitForLimitMilliseconds);
  return shown ? std::string() : "no visible item named " + argument + " came";
}

// "<objectName>.<property>": until the first visible item of that name has that property `wanted`
// (true: a control that becomes ready, as the tour's Continue once the presenter's clip has ended;
// false: one that a veil disabled, or a count a swallowed click left at nothing).
std::string WaitForPropertyStep(const std::string& argument, PanelHostWindow& host, bool wanted) {
  const std::string kind = wanted ? "true" : "false";
  const std::size_t dot = argument.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == argument.size()) {
    return "a wait-for-" + kind + " takes <objectName>.<property>";
  }
  const QString name = QString::fromStdString(argument.substr(0, dot));
  const QByteArray property = QByteArray::fromStdString(argument.substr(dot + 1));
  const bool turned = QTest::qWaitFor(
      [&] {
        const FoundItem found = FindNamed(host, name);
        return found.item != nullptr && found.item->property(property.constData()).toBool() == wanted;
      },
      kWaitForLimitMilliseconds);
  return turned ? std::string()
                : "the item named " + argument.substr(0, dot) + " never had " + property.toStdString() + " " + kind;
}

// "<objectName>.<property>": until items of that name show and none of them has that property true
// (every clip's waveform painted, not only the first one's).
std::string WaitForNonePropertyStep(const std::string& argument, PanelHostWindow& host) {
  const std::size_t dot = argument.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == argument.size()) {
    return "a wait-for-none takes <objectName>.<property>";
  }
  const QString name = QString::fromStdString(argument.substr(0, dot));
  const QByteArray property = QByteArray::fromStdString(argument.substr(dot + 1));
  const bool settled = QTest::qWaitFor(
      [&] {
        if (FindNamed(host, name).item == nullptr) return false;
        return FindInWindows(host, [&](const QQuickItem& item) {
                 return item.objectName() == name && item.property(property.constData()).toBool();
               }).item == nullptr;
      },
      kWaitForLimitMilliseconds);
  return settled ? std::string()
                 : "an item named " + argument.substr(0, dot) + " kept " + property.toStdString() + " true";
}

// "<objectName>": until the first visible item of that name has stood still in its window: at
// the same place, size and opacity over three frames drawn one after another, or over a second in
// which its window drew nothing (nothing there moves). Counted in frames, not time, so a glide a
// busy machine draws slowly is waited out whole; a change that has yet to draw its first frame
// (a screen just switched) asks for a frame, which then shows the item moving.
std::string WaitForStillStep(const std::string& argument, PanelHostWindow& host) {
  constexpr int kStillFrames = 3;
  constexpr auto kQuiet = std::chrono::seconds(1);
  const QString name = QString::fromStdString(argument);
  struct Look {
    QRectF frame;
    qreal opacity = -1;
    bool operator==(const Look&) const = default;
  };
  const auto lookOf = [](const QQuickItem& item) {
    return Look{item.mapRectToScene(QRectF(0, 0, item.width(), item.height())), item.opacity()};
  };
  QPointer<QQuickItem> item;
  std::optional<Look> last;
  int stillFrames = 0;
  auto lastChange = std::chrono::steady_clock::now();
  QMetaObject::Connection counting;
  const bool still = QTest::qWaitFor(
      [&] {
        const FoundItem now = FindNamed(host, name);
        if (now.item == nullptr) return false;
        if (now.item != item) {
          QObject::disconnect(counting);
          item = now.item;
          last.reset();
          counting = QObject::connect(now.window, &QQuickWindow::frameSwapped, now.window, [&] {
            if (item == nullptr) return;
            const Look look = lookOf(*item);
            stillFrames = last && look == *last ? stillFrames + 1 : 0;
            if (!last || !(look == *last)) lastChange = std::chrono::steady_clock::now();
            last = look;
          });
        }
        if (!last) {
          last = lookOf(*item);
          lastChange = std::chrono::steady_clock::now();
          now.window->requestUpdate();
          return false;
        }
        if (!(lookOf(*item) == *last)) return false;
        return stillFrames >= kStillFrames || std::chrono::steady_clock::now() - lastChange >= kQuiet;
      },
      kWaitForLimitMilliseconds);
  QObject::disconnect(counting);
  return still ? std::string() : "the item named " + argument + " never stood still";
}

// A test's word to go on: it checks what the workstation shows between two steps, which the next
// step would change, and creates the file once it has looked.
std::string WaitForFileStep(const std::string& argument, PanelHostWindow&) {
  if (argument.empty()) return "a wait-for-file takes a path";
  const std::filesystem::path path(argument);
  std::error_code error;
  const bool there = QTest::qWaitFor([&] { return std::filesystem::exists(path, error); }, kWaitForLimitMilliseconds);
  return there ? std::string() : "no file " + argument + " came";
}

// Checks at once, without waiting: a case that waited for the screen first sees what it lacks.
std::string AbsentStep(const std::string& argument, PanelHostWindow& host) {
  return FindNamed(host, QString::fromStdString(argument)).item == nullptr ? std::string()
                                                                           : "a visible item named " + argument + " shows";
}

std::string WaitForTextStep(const std::string& argument, PanelHostWindow& host) {
  const std::size_t equals = argument.find('=');
  if (equals == std::string::npos || equals == 0) return "a wait-for-text takes <objectName>=<text>";
  const QString name = QString::fromStdString(argument.substr(0, equals));
  const QString text = QString::fromStdString(argument.substr(equals + 1));
  const bool shown = QTest::qWaitFor([&] { return FindNamed(host, name, text).item != nullptr; },
                                     kWaitForLimitMilliseconds);
  return shown ? std::string() : "no visible item named " + argument.substr(0, equals) + " showed " + text.toStdString();
}

// "<cover>=<item>": the first visible items of those names, and the middle of the part of `item`
// that shows (MiddleOfShownPart) in `cover`'s coordinates; answers why they cannot be compared.
struct CoverAndPoint {
  QQuickItem* cover = nullptr;
  QPointF point;
  std::string coverName;
  std::string itemName;
  std::string failure;
};
CoverAndPoint FindCoverAndPoint(const std::string& argument, PanelHostWindow& host) {
  const std::size_t equals = argument.find('=');
  if (equals == std::string::npos || equals == 0 || equals + 1 == argument.size()) {
    return {.failure = "the step takes <cover>=<objectName>"};
  }
  const std::string coverName = argument.substr(0, equals);
  const std::string itemName = argument.substr(equals + 1);
  const FoundItem cover = FindNamed(host, QString::fromStdString(coverName));
  if (cover.item == nullptr) return {.failure = "no visible item named " + coverName};
  const FoundItem item = FindNamed(host, QString::fromStdString(itemName));
  if (item.item == nullptr) return {.failure = "no visible item named " + itemName};
  if (item.window != cover.window) return {.failure = coverName + " and " + itemName + " lie in different windows"};
  return {.cover = cover.item,
          .point = cover.item->mapFromScene(MiddleOfShownPart(*item.item)),
          .coverName = coverName,
          .itemName = itemName};
}

// Whether `cover` lies over `point` (its own coordinates) without taking it: inside its bounds, but
// outside its shape (its contains() is what decides where a press lands).
bool OpenAt(const QQuickItem& cover, const QPointF& point) {
  return QRectF(0, 0, cover.width(), cover.height()).contains(point) && !cover.contains(point);
}

// "<cover>=<item>": waits until the item named `cover` lies over the middle of `item` with a hole
// there (a veil with a spotlight cut around a control).
std::string WaitForHoleStep(const std::string& argument, PanelHostWindow& host) {
  std::string last;
  const bool open = QTest::qWaitFor(
      [&] {
        const CoverAndPoint found = FindCoverAndPoint(argument, host);
        if (!found.failure.empty()) {
          last = found.failure;
          return false;
        }
        last = found.coverName + " has no hole over " + found.itemName;
        return OpenAt(*found.cover, found.point);
      },
      kWaitForLimitMilliseconds);
  return open ? std::string() : last;
}

// "<cover>=<item>": checks at once that the item named `cover` takes the middle of `item`.
std::string CoveredStep(const std::string& argument, PanelHostWindow& host) {
  const CoverAndPoint found = FindCoverAndPoint(argument, host);
  if (!found.failure.empty()) return found.failure;
  if (found.cover->contains(found.point)) return {};
  return found.coverName + " leaves the middle of " + found.itemName + " open";
}

// A click of `button` (twice for a double click) in the middle of the first visible item named
// `argument`.
// A click lands where a person could put the pointer: the item's middle inside its window. One that
// is still coming in from an edge (a screen sliding in) is waited for until its middle has come in.
std::string ClickStep(const std::string& argument, PanelHostWindow& host, Qt::MouseButton button, bool twice) {
  constexpr int kComingInMilliseconds = 5000;
  const QString name = QString::fromStdString(argument);
  FoundItem found = FindNamed(host, name);
  if (found.item == nullptr) return "no visible item named " + argument;
  const auto inItsWindow = [](const FoundItem& item) {
    return QRect(QPoint(0, 0), item.window->size()).contains(MiddleOf(*item.item));
  };
  if (!inItsWindow(found) && !QTest::qWaitFor(
                                 [&] {
                                   found = FindNamed(host, name);
                                   return found.item != nullptr && inItsWindow(found);
                                 },
                                 kComingInMilliseconds)) {
    return found.item == nullptr ? "no visible item named " + argument
                                 : "the middle of the item named " + argument + " lies outside its window";
  }
  if (twice) {
    QTest::mouseDClick(found.window, button, Qt::NoModifier, MiddleOf(*found.item));
  } else {
    QTest::mouseClick(found.window, button, Qt::NoModifier, MiddleOf(*found.item));
  }
  QCoreApplication::processEvents();
  return {};
}

// "<objectName>=<path>[|<path>...]": the files dragged in from outside the panel (as a file manager
// offers them, "text/uri-list") enter the item's middle, move there and are dropped.
std::string DropStep(const std::string& argument, PanelHostWindow& host) {
  const std::size_t equals = argument.find('=');
  if (equals == std::string::npos || equals == 0 || equals + 1 == argument.size()) {
    return "a drop takes <objectName>=<path>[|<path>...]";
  }
  const std::string name = argument.substr(0, equals);
  QList<QUrl> urls;
  for (const QString& path : QString::fromStdString(argument.substr(equals + 1)).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
    urls.push_back(QUrl::fromLocalFile(path));
  }
  const FoundItem found = FindNamed(host, QString::fromStdString(name));
  if (found.item == nullptr) return "no visible item named " + name;
  QMimeData data;
  data.setUrls(urls);
  const QPointF point = MiddleOf(*found.item);
  const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
  QDragEnterEvent enter(point.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(found.window, &enter);
  QDragMoveEvent move(point.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(found.window, &move);
  if (!enter.isAccepted() && !move.isAccepted()) {
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(found.window, &leave);
    return name + " takes no drop of files";
  }
  QDropEvent dropped(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(found.window, &dropped);
  QCoreApplication::processEvents();
  return dropped.isAccepted() ? std::string() : name + " refused the drop";
}

// Clicks the first visible item of an open pop-up that shows exactly `argument`, brought into view
// first; a list too long to have made it yet is paged through.
std::string PickStep(const std::string& argument, PanelHostWindow& host) {
  const QString text = QString::fromStdString(argument);
  const auto shows = [&](const QQuickItem& item) { return item.property("text").toString() == text && InPopup(item); };
  FoundItem found = FindInWindows(host, shows);
  while (found.item == nullptr && PagePopupListsOn(host)) found = FindInWindows(host, shows);
  if (found.item == nullptr) return "no open pop-up shows " + argument;
  ScrollIntoView(*found.item);
  QTest::mouseClick(found.window, Qt::LeftButton, Qt::NoModifier, MiddleOf(*found.item));
  QCoreApplication::processEvents();
  return {};
}

// The window keys go to: the focused one while it is on screen, else the panel's. The offscreen
// platform leaves a window that hid the focused one, where a window manager would move the focus
// on; keys typed then would reach no window the user sees.
QWindow* KeyWindow(PanelHostWindow& host) {
  QWindow* focused = QGuiApplication::focusWindow();
  return focused != nullptr && focused->isVisible() ? focused : &host.Window();
}

std::string KeyStep(const std::string& argument, PanelHostWindow& host) {
  const QKeySequence sequence = QKeySequence::fromString(QString::fromStdString(argument), QKeySequence::PortableText);
  if (sequence.isEmpty()) return "no key sequence " + argument;
  QWindow* focused = KeyWindow(host);
  for (int index = 0; index < sequence.count(); ++index) {
    const QKeyCombination combination = sequence[index];
    QTest::keyClick(focused, combination.key(), combination.keyboardModifiers());
  }
  QCoreApplication::processEvents();
  return {};
}

// Printable ASCII text typed into the focused window (the panel's by default), one key press per
// character.
std::string TypeText(const std::string& text, PanelHostWindow& host) {
  if (text.empty()) return "no text to type";
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
    return "only printable ASCII text can be typed: " + text;
  }
  QWindow* focused = KeyWindow(host);
  for (const char c : text) QTest::keyClick(focused, c);
  QCoreApplication::processEvents();
  return {};
}

std::string TypeStep(const std::string& argument, PanelHostWindow& host) { return TypeText(argument, host); }

// "<path>": the file's first line, read as the step runs (what another program wrote meanwhile,
// such as a code it was sent).
std::string TypeFileStep(const std::string& argument, PanelHostWindow& host) {
  std::ifstream file(argument);
  std::string line;
  if (!file || !std::getline(file, line)) return "nothing to read in " + argument;
  return TypeText(line, host);
}

// "<objectName>": the flickable or list of that name, or the one the named item lies in, scrolled
// to the end of its content.
std::string ScrollToEndStep(const std::string& argument, PanelHostWindow& host) {
  const FoundItem found = FindNamed(host, QString::fromStdString(argument));
  if (found.item == nullptr) return "no visible item named " + argument;
  QQuickItem* flickable = found.item;
  while (flickable != nullptr && !flickable->inherits("QQuickFlickable")) flickable = flickable->parentItem();
  if (flickable == nullptr) return argument + " lies in no list or flickable";
  const qreal end = flickable->property("contentHeight").toReal() - flickable->height();
  flickable->setProperty("contentY", std::max<qreal>(0, end));
  QCoreApplication::processEvents();
  return {};
}

struct StepRunner {
  OpenStep kind;
  std::function<std::string(const std::string&, PanelHostWindow&)> run;
};

bool WriteScreenshot(const QImage& grabbed, const std::filesystem::path& path);
std::filesystem::path OtherWindowShot(const std::filesystem::path& screenshot, const QWindow& window,
                                      std::set<std::string>& taken);

// Writes the host's window and every other open window as --screenshot does, and goes on.
std::string ShotStep(const std::string& argument, PanelHostWindow& host) {
  if (argument.empty()) return "shot needs a file name";
  const std::filesystem::path path(argument);
  bool written = WriteScreenshot(host.Grab(), path);
  std::set<std::string> taken;
  for (QQuickWindow* other : host.OtherWindows()) {
    written = WriteScreenshot(other->grabWindow(), OtherWindowShot(path, *other, taken)) && written;
  }
  return written ? std::string() : "the screenshot " + argument + " could not be written";
}

// The film the host is writing: every kFilmFrameMs its window and every other open window, at half
// their size, as "<ms since the film began>.jpg" (six digits) and "<ms>-<title>.jpg" in its folder,
// so that a person (or scripts/presenter-clip) sees what the steps did at the pace they did it.
constexpr int kFilmFrameMs = 100;

// Whether a step is handing the panel an event of the user's (a click, a key, a drop) now: a frame
// waits for the next tick, as a window drawn in the middle of an event it is delivering (a handler
// that turns the event loop) is not a window a person sees, and not one safe to draw.
bool& Delivering() {
  static bool delivering = false;
  return delivering;
}

class Film {
 public:
  explicit Film(PanelHostWindow& host) : host_(host) {
    timer_.setInterval(kFilmFrameMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Frame(); });
  }

  // Films into `folder` from now on; an empty folder stops, after a last frame of the film before
  // (which a film going on elsewhere leaves to its own first frame).
  std::string Switch(const std::filesystem::path& folder) {
    if (timer_.isActive() && folder.empty()) Frame();
    timer_.stop();
    if (folder.empty()) return {};
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return "the film's folder " + folder.string() + " could not be made";
    folder_ = folder;
    clock_.start();
    failed_ = false;
    Frame();
    timer_.start();
    return {};
  }

 private:
  void Frame() {
    if (Delivering()) return;
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%06lld", static_cast<long long>(clock_.elapsed()));
    const std::filesystem::path path = folder_ / (std::string(stamp) + ".jpg");
    bool written = Write(host_.Grab(), path);
    std::set<std::string> taken;
    for (QQuickWindow* other : host_.OtherWindows()) {
      written = Write(other->grabWindow(), OtherWindowShot(path, *other, taken).replace_extension(".jpg")) && written;
    }
    if (!written && !failed_) std::cout << "film frame " << path.string() << " FAILED" << std::endl;
    failed_ = failed_ || !written;
  }

  static bool Write(const QImage& grabbed, const std::filesystem::path& path) {
    if (grabbed.isNull()) return false;
    const QImage half = grabbed.scaledToWidth(std::max(1, grabbed.width() / 2), Qt::SmoothTransformation);
    return half.save(QString::fromStdString(path.string()), "JPG", 90);
  }

  PanelHostWindow& host_;
  QTimer timer_;
  QElapsedTimer clock_;
  std::filesystem::path folder_;
  bool failed_ = false;
};

// One film per host window, from its first film step until its steps are done.
std::map<PanelHostWindow*, std::unique_ptr<Film>>& Films() {
  static std::map<PanelHostWindow*, std::unique_ptr<Film>> films;
  return films;
}

std::string FilmStep(const std::string& argument, PanelHostWindow& host) {
  std::unique_ptr<Film>& film = Films()[&host];
  if (!film) film = std::make_unique<Film>(host);
  return film->Switch(argument);
}

// The last frame of the host's film, before its views go.
void EndFilm(PanelHostWindow& host) {
  const auto film = Films().find(&host);
  if (film == Films().end()) return;
  film->second->Switch({});
  Films().erase(film);
}

const std::vector<StepRunner>& StepRunners() {
  static const std::vector<StepRunner> runners{
      {{"click", "<objectName>",
        "clicks the middle of the first visible item of that name in any open window (or of the open pop-up, a "
        "menu or dialog, of that name; \"<outer> > <inner>\": the item named <inner> inside <outer>), once that "
        "middle lies inside its window (waits 5 seconds for one sliding in)"},
       [](const std::string& a, PanelHostWindow& h) { return ClickStep(a, h, Qt::LeftButton, false); }},
      {{"double-click", "<objectName>", "double-clicks it"},
       [](const std::string& a, PanelHostWindow& h) { return ClickStep(a, h, Qt::LeftButton, true); }},
      {{"right-click", "<objectName>", "clicks it with the right button (a context menu)"},
       [](const std::string& a, PanelHostWindow& h) { return ClickStep(a, h, Qt::RightButton, false); }},
      {{"drop", "<objectName>=<path>[|<path>...]",
        "drops those files on it, dragged in from outside the panel as a file manager offers them"},
       DropStep},
      {{"pick", "<text>",
        "clicks the first visible item showing exactly that text in an open pop-up (a menu, a popover, a "
        "picker's list), scrolled into view, paging through a long list"},
       PickStep},
      {{"scroll-to-end", "<objectName>",
        "scrolls the list or flickable of that name (or the one that item lies in) to the end of its content"},
       ScrollToEndStep},
      {{"key", "<keys>",
        "types a key sequence (\"Escape\", \"Ctrl+,\") into the focused window (the panel's when no window on "
        "screen has the focus)"},
       KeyStep},
      {{"type", "<text>", "types the text into the focused window, one key press per character"}, TypeStep},
      {{"type-file", "<path>", "types the first line of that file, read as the step runs, into the focused window"},
       TypeFileStep},
      {{"wait", "<ms>", "lets the event loop run that long"}, WaitStep},
      {{"idle", "<ms>",
        "runs the host's own event loop alone that long and prints \"idle <ms> ms: cpu <ms> ms, <n> frames\", the "
        "processor time the process spent meanwhile and the frames its open windows drew"},
       IdleStep},
      {{"wait-for", "<objectName>",
        "lets it run until an item (or a pop-up) of that name shows in any open window (fails after 3 minutes)"},
       WaitForStep},
      {{"wait-for-text", "<objectName>=<text>", "lets it run until such an item shows exactly that text"},
       WaitForTextStep},
      {{"wait-for-true", "<objectName>.<property>",
        "lets it run until the first item of that name that shows has that property true (fails after 3 minutes)"},
       [](const std::string& a, PanelHostWindow& h) { return WaitForPropertyStep(a, h, true); }},
      {{"wait-for-false", "<objectName>.<property>",
        "lets it run until the first item of that name that shows has that property false, or zero (a disabled "
        "control, a count of clicks none reached; fails after 3 minutes)"},
       [](const std::string& a, PanelHostWindow& h) { return WaitForPropertyStep(a, h, false); }},
      {{"wait-for-none", "<objectName>.<property>",
        "lets it run until items of that name show and none of them has that property true (every clip's "
        "waveform painted; fails after 3 minutes)"},
       WaitForNonePropertyStep},
      {{"wait-for-still", "<objectName>",
        "lets it run until the first item of that name that shows stands still: the same place, size and opacity "
        "over three frames its window draws, or a second in which it draws none (fails after 3 minutes)"},
       WaitForStillStep},
      {{"wait-for-file", "<path>",
        "lets it run until a file of that path exists (fails after 3 minutes): the word to go on of a test that "
        "looks at the workstation between two steps"},
       WaitForFileStep},
      {{"absent", "<objectName>", "fails when an item (or a pop-up) of that name shows in any open window now"},
       AbsentStep},
      {{"wait-for-hole", "<cover>=<objectName>",
        "lets it run until the item named <cover> lies over the middle of that item (of the part of it its list "
        "shows) with a hole there, leaving it a press (a veil's spotlight around a control)"},
       WaitForHoleStep},
      {{"covered", "<cover>=<objectName>",
        "fails unless the item named <cover> takes a press on the middle of that item (of the part of it its list "
        "shows) now"},
       CoveredStep},
      {{"close", "",
        "lets go of every panel's view while the host runs on, as a workstation closing its plug-in windows does "
        "(the steps after it see no panel)"},
       [](const std::string&, PanelHostWindow& h) {
         if (!h.CloseViews()) return std::string("no panel to close");
         QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         return std::string();
       }},
      {{"shot", "<file.png>",
        "writes the host's window there and every other open window beside it as \"<stem>-<title>.png\", and goes on"},
       ShotStep},
      {{"film", "<folder>",
        "from now on writes the host's window every 100 ms into that folder as \"<ms>.jpg\" and every other open "
        "window beside it as \"<ms>-<title>.jpg\", at half their size, the milliseconds counted from this step "
        "(six digits); a later film goes on in its own folder, and an empty folder stops filming"},
       FilmStep},
  };
  return runners;
}

// Runs one step; answers why it failed, or nothing.
std::string RunStep(const std::string& step, PanelHostWindow& host) {
  const std::size_t colon = step.find(':');
  const std::string kind = step.substr(0, colon);
  const std::string argument = colon == std::string::npos ? std::string() : step.substr(colon + 1);
  // The steps that only wait, look or write leave the film running through them.
  static const std::set<std::string> kWatching{"wait",          "idle",           "wait-for",       "wait-for-text",
                                               "wait-for-true", "wait-for-false", "wait-for-still", "wait-for-none",
                                               "wait-for-file", "absent",         "wait-for-hole",  "covered",
                                               "shot",          "film"};
  for (const StepRunner& runner : StepRunners()) {
    if (runner.kind.name != kind) continue;
    Delivering() = !kWatching.contains(kind);
    std::string failure = runner.run(argument, host);
    Delivering() = false;
    return failure;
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

// How long a closing host turns its loop at most for what its plug-ins' last work left in it, and
// how long a turn must find nothing to do before it stops.
constexpr int kLetGoLimitMs = 1000;
constexpr int kLetGoQuietMs = 100;

// A host's event loop keeps turning after a plug-in let go of its view, so what the panel handed
// to the loop for deletion (its windows, their scenes and QML engines) goes before the host does,
// and so do the coroutines its last requests resume on the loop (an answer arriving from the
// helper, or a request ended by the view's going, resumes its caller through the loop, which may
// hand the loop more): it turns until nothing has come for a while, within a bound.
void LetGoOfTheViews(std::map<std::uint32_t, PluginInstance>& shown) {
  for (auto& [id, instance] : shown) instance.gui->ClearViewContainer();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  QElapsedTimer turning;
  turning.start();
  QElapsedTimer quiet;
  quiet.start();
  while (dispatcher != nullptr && turning.elapsed() < kLetGoLimitMs && quiet.elapsed() < kLetGoQuietMs) {
    const bool worked = dispatcher->processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (worked) {
      quiet.restart();
    } else {
      QThread::msleep(2);
    }
  }
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

std::vector<OpenStep> OpenSteps() {
  std::vector<OpenStep> steps;
  for (const StepRunner& runner : StepRunners()) steps.push_back(runner.kind);
  return steps;
}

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
  PanelHostWindow window(instances.size(), panelSize, placement, options.titleStrip);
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
  window.SetViewCloser([&shown] {
    for (auto& [id, instance] : shown) instance.gui->ClearViewContainer();
  });
  window.Show();
  bool stepsRan = true;
  for (const std::string& step : options.steps) {
    const std::string failure = RunStep(step, window);
    std::cout << "step " << step << ": " << (failure.empty() ? "done" : "FAILED " + failure) << std::endl;
    stepsRan = stepsRan && failure.empty();
  }
  EndFilm(window);
  if (screenshot) {
    bool written = WriteScreenshot(window.Grab(), *screenshot);
    std::set<std::string> taken;
    for (QQuickWindow* other : window.OtherWindows()) {
      written = WriteScreenshot(other->grabWindow(), OtherWindowShot(*screenshot, *other, taken)) && written;
    }
    LetGoOfTheViews(shown);
    return written && allShown && stepsRan ? 0 : 1;
  }
  if (!display) {
    std::cout << "no display: give --screenshot <file.png> to see the panels" << std::endl;
    LetGoOfTheViews(shown);
    return allShown && stepsRan ? 0 : 1;
  }
  std::cout << "close the window to quit" << std::endl;
  QObject::connect(&window.Window(), &QWindow::visibleChanged, application.get(), [](bool visible) {
    if (!visible) QCoreApplication::quit();
  });
  QGuiApplication::exec();
  LetGoOfTheViews(shown);
  return allShown && stepsRan ? 0 : 1;
}

}  // namespace standin
