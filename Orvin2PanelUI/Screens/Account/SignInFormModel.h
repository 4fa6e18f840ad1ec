// SignInFormModel: the account form's state and actions: sign-up (names, address, password twice,
// the offers choice), sign-in (address and password), and the switch to the e-mail code step after
// a sign-up the back-end wants confirmed; its header, its one red error line, the busy primary
// button, "Forgot password" and the Google button with its waiting note.
//
// It keeps only what the user typed and its own display state; every account operation goes
// through the process's PanelAccess (sign-in, Google) or its link (sign-up), and the form never
// closes itself: its host removes it once the account request ends. One request runs at a time
// (a second submission while one runs does nothing); the kind of request is fixed by the screen
// when it starts. A failure shows the helper's or the link's sentence unchanged and keeps every
// typed value. The error line clears on a screen change, on typing in the address or password, and
// when a submission passes the checks.
//
// Made by the view (PanelSignInView.qml) with the account state as `access`. GUI thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include "Orvin2PanelUI/Screens/Account/SignInFormRules.h"

namespace orvin2 {

class PanelAccess;

class SignInFormModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* access READ accessObject WRITE setAccess NOTIFY accessChanged)
  // "signUp", "signIn" or "verify".
  Q_PROPERTY(QString screen READ screenName NOTIFY screenChanged)
  Q_PROPERTY(QString firstName READ firstName WRITE setFirstName NOTIFY entriesChanged)
  Q_PROPERTY(QString lastName READ lastName WRITE setLastName NOTIFY entriesChanged)
  Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY entriesChanged)
  Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY entriesChanged)
  Q_PROPERTY(QString confirm READ confirm WRITE setConfirm NOTIFY entriesChanged)
  Q_PROPERTY(bool wantsOffers READ wantsOffers WRITE setWantsOffers NOTIFY entriesChanged)
  Q_PROPERTY(bool hidesPassword READ hidesPassword WRITE setHidesPassword NOTIFY entriesChanged)
  // The address the code step names and verifies, trimmed.
  Q_PROPERTY(QString trimmedEmail READ trimmedEmail NOTIFY entriesChanged)
  Q_PROPERTY(QString error READ error NOTIFY errorChanged)
  Q_PROPERTY(bool isBusy READ isBusy NOTIFY busyChanged)
  Q_PROPERTY(bool googleWaiting READ googleWaiting NOTIFY busyChanged)
  Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY stateChanged)
  Q_PROPERTY(QString title READ title NOTIFY stateChanged)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY stateChanged)
  // "Forgot password" shows: the sign-in screen, and the link has a reset page.
  Q_PROPERTY(bool offersPasswordReset READ offersPasswordReset NOTIFY stateChanged)

 public:
  using Screen = SignInFormRules::Screen;
  using Field = SignInFormRules::Field;

  explicit SignInFormModel(QObject* parent = nullptr);
  ~SignInFormModel() override;

  QObject* accessObject() const;
  void setAccess(QObject* access);

  Screen screen() const { return screen_; }
  QString screenName() const;
  QString firstName() const { return QString::fromStdString(entries_.firstName); }
  QString lastName() const { return QString::fromStdString(entries_.lastName); }
  QString email() const { return QString::fromStdString(entries_.email); }
  QString password() const { return QString::fromStdString(entries_.password); }
  QString confirm() const { return QString::fromStdString(entries_.confirm); }
  void setFirstName(const QString& value);
  void setLastName(const QString& value);
  void setEmail(const QString& value);
  void setPassword(const QString& value);
  void setConfirm(const QString& value);
  bool wantsOffers() const { return wantsOffers_; }
  void setWantsOffers(bool value);
  bool hidesPassword() const { return hidesPassword_; }
  void setHidesPassword(bool value);
  QString trimmedEmail() const;
  QString error() const { return QString::fromStdString(error_); }
  bool isBusy() const { return isBusy_; }
  bool googleWaiting() const { return googleWaiting_; }
  bool canSubmit() const;
  QString title() const;
  QString subtitle() const;
  bool offersPasswordReset() const;

  // The view has appeared: someone has signed in here before, so the form opens on sign-in.
  Q_INVOKABLE void appeared();
  // The primary button, and Return in a password field.
  Q_INVOKABLE void submit();
  // "Sign In" / "Sign Up" under the form.
  Q_INVOKABLE void switchScreen();
  // The code step's "Back to Sign Up".
  Q_INVOKABLE void backToSignUp();
  Q_INVOKABLE void openPasswordReset();
  // The Google button.
  Q_INVOKABLE void signInWithGoogle();
  // Where Tab (Shift-Tab) moves the focus from the field named `focused` ("email", ...; empty for
  // none); empty on the code step.
  Q_INVOKABLE QString nextFocus(const QString& focused, bool backward) const;

 signals:
  void accessChanged();
  void screenChanged();
  void entriesChanged();
  void errorChanged();
  void busyChanged();
  void stateChanged();

 private:
  QCoro::Task<void> send(Screen screen, std::string email);
  QCoro::Task<void> runGoogle();
  void setScreen(Screen screen);
  void setError(std::string error);
  void setBusy(bool value);
  void setEntry(std::string& entry, const QString& value, bool clearsError);

  QPointer<PanelAccess> access_;
  Screen screen_ = Screen::signUp;
  SignInFormRules::Entries entries_;
  bool wantsOffers_ = false;
  bool hidesPassword_ = true;
  std::string error_;
  bool isBusy_ = false;
  bool googleWaiting_ = false;
};

}  // namespace orvin2
