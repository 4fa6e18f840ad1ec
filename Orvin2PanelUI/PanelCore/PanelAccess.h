// PanelAccess: the panel's one holder of the user's account, shared by every panel of the process
// (the process's services make it once). It knows who is signed in, keeps that in the product's
// defaults across sessions, and publishes it to the account screens, the workspace's sign-in gate
// and the root view. Every operation that changes it goes to the helper through PanelAccountLink;
// no password, code or token is kept here, in memory or on disk.
//
// The sign-in request: a caller that needs a signed-in user names what waits
// (setPendingTaskName), then ask() with the action to run once the user is in; the request comes up
// 350 ms later (isAskingForAccount), and a successful sign-in closes it and runs the action exactly
// once. A dismissal, or another ask(), drops the waiting action without running it.
//
// Operations overlap (the root view's refresh() while the user signs in, a sign-out while a
// sign-in or a code check is still answered), so each takes a number when it starts, and its answer
// is applied only when no later-started operation has applied one: a late sign-in, sign-up or code
// answer after a sign-out is dropped (it would sign in a user who has just signed out, or let the
// next sign-in "succeed" without asking the helper), and refresh() applies its answer only when no
// other operation started after it or is still running (a late "nobody" would otherwise sign out a
// user who had just signed in). The sign-up and code screens therefore go through signUp() and
// verifySignUpCode() here, not through the link.
//
// Failures of the link (PanelAccountFailure, whose what() is the sentence to show) reach the
// callers of signIn(), signInWithGoogle() and signOut() unchanged and change nothing. refresh()
// never fails: it logs and keeps the stored account. A stored account that does not decode counts
// as none and stays untouched until the next change.
//
// GUI thread only; the coroutines re-check this object after every wait. The 350 ms wait runs on
// the injected clock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include "Orvin2PanelUI/PanelCore/PanelAccountLink.h"
#include "Orvin2Shared/PanelWire/PanelAccount.h"
#include "Platform/Concurrency/Sleeper.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"

namespace platform {
class Defaults;
}

namespace orvin2 {

class PanelAccess final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool welcomeSeen READ welcomeSeen NOTIFY welcomeSeenChanged)
  Q_PROPERTY(bool signedIn READ signedIn NOTIFY accountChanged)
  Q_PROPERTY(QString email READ emailText NOTIFY accountChanged)
  Q_PROPERTY(bool hadAccount READ hadAccount NOTIFY hadAccountChanged)
  Q_PROPERTY(bool isAskingForAccount READ isAskingForAccount NOTIFY isAskingForAccountChanged)
  Q_PROPERTY(QString pendingTaskName READ pendingTaskNameText NOTIFY pendingTaskNameChanged)
  Q_PROPERTY(bool accountsAvailable READ accountsAvailable NOTIFY accountsAvailableChanged)

 public:
  static constexpr std::string_view kAccountKey = "panel.access.account";
  static constexpr std::string_view kHadAccountKey = "panel.access.hadAccount";
  static constexpr std::string_view kWelcomeSeenKey = "panel.access.welcomeSeen";
  static constexpr std::string_view kOnboardingSkipKey = "panel.access.onboardingSkip";
  static constexpr platform::Clock::Duration kAskDelay = std::chrono::milliseconds(350);
  static constexpr std::string_view kGoogleUnavailableText = "Google sign-in is not available yet.";

  // Opens an address in the user's browser (the Google sign-in page, the password reset page); it
  // decides which addresses it opens at all.
  using OpenPage = std::function<void(const std::string& address)>;

  struct Dependencies {
    std::unique_ptr<PanelAccountLink> link;
    // Where the account, hadAccount and welcomeSeen keys live; must outlive this object.
    platform::Defaults& defaults;
    // The request's 350 ms wait; must outlive this object.
    platform::Sleeper& clock;
    OpenPage openPage;
  };

  // Reads the three keys; contacts nobody.
  explicit PanelAccess(Dependencies dependencies, QObject* parent = nullptr);
  ~PanelAccess() override;

  const std::optional<PanelAccount>& account() const { return account_; }
  bool signedIn() const { return account_.has_value(); }
  bool welcomeSeen() const { return welcomeSeen_; }
  bool hadAccount() const { return hadAccount_; }
  bool isAskingForAccount() const { return isAskingForAccount_; }
  const std::optional<std::string>& pendingTaskName() const { return pendingTaskName_; }
  // False once the helper has said its build has no accounts ("Accounts are not available in this
  // build of the extension."); true again once it answers otherwise.
  bool accountsAvailable() const { return accountsAvailable_; }
  PanelAccountLink& link() { return *link_; }
  // The clock of the account screens' waits.
  platform::Sleeper& clock() const { return clock_; }
  // Opens a page of the account (the password reset page) in the user's browser.
  void openPage(const std::string& address) const {
    if (openPage_) openPage_(address);
  }

  // E-mail sign-in. With an account already set the helper is not asked: the request closes and
  // the waiting action runs.
  QCoro::Task<void> signIn(std::string email, std::string password);
  // Google sign-in: the helper's page opens in the browser, then the helper's answer is awaited.
  // No page: PanelAccountFailure(kGoogleUnavailableText), and no browser opens.
  QCoro::Task<void> signInWithGoogle();
  // A sign-up at the helper. True when it signed the user in at once (the account is stored and
  // the request continues), false when the helper has e-mailed a code to confirm first.
  QCoro::Task<bool> signUp(PanelAccountLink::SignUp form);
  // The e-mailed code's check: signs the user in with the account the helper returns.
  QCoro::Task<void> verifySignUpCode(std::string email, std::string code);
  // Stores an account just had from elsewhere and continues, as the latest account operation.
  void completeSignIn(PanelAccount account);
  // Signs out at the helper, forgets the account and raises the request again with nothing waiting.
  QCoro::Task<void> signOut();
  // Reconciles the stored account with the helper's; never fails.
  QCoro::Task<void> refresh();
  // Asks the helper whether this user may skip onboarding and keeps the answer under
  // kOnboardingSkipKey (true until the helper says otherwise); never fails.
  QCoro::Task<void> refreshOnboardingSkip();
  bool onboardingSkip() const;

  // For work that needs a signed-in user (the workspace's commit): runs `proceed` at once when an
  // account is stored, or when the helper holds one (which is then stored), or when the helper's
  // build has no accounts at all; otherwise names `taskName` as what waits and asks for the
  // account, with `proceed` to run once the user is in.
  void requireAccount(std::string taskName, std::function<void()> proceed);
  // The root view's check as it appears: refresh() and refreshOnboardingSkip(), neither awaited.
  Q_INVOKABLE void checkSession();

  // Closes the request without signing in; the waiting action is dropped.
  Q_INVOKABLE void dismissAccountRequest();
  // Keeps `then` (dropping any action waiting before) and raises the request 350 ms from now.
  void ask(std::function<void()> then = {});
  void setPendingTaskName(std::optional<std::string> name);
  Q_INVOKABLE void markWelcomeSeen();
  // Closes the request and runs the waiting action, once.
  void continueAfterSignIn();
  // Escape in a covered workspace: every workspace account gate then puts its leave question (one
  // that covers nothing ignores it).
  void requestAccountGateLeave() { emit accountGateLeaveRequested(); }

 signals:
  void welcomeSeenChanged();
  void accountChanged();
  void hadAccountChanged();
  void isAskingForAccountChanged();
  void pendingTaskNameChanged();
  void accountsAvailableChanged();
  void accountGateLeaveRequested();

 private:
  QString emailText() const;
  QString pendingTaskNameText() const;

  // Numbers an operation as it starts.
  std::uint64_t begin() { return ++started_; }
  // True when the answer of operation `ticket` may be applied, which it then is.
  bool takeTurn(std::uint64_t ticket, std::string_view what);
  void setAccount(std::optional<PanelAccount> account);
  // Stores a sign-in's account and continues.
  void acceptSignIn(PanelAccount account);
  void setAskingForAccount(bool value);
  void noteAvailability(const PanelAccountFailure* failure);
  QCoro::Task<void> askUnlessHeld(std::string taskName, std::function<void()> proceed);

  std::unique_ptr<PanelAccountLink> link_;
  platform::Defaults& defaults_;
  platform::Sleeper& clock_;
  OpenPage openPage_;

  std::optional<PanelAccount> account_;
  bool welcomeSeen_ = false;
  bool hadAccount_ = false;
  bool isAskingForAccount_ = false;
  bool accountsAvailable_ = true;
  std::optional<std::string> pendingTaskName_;
  std::function<void()> pending_;

  std::uint64_t started_ = 0;
  std::uint64_t applied_ = 0;
  // Operations other than refresh() still waiting for the helper.
  int changesInFlight_ = 0;

  // Last, so its worker stops before the fields its callbacks touch go away.
  varda::panelkit::PanelClockTimers timers_;
};

}  // namespace orvin2
