// EmbeddedFormModel: the state of a hosted form pane (Report a bug, Request a feature): the form's
// address, whether a load runs, whether the form has loaded since the pane was made or last retried,
// and the last failure, for the web view that shows the form and the card that replaces a failed
// load.
//
// The web view reports its navigations here; a load cancelled by a newer one is no failure. Pages
// never open windows of their own: a new-window request goes to the system browser, and only when
// it is an https address (anything else is logged and dropped). An address that is no valid web
// address shows the failure card from the start, and "Try again" keeps it there.
//
// GUI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace orvin2 {

class EmbeddedFormModel final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QUrl url READ url CONSTANT)
  Q_PROPERTY(bool hasValidAddress READ hasValidAddress CONSTANT)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
  Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY changed)
  Q_PROPERTY(QString failure READ failure NOTIFY changed)
  // Raised by one on every retry; the web view loads again when it changes.
  Q_PROPERTY(int reloadToken READ reloadToken NOTIFY changed)
  // The failure card's headline for this form.
  Q_PROPERTY(QString failureHeadline READ failureHeadline CONSTANT)
  // The window background the page is restyled onto ("#1e1e1e" form).
  Q_PROPERTY(QString backgroundHex READ backgroundHex CONSTANT)

 public:
  enum class Form { bugReport, featureRequest };

  static constexpr const char* kInvalidAddress = "The form address is not valid.";

  EmbeddedFormModel(Form form, const QString& address, std::function<void(const QString&)> openInBrowser,
                    QObject* parent = nullptr);

  QUrl url() const { return url_; }
  bool hasValidAddress() const { return url_.isValid(); }
  bool isLoading() const { return isLoading_; }
  bool hasLoaded() const { return hasLoaded_; }
  QString failure() const { return failure_; }
  int reloadToken() const { return reloadToken_; }
  QString failureHeadline() const;
  QString backgroundHex() const { return QStringLiteral("#1e1e1e"); }

  Q_INVOKABLE void retry();
  // What the web view reports.
  Q_INVOKABLE void navigationStarted();
  Q_INVOKABLE void navigationFinished();
  // `cancelled`: the load was replaced by a newer one, which is no failure.
  Q_INVOKABLE void navigationFailed(const QString& description, bool cancelled);
  Q_INVOKABLE void newWindowRequested(const QUrl& url);
  // No web engine here: the form opens in the browser instead.
  Q_INVOKABLE void openInBrowser();

 signals:
  void changed();

 private:
  Form form_;
  QUrl url_;
  std::function<void(const QString&)> openInBrowser_;
  bool isLoading_ = false;
  bool hasLoaded_ = false;
  QString failure_;
  int reloadToken_ = 0;
};

}  // namespace orvin2
