// PanelAccountLink: the account operations the panel asks its helper for. The panel never talks to
// the account back-end itself: the helper holds the account session, and every operation here is one
// account request to it, answered by one reply.
//
// Used by PanelAccess (the process's account state) and by the sign-up and code screens. Each
// operation either yields its result or throws PanelAccountFailure, whose what() is the sentence to
// show the user unchanged: the helper's own failure, or the client's when the helper cannot be
// reached, is too old or does not answer in time. A reply's failure wins over everything else it
// holds; an operation that must yield an account and gets none fails with "Something went wrong.
// Please try again.".
//
// Requests go through `Send`: in the panel, a helper client of the link's own (made on the first
// request and kept, so account requests never wait behind the job queue's connection; its
// connection closes whenever no account request is in flight, so it never keeps a helper running
// that its last panel has told to stop; let go when the application goes, see releaseOwnClients()),
// in tests a scripted helper. Every request waits at most 30 s, finishing a Google sign-in 320 s (the helper
// gives the browser 300 s). Nothing is cancelled once sent.
//
// GUI thread: create, call and destroy it there; the coroutines resume there. Passwords and codes
// travel only inside the request, which is logged through its description() alone.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QCoro/QCoroTask>

#include "Orvin2Shared/PanelWire/PanelAccount.h"
#include "Orvin2Shared/PanelWire/PanelAccountReply.h"
#include "Orvin2Shared/PanelWire/PanelAccountRequest.h"

namespace orvin2 {

class PanelDaemonClient;

class PanelAccountLink {
 public:
  // Sends one request and waits at most `timeoutSeconds` for its reply; never throws: every
  // failure to get an answer is a reply holding only `failure`.
  using Send = std::function<QCoro::Task<PanelAccountReply>(PanelAccountRequest request, double timeoutSeconds)>;
  // Makes the link's own helper client on its first request.
  using MakeClient = std::function<std::unique_ptr<PanelDaemonClient>()>;

  static constexpr double kRequestTimeoutSeconds = 30;
  static constexpr double kGoogleFinishTimeoutSeconds = 320;
  // The web application's page where a user resets a forgotten password.
  static constexpr std::string_view kPasswordResetPath = "/reset-password";

  // What a sign-up form hands over.
  struct SignUp {
    std::string firstName;
    std::string lastName;
    std::string email;
    std::string password;
    bool wantsOffers = false;
  };

  // `webApplication`: the web application's base address, for the password reset page.
  PanelAccountLink(Send send, std::string webApplication);

  // Lets go of every link's own client, as if its connection were lost: a helper start it has in
  // flight goes to the library's lingering workers, joined before the library goes, and a request
  // waiting on it ends with it. The process's links live as long as the library (they are never
  // destroyed), so this runs when the application object goes.
  static void releaseOwnClients();
  // A link over a helper client of its own, made with `makeClient` on the first request.
  static std::unique_ptr<PanelAccountLink> overOwnClient(MakeClient makeClient, std::string webApplication);

  PanelAccountLink(const PanelAccountLink&) = delete;
  PanelAccountLink& operator=(const PanelAccountLink&) = delete;

  // The account the helper holds; none when nobody is signed in there.
  QCoro::Task<std::optional<PanelAccount>> currentAccount();
  // None when the helper has e-mailed a code to confirm (even when the reply also holds an
  // account), else the new account.
  QCoro::Task<std::optional<PanelAccount>> signUp(SignUp form);
  QCoro::Task<PanelAccount> verifySignUpCode(std::string email, std::string code);
  QCoro::Task<void> resendSignUpCode(std::string email);
  QCoro::Task<PanelAccount> signIn(std::string email, std::string password);
  // The web application's base address followed by "/reset-password"; asks nobody. None when the
  // base address is empty.
  std::optional<std::string> passwordResetPage() const;
  // The page the user's browser must open to sign in with Google; none when the helper gives none.
  QCoro::Task<std::optional<std::string>> beginGoogleLogin();
  // Waits until the helper has received the browser's sign-in.
  QCoro::Task<PanelAccount> finishGoogleLogin();
  QCoro::Task<void> signOut();
  // Whether this user may skip onboarding; none when the helper does not say.
  QCoro::Task<std::optional<bool>> onboardingSkip();

 private:
  QCoro::Task<PanelAccountReply> exchange(PanelAccountRequest request,
                                          double timeoutSeconds = kRequestTimeoutSeconds);

  Send send_;
  const std::string webApplication_;
};

}  // namespace orvin2
