/*
 * Joins a QML web view to the page rules in NotificationPage. NotificationWebPage builds the
 * injected script and answers navigation requests; its event filter on the view's window starts a
 * timer at the user's presses, and navigation reads that timer to judge a link activation.
 * PageZoomGuard follows its view's window in the same way, but only to swallow zoom input, by the
 * test both classes share. Messages travel the other way: the page's script calls the channel
 * object, which turns a valid message into a signal.
 */
#include "Orvin2PanelUI/Screens/Notifications/NotificationWebPage.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>

#include "Orvin2PanelUI/Screens/Notifications/NotificationPage.h"
#include "Orvin2Shared/CoreUtils/Log.h"

namespace orvin2 {

namespace {

// Answers as the page script's message handler, holding messages until the channel is up.
constexpr const char* kHandlerScript = R"js((function () {
  var waiting = [];
  var target = null;
  window.webkit = window.webkit || {};
  window.webkit.messageHandlers = window.webkit.messageHandlers || {};
  window.webkit.messageHandlers.orvinNotification = {
    postMessage: function (message) {
      if (target) target.postMessage(message); else waiting.push(message);
    }
  };
  if (!window.qt || !qt.webChannelTransport) return;
  new QWebChannel(qt.webChannelTransport, function (channel) {
    target = channel.objects.orvinNotification;
    waiting.forEach(function (message) { target.postMessage(message); });
    waiting = [];
  });
})();
)js";

// The web channel's own client script, which the web channel library carries.
const QString& channelClient() {
  // Read once, at the first call. A failed read is kept as well, as an empty text, so the error is
  // logged once and later calls do not try the file again.
  static const QString text = [] {
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly)) {
      Log::network().error("[Notifications] The web channel's client script is missing; pages report nothing");
      return QString();
    }
    return QString::fromUtf8(file.readAll());
  }();
  return text;
}

// How long after the user's press a link activation still counts as the user's.
constexpr qint64 kUserActivationMilliseconds = 1000;

}  // namespace

NotificationWebPage::NotificationWebPage(QObject* parent) : QObject(parent) {}

bool NotificationWebPage::engineReady() const {
  const QString platform = QGuiApplication::platformName();
  return QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts) && platform != QLatin1String("offscreen") &&
         platform != QLatin1String("minimal");
}

QString NotificationWebPage::userScript(bool clickable) const {
  const QString& client = channelClient();
  // The handler script constructs a QWebChannel, which the client defines; without it no part of
  // the script is handed out.
  if (client.isEmpty()) return {};
  // The order matters: the client defines what the handler script uses, and the handler must stand
  // before the page script, which posts a height at once.
  return client + QStringLiteral("\n") + QString::fromUtf8(kHandlerScript) +
         QString::fromStdString(NotificationPage::pageScript(clickable));
}

QVariantMap NotificationWebPage::navigation(const QUrl& url, bool linkActivated, bool ownLoad) const {
  const std::string address = url.isEmpty() ? std::string() : url.toString(QUrl::FullyEncoded).toStdString();
  // The engine's word on a link is not enough. If the last press was 1500 ms ago, the rules are
  // told false, so the link is not treated as the user's and is not handed out.
  const NotificationPage::NavigationDecision decision =
      NotificationPage::decideNavigation(address, linkActivated && userJustActed(), ownLoad);
  return {{"allow", decision.allow}, {"handOut", decision.handOut}};
}

double NotificationWebPage::pageZoom(double zoom) const { return NotificationPage::pageZoom(zoom); }

void NotificationWebPage::setView(QQuickItem* view) {
  if (view_ == view) return;
  // Otherwise the old view's window changes would still move the event filter.
  if (view_) disconnect(view_, nullptr, this, nullptr);
  view_ = view;
  // windowChanged tells only of later changes, so the window the view is already in is taken up
  // here.
  watchWindow(view_ ? view_->window() : nullptr);
  if (view_) connect(view_, &QQuickItem::windowChanged, this, &NotificationWebPage::watchWindow);
  emit viewChanged();
}

void NotificationWebPage::watchWindow(QQuickWindow* window) {
  // The filter sits on one window at a time. window_ is a QPointer and reads null once its window
  // is destroyed, so a dead window is not touched.
  if (window_ == window) return;
  if (window_) window_->removeEventFilter(this);
  window_ = window;
  if (window_) window_->installEventFilter(this);
}

namespace {

// The position comes in the window's scene coordinates, while contains expects the item's own,
// hence the mapping. A hidden view counts as not hit.
bool isOverWebView(const QQuickItem& view, QPointF scenePosition) {
  return view.isVisible() && view.contains(view.mapFromScene(scenePosition));
}

}  // namespace

// Swallows zoom input only. Presses are noted and then passed on with false, so the page still
// receives them.
bool NotificationWebPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_ || view_ == nullptr) return false;
  if (PageZoomGuard::zoomsOver(*view_, *event)) return true;
  if (event->type() == QEvent::MouseButtonPress) {
    if (isOverWebView(*view_, static_cast<QMouseEvent*>(event)->scenePosition())) sinceInput_.start();
  } else if (event->type() == QEvent::KeyPress) {
    // The focus may lie on an item inside the web view, so the parents are climbed until the view
    // turns up. A key pressed while the focus is elsewhere in the window leaves the timer alone.
    for (QQuickItem* focused = window_->activeFocusItem(); focused != nullptr; focused = focused->parentItem()) {
      if (focused == view_) {
        sinceInput_.start();
        break;
      }
    }
  }
  return false;
}

bool NotificationWebPage::userJustActed() const {
  // The timer is invalid until the first press, so before that no activation counts. At 1000 ms a
  // press still counts, at 1001 it does not.
  return sinceInput_.isValid() && sinceInput_.elapsed() <= kUserActivationMilliseconds;
}

PageZoomGuard::PageZoomGuard(QObject* parent) : QObject(parent) {}

// Static and without side effects, so both filters can ask it. The event's type is checked before
// each cast, because the cast itself checks nothing.
bool PageZoomGuard::zoomsOver(const QQuickItem& view, const QEvent& event) {
  if (event.type() == QEvent::Wheel) {
    const auto& turn = static_cast<const QWheelEvent&>(event);
    return turn.modifiers().testFlag(Qt::ControlModifier) && isOverWebView(view, turn.scenePosition());
  }
  if (event.type() == QEvent::NativeGesture) {
    const auto& gesture = static_cast<const QNativeGestureEvent&>(event);
    // Other native gestures, such as a rotation, pass through to the page.
    const bool zooms = gesture.gestureType() == Qt::ZoomNativeGesture ||
                       gesture.gestureType() == Qt::SmartZoomNativeGesture;
    return zooms && isOverWebView(view, gesture.scenePosition());
  }
  return false;
}

void PageZoomGuard::setView(QQuickItem* view) {
  if (view_ == view) return;
  if (view_) disconnect(view_, nullptr, this, nullptr);
  view_ = view;
  watchWindow(view_ ? view_->window() : nullptr);
  if (view_) connect(view_, &QQuickItem::windowChanged, this, &PageZoomGuard::watchWindow);
  emit viewChanged();
}

void PageZoomGuard::watchWindow(QQuickWindow* window) {
  if (window_ == window) return;
  if (window_) window_->removeEventFilter(this);
  window_ = window;
  if (window_) window_->installEventFilter(this);
}

bool PageZoomGuard::eventFilter(QObject* watched, QEvent* event) {
  // The null test comes before the dereference: the view can be destroyed while its window, and so
  // this filter, lives on.
  return watched == window_ && view_ != nullptr && zoomsOver(*view_, *event);
}

NotificationPageChannel::NotificationPageChannel(QObject* parent) : QObject(parent) {}

void NotificationPageChannel::postMessage(const QJsonValue& body) {
  if (!body.isObject()) return;
  // Back to text, so that readPageMessage alone decides which messages count.
  const QByteArray json = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
  // The view borrows json's bytes, so json has to stay alive for the whole call.
  const std::optional<NotificationPage::PageMessage> message =
      NotificationPage::readPageMessage(std::string_view(json.constData(), static_cast<std::size_t>(json.size())));
  if (!message) return;
  if (message->kind == NotificationPage::PageMessage::Kind::height) {
    emit heightReported(message->value);
  } else {
    emit clicked();
  }
}

}  // namespace orvin2
