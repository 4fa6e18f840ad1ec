// VerifyCodeModel: the e-mail code step after a sign-up the back-end wants confirmed: six cells
// filled by typing or pasting, "Verify", "Resend code" with its three-second "Code resent!", and
// one red message line.
//
// The code keeps only numeric characters (any script's digits), at most six; the sixth sends it at
// once, and nothing sends it again while a verification runs. The code is checked through
// PanelAccess::verifySignUpCode, which signs the panel in with the account it returns (unless an
// account operation begun later has answered first), and the account request then ends (the host
// removes the step).
// A rejected code empties the cells and keeps its message until the user edits the code. "Resend
// code" is disabled while its request runs and for 3 s after it succeeded: each resend invalidates
// the code mailed before it, so a second click must not send again while the first is under way.
//
// Made by the view (PanelVerifyCodeView.qml) with the account state as `access` and the address.
// GUI thread only; the 3 s wait runs on the account state's clock.
#pragma once

#include <memory>
#include <string>

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

namespace varda::panelkit {
class PanelClockTimers;
}

namespace orvin2 {

class PanelAccess;

class VerifyCodeModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* access READ accessObject WRITE setAccess NOTIFY accessChanged)
  Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
  // What the cells show; writing it keeps only its first six numeric characters.
  Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
  Q_PROPERTY(QString error READ error NOTIFY errorChanged)
  Q_PROPERTY(bool isVerifying READ isVerifying NOTIFY stateChanged)
  Q_PROPERTY(bool isResending READ isResending NOTIFY stateChanged)
  Q_PROPERTY(bool justResent READ justResent NOTIFY stateChanged)

 public:
  static constexpr auto kResentPause = std::chrono::seconds(3);

  explicit VerifyCodeModel(QObject* parent = nullptr);
  ~VerifyCodeModel() override;

  QObject* accessObject() const;
  void setAccess(QObject* access);
  QString email() const { return QString::fromStdString(email_); }
  void setEmail(const QString& email);
  QString code() const { return QString::fromStdString(code_); }
  void setCode(const QString& typed);
  QString error() const { return QString::fromStdString(error_); }
  bool isVerifying() const { return isVerifying_; }
  bool isResending() const { return isResending_; }
  bool justResent() const { return justResent_; }

  // "Verify", and Return in the entry field.
  Q_INVOKABLE void submit();
  Q_INVOKABLE void resend();

 signals:
  void accessChanged();
  void emailChanged();
  void codeChanged();
  void errorChanged();
  void stateChanged();

 private:
  QCoro::Task<void> verify(std::string code);
  QCoro::Task<void> sendAgain();
  void setError(std::string error);

  QPointer<PanelAccess> access_;
  std::string email_;
  std::string code_;
  std::string error_;
  bool isVerifying_ = false;
  bool isResending_ = false;
  bool justResent_ = false;
  std::unique_ptr<varda::panelkit::PanelClockTimers> timers_;
};

}  // namespace orvin2
