#include "Orvin2PanelUI/PanelCore/PanelAccountLink.h"

#include <QCoreApplication>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "Orvin2PanelUI/PanelCore/PanelDaemonClient.h"

namespace orvin2 {

using Action = PanelAccountRequest::Action;

PanelAccountLink::PanelAccountLink(Send send, std::string webApplication)
    : send_(std::move(send)), webApplication_(std::move(webApplication)) {}

namespace {

// The link's own client and how many account requests it has under way: the client's own count of
// pending replies also holds its state read, which may well be answered after the account's
// replies.
struct OwnClient {
  std::unique_ptr<PanelDaemonClient> client;
  std::size_t requestsUnderWay = 0;
};

// One request over the link's own client, which it makes on first use. The connection closes once
// no account request is under way (one still waiting for the handshake counts): a helper keeps
// serving while any connection stays open, so a standing one would keep it running after the last
// panel has closed.
QCoro::Task<PanelAccountReply> exchangeOver(std::shared_ptr<OwnClient> own, PanelAccountLink::MakeClient makeClient,
                                            PanelAccountRequest request, double timeoutSeconds) {
  if (!own->client) own->client = makeClient();
  ++own->requestsUnderWay;
  PanelAccountReply reply = co_await own->client->account(std::move(request), timeoutSeconds);
  // A client let go meanwhile (releaseOwnClients()) answered as a lost connection.
  if (--own->requestsUnderWay == 0 && own->client) own->client->disconnect();
  co_return reply;
}

// The links' own clients, each until it is let go. Leaked with the process's links.
std::vector<std::weak_ptr<OwnClient>>& ownClients() {
  static auto* const clients = new std::vector<std::weak_ptr<OwnClient>>();
  return *clients;
}

}  // namespace

void PanelAccountLink::releaseOwnClients() {
  for (const auto& weak : ownClients()) {
    if (const auto own = weak.lock()) {
      // Moved out first: a request that its going answers finds no client to disconnect.
      std::unique_ptr<PanelDaemonClient> going = std::move(own->client);
      going.reset();
    }
  }
  ownClients().clear();
}

std::unique_ptr<PanelAccountLink> PanelAccountLink::overOwnClient(MakeClient makeClient, std::string webApplication) {
  // Each request holds the client, which lives at least as long as the link.
  auto own = std::make_shared<OwnClient>();
  // The process's links outlive its application; their clients go with it.
  static const bool releasedWithTheApplication = [] {
    qAddPostRoutine(releaseOwnClients);
    return true;
  }();
  (void)releasedWithTheApplication;
  ownClients().push_back(own);
  Send send = [own, makeClient = std::move(makeClient)](PanelAccountRequest request, double timeoutSeconds) {
    return exchangeOver(own, makeClient, std::move(request), timeoutSeconds);
  };
  return std::make_unique<PanelAccountLink>(std::move(send), std::move(webApplication));
}

QCoro::Task<PanelAccountReply> PanelAccountLink::exchange(PanelAccountRequest request, double timeoutSeconds) {
  PanelAccountReply reply = co_await send_(std::move(request), timeoutSeconds);
  reply.requireSuccess();
  co_return reply;
}

QCoro::Task<std::optional<PanelAccount>> PanelAccountLink::currentAccount() {
  PanelAccountRequest request{Action::currentAccount};
  const PanelAccountReply reply = co_await exchange(std::move(request));
  co_return reply.account;
}

QCoro::Task<std::optional<PanelAccount>> PanelAccountLink::signUp(SignUp form) {
  PanelAccountRequest request{Action::signUp};
  request.firstName = std::move(form.firstName);
  request.lastName = std::move(form.lastName);
  request.email = std::move(form.email);
  request.password = std::move(form.password);
  request.wantsOffers = form.wantsOffers;
  const PanelAccountReply reply = co_await exchange(std::move(request));
  if (reply.needsCode.value_or(false)) co_return std::nullopt;
  co_return reply.requiredAccount();
}

QCoro::Task<PanelAccount> PanelAccountLink::verifySignUpCode(std::string email, std::string code) {
  PanelAccountRequest request{Action::verifySignUpCode};
  request.email = std::move(email);
  request.code = std::move(code);
  const PanelAccountReply reply = co_await exchange(std::move(request));
  co_return reply.requiredAccount();
}

QCoro::Task<void> PanelAccountLink::resendSignUpCode(std::string email) {
  PanelAccountRequest request{Action::resendSignUpCode};
  request.email = std::move(email);
  co_await exchange(std::move(request));
}

QCoro::Task<PanelAccount> PanelAccountLink::signIn(std::string email, std::string password) {
  PanelAccountRequest request{Action::signIn};
  request.email = std::move(email);
  request.password = std::move(password);
  const PanelAccountReply reply = co_await exchange(std::move(request));
  co_return reply.requiredAccount();
}

std::optional<std::string> PanelAccountLink::passwordResetPage() const {
  if (webApplication_.empty()) return std::nullopt;
  std::string base = webApplication_;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + std::string(kPasswordResetPath);
}

QCoro::Task<std::optional<std::string>> PanelAccountLink::beginGoogleLogin() {
  PanelAccountRequest request{Action::beginGoogleLogin};
  const PanelAccountReply reply = co_await exchange(std::move(request));
  co_return reply.page;
}

QCoro::Task<PanelAccount> PanelAccountLink::finishGoogleLogin() {
  PanelAccountRequest request{Action::finishGoogleLogin};
  const PanelAccountReply reply = co_await exchange(std::move(request), kGoogleFinishTimeoutSeconds);
  co_return reply.requiredAccount();
}

QCoro::Task<void> PanelAccountLink::signOut() {
  PanelAccountRequest request{Action::signOut};
  co_await exchange(std::move(request));
}

QCoro::Task<std::optional<bool>> PanelAccountLink::onboardingSkip() {
  PanelAccountRequest request{Action::onboardingSkip};
  const PanelAccountReply reply = co_await exchange(std::move(request));
  co_return reply.onboardingSkip;
}

}  // namespace orvin2
