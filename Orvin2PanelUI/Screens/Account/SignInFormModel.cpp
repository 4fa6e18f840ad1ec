/*
 * Holds the form's entries and display state, asks SignInFormRules for every text and check, and
 * hands the account work to PanelAccess through two coroutines. submit() checks the entries, marks
 * the form busy and starts send(); signInWithGoogle() does the like with a flag of its own and
 * runGoogle(). Both coroutines report a failure through setError() and clear their flag last.
 * Changes that can alter a derived property also raise stateChanged, so views re-read those
 * properties together.
 */
#include "Orvin2PanelUI/Screens/Account/SignInFormModel.h"

#include <exception>
#include <utility>

#include "Orvin2PanelUI/PanelCore/PanelAccess.h"

namespace orvin2 {

namespace {

constexpr std::pair<SignInFormRules::Field, const char*> kFieldNames[] = {
    {SignInFormRules::Field::firstName, "firstName"}, {SignInFormRules::Field::lastName, "lastName"},
    {SignInFormRules::Field::email, "email"},         {SignInFormRules::Field::password, "password"},
    {SignInFormRules::Field::confirm, "confirm"},
};

// An unknown or empty name gives no value, which nextFocus() treats as no field having the focus.
std::optional<SignInFormRules::Field> fieldNamed(const QString& name) {
  for (const auto& [field, text] : kFieldNames) {
    if (name == QLatin1String(text)) return field;
  }
  return std::nullopt;
}

QString nameOf(SignInFormRules::Field field) {
  for (const auto& [candidate, text] : kFieldNames) {
    if (candidate == field) return QString::fromLatin1(text);
  }
  return {};
}

}  // namespace

SignInFormModel::SignInFormModel(QObject* parent) : QObject(parent) {
  // canSubmit, title, subtitle and offersPasswordReset each depend on several of these states, so
  // one signal stands for them all. A new input to those properties must be linked here too, or
  // views keep stale values.
  for (const auto signal : {&SignInFormModel::screenChanged, &SignInFormModel::entriesChanged,
                            &SignInFormModel::busyChanged, &SignInFormModel::accessChanged}) {
    connect(this, signal, this, &SignInFormModel::stateChanged);
  }
}

SignInFormModel::~SignInFormModel() = default;

QObject* SignInFormModel::accessObject() const { return access_.data(); }

void SignInFormModel::setAccess(QObject* access) {
  // An object of another type casts to null and so detaches the form, as null itself does.
  auto* typed = qobject_cast<PanelAccess*>(access);
  if (typed == access_) return;
  // Without this the former account object would go on raising stateChanged here.
  if (access_) disconnect(access_, nullptr, this, nullptr);
  access_ = typed;
  if (access_) {
    connect(access_, &PanelAccess::hadAccountChanged, this, &SignInFormModel::stateChanged);
    connect(access_, &PanelAccess::pendingTaskNameChanged, this, &SignInFormModel::stateChanged);
  }
  emit accessChanged();
}

QString SignInFormModel::screenName() const {
  switch (screen_) {
    case Screen::signUp:
      return QStringLiteral("signUp");
    case Screen::signIn:
      return QStringLiteral("signIn");
    case Screen::verify:
      break;
  }
  return QStringLiteral("verify");
}

// Shared by the text setters. An unchanged value returns early, so a view writing back what it has
// just read neither clears the error nor starts a signal loop.
void SignInFormModel::setEntry(std::string& entry, const QString& value, bool clearsError) {
  std::string text = value.toStdString();
  if (entry == text) return;
  entry = std::move(text);
  if (clearsError) setError({});
  emit entriesChanged();
}

void SignInFormModel::setFirstName(const QString& value) { setEntry(entries_.firstName, value, false); }
void SignInFormModel::setLastName(const QString& value) { setEntry(entries_.lastName, value, false); }
void SignInFormModel::setEmail(const QString& value) { setEntry(entries_.email, value, true); }
void SignInFormModel::setPassword(const QString& value) { setEntry(entries_.password, value, true); }
void SignInFormModel::setConfirm(const QString& value) { setEntry(entries_.confirm, value, false); }

void SignInFormModel::setWantsOffers(bool value) {
  if (wantsOffers_ == value) return;
  wantsOffers_ = value;
  emit entriesChanged();
}

void SignInFormModel::setHidesPassword(bool value) {
  if (hidesPassword_ == value) return;
  hidesPassword_ = value;
  emit entriesChanged();
}

QString SignInFormModel::trimmedEmail() const { return QString::fromStdString(SignInFormRules::trimmed(entries_.email)); }

bool SignInFormModel::canSubmit() const { return SignInFormRules::canSubmit(screen_, entries_, isBusy_); }

QString SignInFormModel::title() const {
  return QString::fromStdString(SignInFormRules::title(screen_, access_ && access_->hadAccount()));
}

QString SignInFormModel::subtitle() const {
  // Without an account object there is no pending task, and the rules fall back to the general
  // sentence.
  const std::optional<std::string> task = access_ ? access_->pendingTaskName() : std::nullopt;
  return QString::fromStdString(SignInFormRules::subtitle(screen_, task, entries_.email));
}

bool SignInFormModel::offersPasswordReset() const {
  return screen_ == Screen::signIn && access_ && access_->link().passwordResetPage().has_value();
}

void SignInFormModel::setScreen(Screen screen) {
  // Cleared before the comparison, so asking for the screen already shown still removes an old
  // error.
  setError({});
  if (screen_ == screen) return;
  screen_ = screen;
  emit screenChanged();
}

void SignInFormModel::setError(std::string error) {
  if (error_ == error) return;
  error_ = std::move(error);
  emit errorChanged();
}

void SignInFormModel::setBusy(bool value) {
  if (isBusy_ == value) return;
  isBusy_ = value;
  emit busyChanged();
}

// Acts only on sign-up, the initial screen; a form already on sign-in or the code step stays where
// it is.
void SignInFormModel::appeared() {
  if (screen_ == Screen::signUp && access_ && access_->hadAccount()) setScreen(Screen::signIn);
}

void SignInFormModel::switchScreen() {
  if (screen_ == Screen::verify) return;
  setScreen(screen_ == Screen::signIn ? Screen::signUp : Screen::signIn);
}

void SignInFormModel::backToSignUp() { setScreen(Screen::signUp); }

void SignInFormModel::submit() {
  if (isBusy_ || !access_ || screen_ == Screen::verify) return;
  std::string email = SignInFormRules::trimmed(entries_.email);
  // Checked on submission rather than while typing: canSubmit() leaves the sign-up button enabled
  // with empty fields, and this is where the user learns what is missing.
  if (const auto problem = SignInFormRules::problem(screen_, entries_)) {
    setError(*problem);
    return;
  }
  // Must come before send(): a QCoro task runs at once up to its first suspension and may even
  // finish inside the call, and its closing setBusy(false) has to be the last word.
  setBusy(true);
  setError({});
  send(screen_, std::move(email));
}

// Takes the screen by value, so the branch chosen is that of the submission. The password is read
// from the entries when the request is made, before the first suspension.
QCoro::Task<void> SignInFormModel::send(Screen screen, std::string email) {
  QPointer<SignInFormModel> self(this);
  // A local copy, so the account object can be reached without going through this model, which may
  // be gone after an await.
  QPointer<PanelAccess> access = access_;
  std::string failure;
  bool needsCode = false;
  try {
    if (screen == Screen::signIn) {
      co_await access->signIn(std::move(email), entries_.password);
    } else if (access->signedIn()) {
      // Sign-up submitted while an account is already signed in: no second account is requested,
      // the flow just continues.
      access->continueAfterSignIn();
    } else {
      PanelAccountLink::SignUp form{SignInFormRules::trimmed(entries_.firstName),
                                    SignInFormRules::trimmed(entries_.lastName), std::move(email), entries_.password,
                                    wantsOffers_};
      // signUp() yielding false means the address still needs its code; true leaves the screen as
      // it is.
      needsCode = !co_await access->signUp(std::move(form));
    }
  } catch (const std::exception& error) {
    failure = error.what();
  }
  if (!self) co_return;
  // At most one of the two applies, since a throw leaves needsCode false. The form turns idle only
  // after the new screen or error is in place.
  if (needsCode) setScreen(Screen::verify);
  if (!failure.empty()) setError(std::move(failure));
  setBusy(false);
}

void SignInFormModel::openPasswordReset() {
  if (!access_) return;
  if (const auto page = access_->link().passwordResetPage()) access_->openPage(*page);
}

void SignInFormModel::signInWithGoogle() {
  if (googleWaiting_ || !access_) return;
  setError({});
  // Set before the task starts for the same reason as in submit(); busyChanged announces this flag
  // as well as isBusy_.
  googleWaiting_ = true;
  emit busyChanged();
  runGoogle();
}

// Uses access_ unchecked: the caller has just tested it, and the task reaches this call without
// suspending.
QCoro::Task<void> SignInFormModel::runGoogle() {
  QPointer<SignInFormModel> self(this);
  std::string failure;
  try {
    co_await access_->signInWithGoogle();
  } catch (const std::exception& error) {
    failure = error.what();
  }
  if (!self) co_return;
  if (!failure.empty()) setError(std::move(failure));
  googleWaiting_ = false;
  emit busyChanged();
}

// Translates between the view's field names and the rules' fields. On sign-in, "email" forward
// gives "password", and "password" forward wraps to "email".
QString SignInFormModel::nextFocus(const QString& focused, bool backward) const {
  const auto next = SignInFormRules::nextFocus(screen_, fieldNamed(focused), backward);
  return next ? nameOf(*next) : QString();
}

}  // namespace orvin2
