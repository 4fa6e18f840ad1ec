// AccountPaneModel: the Account pane of the settings window: who is signed in, and "Log Out".
//
// It keeps no account of its own: it shows what the process's PanelAccess publishes (whoever
// changed it) and logs out through it. While a log-out runs the button is disabled, so a second
// click does nothing; a failed log-out shows one fixed sentence, whatever the helper said, until the
// next attempt starts. After a successful log-out `onSignedOut` runs once (the settings window
// closes) and the account state brings the sign-in screen back itself.
//
// GUI thread only. Made by the settings window as a pane service the first time the Account
// section shows; the account state outlives it.
#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

namespace orvin2 {

class PanelAccess;

class AccountPaneModel final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool signedIn READ signedIn NOTIFY accountChanged)
  // The signed-in address, as the helper returned it; empty while signed out.
  Q_PROPERTY(QString email READ email NOTIFY accountChanged)
  Q_PROPERTY(bool isSigningOut READ isSigningOut NOTIFY signOutStateChanged)
  Q_PROPERTY(bool signOutFailed READ signOutFailed NOTIFY signOutStateChanged)

 public:
  static constexpr std::string_view kSignOutFailedText = "Couldn't log out. Check your connection and try again.";

  AccountPaneModel(PanelAccess& access, std::function<void()> onSignedOut, QObject* parent = nullptr);
  ~AccountPaneModel() override;

  bool signedIn() const;
  QString email() const;
  bool isSigningOut() const { return isSigningOut_; }
  bool signOutFailed() const { return signOutFailed_; }

  // The "Log Out" button; nothing while a log-out runs.
  Q_INVOKABLE void logOut();

 signals:
  void accountChanged();
  void signOutStateChanged();

 private:
  QCoro::Task<void> runLogOut();

  PanelAccess& access_;
  std::function<void()> onSignedOut_;
  bool isSigningOut_ = false;
  bool signOutFailed_ = false;
};

}  // namespace orvin2
