// EmbeddedFormModel: the state of a hosted form pane (Report a bug, Request a feature): the form's
// address, whether a load runs, whether the form has loaded since the pane was made or last retried,
// and the last failure, for the web view that shows the form and the card that replaces a failed
// load.
//
// The web view reports its navigations here; a load cancelled by a newer one is no failure. A failed
// load shows a sentence the user can act on, chosen from the kind of failure; the web engine's own
// text (a network error's code) goes to the log only. Pages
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
#include <string>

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

  // Where a failed load went wrong, as the web engine sorts its errors (its ErrorDomain's values).
  enum class LoadErrorDomain { none, internal, connection, certificate, http, ftp, dns };
  // What the failure card says, by kind of failure.
  static constexpr const char* kOfflineText = "You seem to be offline. Check your internet connection and try again.";
  static constexpr const char* kServerNotFoundText =
      "Couldn't find the form's server. Check your internet connection and try again.";
  static constexpr const char* kServerUnreachableText =
      "Couldn't reach the form's server. Check your internet connection and try again.";
  static constexpr const char* kTimedOutText =
      "The form took too long to load. Check your internet connection and try again.";
  static constexpr const char* kNotVerifiedText =
      "The form's server couldn't be verified, so the form wasn't opened. Try again later.";
  static constexpr const char* kServerTroubleText = "The form's server isn't answering right now. Try again later.";
  static constexpr const char* kLoadFailedText = "Something went wrong while loading the form. Try again later.";
  // The card's sentence for a load that failed in `domain` with the engine's `code` (a network
  // error's negative number, or an HTTP status).
  static QString failureText(LoadErrorDomain domain, int code);

  EmbeddedFormModel(Form form, const QString& address, std::function<void(const QString&)> openInBrowser,
                    QObject* parent = nullptr);

  QUrl url() const { return url_; }
  bool hasValidAddress() const { return url_.isValid(); }
  bool isLoading() const { return isLoading_; }
  bool hasLoaded() const { return hasLoaded_; }
  QString failure() const { return failure_; }
  int reloadToken() const { return reloadToken_; }
  QString failureHeadline() const;
  QString backgroundHex() const;

  Q_INVOKABLE void retry();
  // What the web view reports.
  Q_INVOKABLE void navigationStarted();
  Q_INVOKABLE void navigationFinished();
  // A load failed in `domain` (LoadErrorDomain's value) with `code`; `detail` is the engine's own
  // text, logged with them.
  Q_INVOKABLE void navigationFailed(int domain, int code, const QString& detail);
  // The load ran past its time limit and was stopped.
  Q_INVOKABLE void navigationTimedOut();
  Q_INVOKABLE void newWindowRequested(const QUrl& url);
  // No web engine here: the form opens in the browser instead.
  Q_INVOKABLE void openInBrowser();

 signals:
  void changed();

 private:
  Form form_;
  QUrl url_;
  void fail(QString failure, const std::string& detail);

  std::function<void(const QString&)> openInBrowser_;
  bool isLoading_ = false;
  bool hasLoaded_ = false;
  QString failure_;
  int reloadToken_ = 0;
};

}  // namespace orvin2
