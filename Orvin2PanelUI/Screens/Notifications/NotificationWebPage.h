// NotificationWebPage: the rules of the web view that shows a custom notification's page
// (NotificationPage) as a QML element: the script it injects, the navigations it lets through and
// its zoom; it tells the user's own link activations from a script's (the engine reports both
// alike) by watching the view for the user's presses, and keeps the page at its owner's zoom as
// PageZoomGuard does. NotificationPageChannel: the object the page's script talks to over the web
// channel, as window.webkit.messageHandlers.orvinNotification; it passes on the messages that count.
// PageZoomGuard: keeps any web view of the panel (a notification's page, a hosted form) at the zoom
// its owner gives it: the engine would zoom the page itself on Ctrl with the wheel and scale it on a
// touchpad's pinch or smart zoom, so those are taken from the view's window while they are over the
// view. Everything else reaches the page.
// GUI thread, as every view.
#pragma once

#include <QElapsedTimer>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace orvin2 {

class NotificationWebPage : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool engineReady READ engineReady CONSTANT)
  // The web view whose input counts as the user's.
  Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)

 public:
  explicit NotificationWebPage(QObject* parent = nullptr);

  // Whether a web view can run in this process: the host set the web engine up before its
  // application object (which shares the graphics contexts the engine draws with), on a platform
  // that draws (not "offscreen" or "minimal").
  bool engineReady() const;

  // What runs in the page at document end: the web channel's client, the message handler it
  // answers as, then the page script for a `clickable` page (or none, without the channel's client).
  Q_INVOKABLE QString userScript(bool clickable) const;
  // {"allow": bool, "handOut": bool} for a navigation to `url`. A link activation counts as the
  // user's only within a second of a press (a button on the view, a key while it has the focus).
  Q_INVOKABLE QVariantMap navigation(const QUrl& url, bool linkActivated, bool ownLoad) const;
  Q_INVOKABLE double pageZoom(double zoom) const;

  QQuickItem* view() const { return view_; }
  void setView(QQuickItem* view);

 signals:
  void viewChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watchWindow(QQuickWindow* window);
  bool userJustActed() const;

  QPointer<QQuickItem> view_;
  QPointer<QQuickWindow> window_;
  QElapsedTimer sinceInput_;
};

class PageZoomGuard : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The web view kept at its owner's zoom.
  Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)

 public:
  explicit PageZoomGuard(QObject* parent = nullptr);

  // Whether `event`, delivered to `view`'s window, would zoom or scale the page over `view`.
  static bool zoomsOver(const QQuickItem& view, const QEvent& event);

  QQuickItem* view() const { return view_; }
  void setView(QQuickItem* view);

 signals:
  void viewChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watchWindow(QQuickWindow* window);

  QPointer<QQuickItem> view_;
  QPointer<QQuickWindow> window_;
};

class NotificationPageChannel : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit NotificationPageChannel(QObject* parent = nullptr);

  // A message the page posted; anything but a height above 0 or a click is ignored.
  Q_INVOKABLE void postMessage(const QJsonValue& body);

 signals:
  void heightReported(double height);
  void clicked();
};

}  // namespace orvin2
