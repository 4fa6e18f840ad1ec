/*
 * Holds one e-mail code attempt from the first keystroke to the answer. Text from the field is
 * filtered by SignInFormRules, and a full code goes through submit() into the coroutine verify();
 * resend() starts sendAgain() the same way. The public methods check and set the busy flags before
 * a coroutine starts, and the coroutine clears them once its request has ended.
 */
#include "Orvin2PanelUI/Screens/Account/VerifyCodeModel.h"

#include <exception>
#include <utility>

#include "Orvin2PanelUI/PanelCore/PanelAccess.h"
#include "Orvin2PanelUI/Screens/Account/SignInFormRules.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"

namespace orvin2 {

VerifyCodeModel::VerifyCodeModel(QObject* parent) : QObject(parent) {}

VerifyCodeModel::~VerifyCodeModel() = default;

QObject* VerifyCodeModel::accessObject() const { return access_.data(); }

void VerifyCodeModel::setAccess(QObject* access) {
  auto* typed = qobject_cast<PanelAccess*>(access);
  // An object that is not a PanelAccess casts to null, so setting one clears the access; submit()
  // and resend() then return at once.
  if (typed == access_) return;
  access_ = typed;
  // The timers run on the access's own clock, so they are rebuilt with each new access and dropped
  // without one.
  timers_ = access_ ? std::make_unique<varda::panelkit::PanelClockTimers>(access_->clock(), *this) : nullptr;
  emit accessChanged();
}

void VerifyCodeModel::setEmail(const QString& email) {
  std::string text = email.toStdString();
  if (email_ == text) return;
  email_ = std::move(text);
  emit emailChanged();
}

void VerifyCodeModel::setError(std::string error) {
  if (error_ == error) return;
  error_ = std::move(error);
  emit errorChanged();
}

void VerifyCodeModel::setCode(const QString& typed) {
  const std::string text = typed.toStdString();
  std::string digits = SignInFormRules::codeDigits(text);
  const bool changed = digits != code_;
  // With code_ "123", typing "123a" filters to "123": codeChanged makes the field drop the "a",
  // but the message stays and nothing is submitted.
  code_ = std::move(digits);
  // Also when the filtered code is what it was: the field showing `typed` must show the code.
  if (changed || code_ != text) emit codeChanged();
  if (!changed) return;
  setError({});
  if (SignInFormRules::characterCount(code_) == SignInFormRules::kCodeLength) submit();
}

void VerifyCodeModel::submit() {
  if (isVerifying_ || !access_) return;
  if (SignInFormRules::characterCount(code_) != SignInFormRules::kCodeLength) {
    setError(std::string(SignInFormRules::kEnterTheCodeText));
    return;
  }
  // Set before the coroutine starts, so a second submit() during the request stops at the guard
  // above.
  isVerifying_ = true;
  emit stateChanged();
  verify(code_);
}

QCoro::Task<void> VerifyCodeModel::verify(std::string code) {
  // The model can be destroyed while the request is awaited, so no member may be touched after the
  // co_await until this pointer has been checked.
  QPointer<VerifyCodeModel> self(this);
  QPointer<PanelAccess> access = access_;
  std::string failure;
  try {
    // A verified code signs in even when the step has gone meanwhile.
    co_await access->verifySignUpCode(email_, std::move(code));
  } catch (const std::exception& error) {
    failure = error.what();
  }
  if (!self) co_return;
  if (!failure.empty()) {
    // Emptying the cells keeps the message: it goes with the user's next edit.
    code_.clear();
    // If the field writes the empty text back, setCode() finds the code unchanged and returns
    // before it would clear the message.
    emit codeChanged();
    setError(std::move(failure));
  }
  isVerifying_ = false;
  emit stateChanged();
}

void VerifyCodeModel::resend() {
  if (justResent_ || isResending_ || !access_) return;
  isResending_ = true;
  emit stateChanged();
  sendAgain();
}

QCoro::Task<void> VerifyCodeModel::sendAgain() {
  QPointer<VerifyCodeModel> self(this);
  std::string failure;
  try {
    co_await access_->link().resendSignUpCode(email_);
  } catch (const std::exception& error) {
    failure = error.what();
  }
  if (!self) co_return;
  isResending_ = false;
  if (failure.empty()) {
    // Raised only after a successful request; a failed one leaves resend() available at once.
    justResent_ = true;
    timers_->startAfter(kResentPause, [this] {
      justResent_ = false;
      emit stateChanged();
    });
  } else {
    setError(std::move(failure));
  }
  emit stateChanged();
}

}  // namespace orvin2
