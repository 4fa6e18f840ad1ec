/*
 * Keeps the signed-in account in memory and in the defaults, and changes it through coroutines
 * that wait for the helper. An operation takes a number from begin() before it waits, and
 * takeTurn() then decides whether its answer still counts. Accepted sign-ins go through
 * acceptSignIn(), which stores the account and then runs the action left by ask(). Since this
 * object can be destroyed during a wait, the coroutines hold a QPointer to it and test that before
 * they touch a member again.
 */
#include "Orvin2PanelUI/PanelCore/PanelAccess.h"

#include <exception>
#include <utility>

#include <QPointer>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/JsonCoding.h"
#include "Platform/Defaults/Defaults.h"

namespace orvin2 {

namespace {

// Reads the JSON bytes that setAccount() writes. Bytes that do not decode are logged and left in
// place.
std::optional<PanelAccount> storedAccount(const platform::Defaults& defaults) {
  const std::optional<platform::Data> data = defaults.data(PanelAccess::kAccountKey);
  if (!data) return std::nullopt;
  try {
    const std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
    return platform::decodeValue<PanelAccount>(platform::JsonCoding::read(text));
  } catch (const std::exception& error) {
    Log::network().info("[PanelAccess] The stored account does not read, starting signed out: {}", error.what());
    return std::nullopt;
  }
}

// Counts an operation that changes the account while it waits for the helper; the count is dropped
// only while its object still exists.
class ChangeInFlight {
 public:
  ChangeInFlight(PanelAccess& access, int& count) : access_(&access), count_(count) { ++count_; }
  ~ChangeInFlight() {
    // A waiting coroutine can outlive the PanelAccess that owns the counter, and then count_
    // refers to freed memory.
    if (access_) --count_;
  }
  ChangeInFlight(const ChangeInFlight&) = delete;
  ChangeInFlight& operator=(const ChangeInFlight&) = delete;

 private:
  QPointer<PanelAccess> access_;
  int& count_;
};

}  // namespace

PanelAccess::PanelAccess(Dependencies dependencies, QObject* parent)
    : QObject(parent),
      link_(std::move(dependencies.link)),
      defaults_(dependencies.defaults),
      clock_(dependencies.clock),
      openPage_(std::move(dependencies.openPage)),
      account_(storedAccount(defaults_)),
      welcomeSeen_(defaults_.boolValue(kWelcomeSeenKey)),
      hadAccount_(defaults_.boolValue(kHadAccountKey)),
      timers_(dependencies.clock, *this) {}

PanelAccess::~PanelAccess() = default;

QString PanelAccess::emailText() const { return account_ ? QString::fromStdString(account_->email) : QString(); }

QString PanelAccess::pendingTaskNameText() const {
  return pendingTaskName_ ? QString::fromStdString(*pendingTaskName_) : QString();
}

// Numbers are compared with the newest one applied, not the newest one started. If sign-in 3 and
// sign-out 4 overlap and 4 answers first, applied_ becomes 4 and the answer of 3 is dropped; if 3
// answers first, both are applied in turn.
bool PanelAccess::takeTurn(std::uint64_t ticket, std::string_view what) {
  if (ticket <= applied_) {
    Log::network().notice("[PanelAccess] Dropped the answer to {}: a later account operation has answered", what);
    return false;
  }
  applied_ = ticket;
  return true;
}

void PanelAccess::setAccount(std::optional<PanelAccount> account) {
  const bool changed = account != account_;
  account_ = std::move(account);
  bool stored = false;
  if (account_) {
    try {
      const std::string text = platform::JsonCoding::write(account_->encode());
      defaults_.set(kAccountKey, platform::Value(platform::Data(text.begin(), text.end())));
      stored = true;
    } catch (const std::exception& error) {
      Log::network().error("[PanelAccess] The account could not be stored: {}", error.what());
    }
  }
  // Reached on a sign-out and also when storing failed, so that the next launch does not bring
  // back an older account.
  if (!stored) defaults_.remove(kAccountKey);
  if (changed) emit accountChanged();
  // This flag only ever goes from false to true, so it outlasts a sign-out.
  if (account_ && !hadAccount_) {
    hadAccount_ = true;
    defaults_.set(kHadAccountKey, platform::Value(true));
    emit hadAccountChanged();
  }
}

void PanelAccess::setAskingForAccount(bool value) {
  if (isAskingForAccount_ == value) return;
  isAskingForAccount_ = value;
  emit isAskingForAccountChanged();
}

void PanelAccess::setPendingTaskName(std::optional<std::string> name) {
  if (pendingTaskName_ == name) return;
  pendingTaskName_ = std::move(name);
  emit pendingTaskNameChanged();
}

// A null failure means the helper answered. Only the exact "unavailable" sentence turns accounts
// off; any other failure, such as a lost connection, counts as available.
void PanelAccess::noteAvailability(const PanelAccountFailure* failure) {
  const bool available = failure == nullptr || std::string_view(failure->what()) != PanelAccountReply::kUnavailableText;
  if (available == accountsAvailable_) return;
  accountsAvailable_ = available;
  emit accountsAvailableChanged();
}

void PanelAccess::continueAfterSignIn() {
  setAskingForAccount(false);
  // The action is taken out before it runs, so a second call finds nothing, and an action that
  // calls ask() again keeps its new request.
  std::function<void()> waiting = std::exchange(pending_, {});
  setPendingTaskName(std::nullopt);
  Log::network().notice(waiting ? "[PanelAccess] Signed in, resuming the commit that asked"
                                : "[PanelAccess] Signed in, nothing to resume");
  if (waiting) waiting();
}

void PanelAccess::completeSignIn(PanelAccount account) {
  // Takes a number and applies it in one step: with 5 operations started, both counters become 6
  // and answers to 1 to 5 are dropped.
  applied_ = begin();
  acceptSignIn(std::move(account));
}

void PanelAccess::acceptSignIn(PanelAccount account) {
  noteAvailability(nullptr);
  // The account is set before the waiting action runs, so that action finds the user signed in.
  setAccount(std::move(account));
  continueAfterSignIn();
}

QCoro::Task<void> PanelAccess::signIn(std::string email, std::string password) {
  if (account_) {
    continueAfterSignIn();
    co_return;
  }
  const std::uint64_t ticket = begin();
  QPointer<PanelAccess> self(this);
  // Counts this sign-in until the coroutine ends, by an exception too, so that an overlapping
  // refresh() gives way to it.
  ChangeInFlight inFlight(*this, changesInFlight_);
  PanelAccountLink& link = *link_;
  PanelAccount account = co_await link.signIn(std::move(email), std::move(password));
  if (!self || !takeTurn(ticket, "a sign-in")) co_return;
  acceptSignIn(std::move(account));
}

QCoro::Task<bool> PanelAccess::signUp(PanelAccountLink::SignUp form) {
  const std::uint64_t ticket = begin();
  QPointer<PanelAccess> self(this);
  ChangeInFlight inFlight(*this, changesInFlight_);
  PanelAccountLink& link = *link_;
  std::optional<PanelAccount> account = co_await link.signUp(std::move(form));
  // Waiting for a code changes no account, so this leaves applied_ alone and earlier operations
  // may still answer.
  if (!account) co_return false;
  if (self && takeTurn(ticket, "a sign-up")) acceptSignIn(std::move(*account));
  // True reports what the helper did, even when a later operation caused the account to be dropped
  // here.
  co_return true;
}

QCoro::Task<void> PanelAccess::verifySignUpCode(std::string email, std::string code) {
  const std::uint64_t ticket = begin();
  QPointer<PanelAccess> self(this);
  ChangeInFlight inFlight(*this, changesInFlight_);
  PanelAccountLink& link = *link_;
  PanelAccount account = co_await link.verifySignUpCode(std::move(email), std::move(code));
  if (!self || !takeTurn(ticket, "a code check")) co_return;
  acceptSignIn(std::move(account));
}

QCoro::Task<void> PanelAccess::signInWithGoogle() {
  // One number covers both waits, so another sign-in that starts while the browser page is open
  // and answers first wins.
  const std::uint64_t ticket = begin();
  QPointer<PanelAccess> self(this);
  ChangeInFlight inFlight(*this, changesInFlight_);
  PanelAccountLink& link = *link_;
  const std::optional<std::string> page = co_await link.beginGoogleLogin();
  if (!self) co_return;
  if (!page) throw PanelAccountFailure(std::string(kGoogleUnavailableText));
  openPage(*page);
  PanelAccount account = co_await link.finishGoogleLogin();
  if (!self || !takeTurn(ticket, "a Google sign-in")) co_return;
  acceptSignIn(std::move(account));
}

QCoro::Task<void> PanelAccess::signOut() {
  const std::uint64_t ticket = begin();
  QPointer<PanelAccess> self(this);
  ChangeInFlight inFlight(*this, changesInFlight_);
  // A failure leaves through this line, before the account is cleared, so the user stays signed
  // in.
  co_await link_->signOut();
  if (!self || !takeTurn(ticket, "a sign-out")) co_return;
  setAccount(std::nullopt);
  ask();
}

QCoro::Task<void> PanelAccess::refresh() {
  const std::uint64_t ticket = begin();
  QPointer<PanelAccess> self(this);
  std::optional<PanelAccount> current;
  try {
    current = co_await link_->currentAccount();
  } catch (const PanelAccountFailure& failure) {
    if (!self) co_return;
    noteAvailability(&failure);
    Log::network().info("[PanelAccess] Session not checked: {}", failure.what());
    co_return;
  }
  if (!self) co_return;
  noteAvailability(nullptr);
  // A later operation, or one still waiting, knows better than this answer.
  if (ticket != started_ || changesInFlight_ > 0) {
    Log::network().notice("[PanelAccess] Dropped the answer to a session check: an account operation overlapped it");
    co_return;
  }
  if (!takeTurn(ticket, "a session check")) co_return;
  // An equal answer writes nothing. Stored bytes that did not decode therefore stay when the
  // helper has no account either.
  if (current != account_) setAccount(std::move(current));
}

QCoro::Task<void> PanelAccess::refreshOnboardingSkip() {
  QPointer<PanelAccess> self(this);
  std::optional<bool> skip;
  try {
    skip = co_await link_->onboardingSkip();
  } catch (const PanelAccountFailure& failure) {
    Log::network().info("[PanelAccess] Onboarding skip not checked: {}", failure.what());
    co_return;
  }
  // An empty answer keeps the value stored before. No number is taken, as this does not touch the
  // account.
  if (!self || !skip) co_return;
  defaults_.set(kOnboardingSkipKey, platform::Value(*skip));
}

bool PanelAccess::onboardingSkip() const {
  const std::optional<platform::Value> stored = defaults_.object(kOnboardingSkipKey);
  const bool* skip = stored ? stored->boolIf() : nullptr;
  // A missing value and one that is not a boolean both count as true.
  return skip != nullptr ? *skip : true;
}

void PanelAccess::requireAccount(std::string taskName, std::function<void()> proceed) {
  if (account_) {
    proceed();
    return;
  }
  // The task is not awaited: a QCoro task starts at once and runs on after its handle is dropped.
  // `proceed` therefore runs after this returns, or not at all if the object goes away first.
  askUnlessHeld(std::move(taskName), std::move(proceed));
}

QCoro::Task<void> PanelAccess::askUnlessHeld(std::string taskName, std::function<void()> proceed) {
  const std::uint64_t ticket = begin();
  QPointer<PanelAccess> self(this);
  std::optional<PanelAccount> held;
  bool unavailable = false;
  try {
    held = co_await link_->currentAccount();
  } catch (const PanelAccountFailure& failure) {
    if (!self) co_return;
    noteAvailability(&failure);
    // Only the helper's lack of accounts lets the work go on without one. After any other failure
    // the user is asked to sign in.
    unavailable = !accountsAvailable_;
    if (!unavailable) Log::network().info("[PanelAccess] Session not checked: {}", failure.what());
  }
  if (!self) co_return;
  if (held && takeTurn(ticket, "a session check")) {
    noteAvailability(nullptr);
    setAccount(std::move(held));
  }
  // Tests account_ rather than the answer, because a sign-in may have finished during the wait.
  if (account_ || unavailable) {
    proceed();
    co_return;
  }
  setPendingTaskName(std::move(taskName));
  ask(std::move(proceed));
}

void PanelAccess::checkSession() {
  refresh();
  refreshOnboardingSkip();
}

// Takes no number, so a sign-in still waiting for the helper is applied when it answers, but finds
// no action to run.
void PanelAccess::dismissAccountRequest() {
  setAskingForAccount(false);
  pending_ = {};
  setPendingTaskName(std::nullopt);
  Log::network().notice("[PanelAccess] Account request dismissed");
}

void PanelAccess::ask(std::function<void()> then) {
  // Kept at once, not after the delay, so a sign-in that completes in between already runs it. An
  // empty `then`, as from signOut(), clears the previous action.
  pending_ = std::move(then);
  timers_.startAfter(kAskDelay, [this] { setAskingForAccount(true); });
}

void PanelAccess::markWelcomeSeen() {
  defaults_.set(kWelcomeSeenKey, platform::Value(true));
  // The value is written on every call, but the signal is sent only on the first change.
  if (welcomeSeen_) return;
  welcomeSeen_ = true;
  emit welcomeSeenChanged();
}

}  // namespace orvin2
