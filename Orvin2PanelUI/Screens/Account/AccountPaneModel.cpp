/*
 * Shows the account state held by PanelAccess and runs its sign-out as a coroutine. isSigningOut_
 * is set before the task starts and cleared at its end, so attempts can't overlap.
 */
#include "Orvin2PanelUI/Screens/Account/AccountPaneModel.h"

#include <QPointer>

#include "Orvin2PanelUI/PanelCore/PanelAccess.h"

namespace orvin2 {

AccountPaneModel::AccountPaneModel(PanelAccess& access, std::function<void()> onSignedOut, QObject* parent)
    : QObject(parent), access_(access), onSignedOut_(std::move(onSignedOut)) {
  connect(&access_, &PanelAccess::accountChanged, this, &AccountPaneModel::accountChanged);
}

AccountPaneModel::~AccountPaneModel() = default;

bool AccountPaneModel::signedIn() const { return access_.signedIn(); }

QString AccountPaneModel::email() const {
  return access_.account() ? QString::fromStdString(access_.account()->email) : QString();
}

void AccountPaneModel::logOut() {
  if (isSigningOut_) return;
  signOutFailed_ = false;
  isSigningOut_ = true;
  emit signOutStateChanged();
  runLogOut();
}

QCoro::Task<void> AccountPaneModel::runLogOut() {
  QPointer<AccountPaneModel> self(this);
  bool failed = false;
  try {
    co_await access_.signOut();
  } catch (const std::exception&) {
    failed = true;
  }
  // The model may have been destroyed during the await, so no member is touched before this check.
  if (!self) co_return;
  if (failed) {
    signOutFailed_ = true;
  } else if (onSignedOut_) {
    onSignedOut_();
    // The callback may destroy this model as well, hence a second check before the members below.
    if (!self) co_return;
  }
  isSigningOut_ = false;
  emit signOutStateChanged();
}

}  // namespace orvin2
