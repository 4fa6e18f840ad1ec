// The panel's account operations racing each other over the real link: the panel's account state
// and its own helper client, the kit's helper server with the helper's real account service behind
// the account command, and that service on the account back-end stand-in over HTTP. The helper
// performs every request as it comes; the test holds chosen replies on their way back, so that
// answers reach the panel late and out of order, and may restart the helper while one is held.
// Each interleaving checks that an answer is applied only when no operation begun after it has
// been answered, and that the panel ends where the helper is.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>

#include "Orvin2PanelDaemon/CoreConfig/AppConfig.h"
#include "Orvin2PanelDaemon/CoreConfig/BundledSecrets.h"
#include "Orvin2PanelDaemon/CoreNetworking/PanelAccountService.h"
#include "Orvin2PanelUI/PanelCore/PanelAccess.h"
#include "Orvin2PanelUI/PanelCore/PanelAccountLink.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Http/CurlHttpClient.h"
#include "StandIns/AccountBackend/AccountBackendStandIn.h"
#include "tests/Orvin2PanelDaemon/Support/DaemonTestSupport.h"
#include "tests/Orvin2PanelUI/PanelCore/DaemonLinkFixture.h"
#include "tests/Support/OneShotGate.h"

namespace orvin2::accessracetest {

using Action = PanelAccountRequest::Action;
using varda::panelkit::PanelCodec;

constexpr const char* kAda = "ada@example.com";
constexpr const char* kGrace = "grace@example.com";
constexpr const char* kLin = "lin@example.com";
constexpr const char* kPassword = "correct horse";
constexpr const char* kWrongPasswordText = "Incorrect email or password. Please try again.";

// Replies the helper has made but not yet sent, by action, first held first.
class HeldReplies {
 public:
  struct Hold {
    testsupport::OneShotGate gate;
    // The helper has made the reply, which now waits.
    std::atomic<bool> reached{false};
  };
  // The next reply to `action` waits for the returned hold's gate.
  std::shared_ptr<Hold> holdNext(Action action) {
    auto hold = std::make_shared<Hold>();
    const std::lock_guard lock(mutex_);
    holds_[action].push_back(hold);
    return hold;
  }
  // On the helper's request thread, after the service has answered: waits when that reply is held
  // (a stopping helper ends the wait, and the reply is never sent).
  void pass(Action action, std::stop_token stop) {
    std::shared_ptr<Hold> hold;
    {
      const std::lock_guard lock(mutex_);
      auto& queue = holds_[action];
      if (queue.empty()) return;
      hold = queue.front();
      queue.pop_front();
    }
    hold->reached = true;
    hold->gate.wait(stop);
  }

 private:
  std::mutex mutex_;
  std::map<Action, std::deque<std::shared_ptr<Hold>>> holds_;
};

// What an operation of the panel ended with.
struct Ending {
  bool done = false;
  std::optional<std::string> failure;
};

QCoro::Task<void> endInto(QCoro::Task<void> task, std::shared_ptr<Ending> ending) {
  try {
    co_await std::move(task);
  } catch (const PanelAccountFailure& failure) {
    ending->failure = failure.what();
  }
  ending->done = true;
}

QCoro::Task<void> dropResult(QCoro::Task<bool> task) { (void)co_await std::move(task); }

enum class Op { refresh, signInAda, signInGrace, signInGraceWrongly, signOut, signUpLin, verifyLin };

const char* nameOf(Op op) {
  switch (op) {
    case Op::refresh: return "refresh";
    case Op::signInAda: return "sign in Ada";
    case Op::signInGrace: return "sign in Grace";
    case Op::signInGraceWrongly: return "sign in Grace wrongly";
    case Op::signOut: return "sign out";
    case Op::signUpLin: return "sign up Lin";
    case Op::verifyLin: return "verify Lin's code";
  }
  return "?";
}

Action actionOf(Op op) {
  switch (op) {
    case Op::refresh: return Action::currentAccount;
    case Op::signInAda:
    case Op::signInGrace:
    case Op::signInGraceWrongly: return Action::signIn;
    case Op::signOut: return Action::signOut;
    case Op::signUpLin: return Action::signUp;
    case Op::verifyLin: return Action::verifySignUpCode;
  }
  return Action::currentAccount;
}

// One step of an interleaving. Operations are numbered in the order they start.
struct Step {
  enum class Kind {
    start,     // starts `op`, its reply sent at once
    startHeld, // starts `op`, its reply held once the helper has made it
    await,     // waits until operation `index` has ended
    release,   // sends operation `index`'s held reply
    restart,   // stops the helper (held replies are never sent) and starts a new one
  };
  Kind kind;
  Op op = Op::refresh;
  int index = -1;
};

Step start(Op op) { return {Step::Kind::start, op}; }
Step startHeld(Op op) { return {Step::Kind::startHeld, op}; }
Step await(int index) { return {Step::Kind::await, Op::refresh, index}; }
Step release(int index) { return {Step::Kind::release, Op::refresh, index}; }
Step restart() { return {Step::Kind::restart}; }

class PanelAccessRaceTest : public linktest::DaemonLinkTest {
 protected:
  PanelAccessRaceTest() {
    backend.start();
    backend.addUser(kAda, kPassword);
    backend.addUser(kGrace, kPassword);
    environment.set(std::string(AppConfig::kSupabaseUrl), backend.url());
    environment.set(std::string(AppConfig::kSupabaseAnonKey), backend.anonKey());
    startHelper();
    access = std::make_unique<PanelAccess>(PanelAccess::Dependencies{
        .link = PanelAccountLink::overOwnClient(
            [this] { return std::make_unique<PanelDaemonClient>(configuration(failingLauncher()), clock_); },
            "http://127.0.0.1:9/"),
        .defaults = defaults,
        .clock = clock_,
        .openPage = {},
    });
  }
  ~PanelAccessRaceTest() override {
    access.reset();
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
    helper.reset();
  }

  // A helper process as it starts: a new account service over the session kept on disk.
  void startHelper() {
    PanelAccountService::Options options;
    options.backendConfigured = true;
    options.sessionDirectory = sessions.path() / "PanelSession";
    service = std::make_shared<PanelAccountService>(options, config, http, platform::SteadyClock::shared());
    linktest::KitHelper::Commands commands;
    commands[Orvin2Wire::opcode(Orvin2Command::account)] =
        [service = service, held = held](const varda::panelkit::PanelDaemonRequest& request) {
          const auto decoded = PanelCodec::decode<PanelAccountRequest>(request.payload);
          const PanelAccountReply reply = service->handle(decoded, request.stop);
          held->pass(decoded.action, request.stop);
          return PanelCodec::encode(reply);
        };
    helper = std::make_unique<linktest::KitHelper>(paths_, "0.8.0", commands);
  }

  QCoro::Task<void> operation(Op op) {
    switch (op) {
      case Op::refresh: return access->refresh();
      case Op::signInAda: return access->signIn(kAda, kPassword);
      case Op::signInGrace: return access->signIn(kGrace, kPassword);
      case Op::signInGraceWrongly: return access->signIn(kGrace, "not her password");
      case Op::signOut: return access->signOut();
      case Op::signUpLin: return dropResult(access->signUp({"Lin", "Ho", kLin, kPassword, false}));
      case Op::verifyLin: return access->verifySignUpCode(kLin, backend.code(kLin).value_or("000000"));
    }
    return access->refresh();
  }

  void run(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      switch (step.kind) {
        case Step::Kind::start:
        case Step::Kind::startHeld: {
          const auto hold = step.kind == Step::Kind::startHeld ? held->holdNext(actionOf(step.op)) : nullptr;
          holds.push_back(hold);
          ops.push_back(step.op);
          auto ending = std::make_shared<Ending>();
          endings.push_back(ending);
          endInto(operation(step.op), ending);
          // The helper has made the reply (held, or answered) before the next step.
          drive([&] { return hold ? hold->reached.load() || ending->done : ending->done; });
          if (hold) {
            EXPECT_TRUE(hold->reached) << nameOf(step.op) << " never reached the helper";
          }
          break;
        }
        case Step::Kind::await:
          drive([&] { return endings.at(step.index)->done; });
          break;
        case Step::Kind::release:
          holds.at(step.index)->gate.open();
          drive([&] { return endings.at(step.index)->done; });
          break;
        case Step::Kind::restart:
          helper.reset();
          startHelper();
          break;
      }
    }
    for (const auto& ending : endings) drive([&] { return ending->done; });
  }

  std::optional<std::string> panelEmail() const {
    return access->account() ? std::optional<std::string>(access->account()->email) : std::nullopt;
  }
  void forget() {
    ops.clear();
    holds.clear();
    endings.clear();
  }
  // The account the helper holds now, asked over the panel's own link.
  std::optional<std::string> helperEmail() {
    std::optional<std::optional<PanelAccount>> current;
    [](PanelAccountLink& link, std::optional<std::optional<PanelAccount>>& into) -> QCoro::Task<void> {
      into = co_await link.currentAccount();
    }(access->link(), current);
    drive([&] { return current.has_value(); });
    return *current ? std::optional<std::string>((**current).email) : std::nullopt;
  }

  standin::AccountBackendStandIn backend;
  daemontest::ScopedEnvironment environment;
  AppConfig config{BundledSecrets()};
  platform::CurlHttpClient http;
  daemontest::ScopedTemporaryFolder sessions;
  platform::Defaults defaults = platform::Defaults::inMemory("com.example.account-races");
  std::shared_ptr<HeldReplies> held = std::make_shared<HeldReplies>();
  std::shared_ptr<PanelAccountService> service;
  std::unique_ptr<linktest::KitHelper> helper;
  std::unique_ptr<PanelAccess> access;
  // The operations started, in order: what each is, its held reply (if any), how it ended.
  std::vector<Op> ops;
  std::vector<std::shared_ptr<HeldReplies::Hold>> holds;
  std::vector<std::shared_ptr<Ending>> endings;
};

TEST_F(PanelAccessRaceTest, AnAnswerCountsOnlyWhenNoOperationBegunAfterItHasAnswered) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    // Where the panel ends (and the helper with it), by e-mail address.
    std::optional<std::string> account;
    // Operations (by number) that fail, with the sentence's start.
    std::map<int, std::string> failures;
  };
  const Case cases[] = {
      {"a late \"nobody\" from a session check after a sign-in",
       {startHeld(Op::refresh), start(Op::signInAda), release(0)},
       kAda,
       {}},
      {"a late account after a sign-out, and the next sign-in asks the helper",
       {startHeld(Op::signInAda), start(Op::signOut), release(0), start(Op::signInGraceWrongly)},
       std::nullopt,
       {{2, kWrongPasswordText}}},
      {"two sign-ins answered out of order",
       {startHeld(Op::signInAda), start(Op::signInGrace), release(0)},
       kGrace,
       {}},
      {"a sign-out while the e-mailed code is being checked",
       {start(Op::signUpLin), startHeld(Op::verifyLin), start(Op::signOut), release(1)},
       std::nullopt,
       {}},
      {"a helper restart while a sign-in is answered, then a session check",
       {startHeld(Op::signInAda), restart(), await(0), start(Op::refresh)},
       kAda,
       {{0, ""}}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    // Each interleaving from a signed-out panel and helper with an empty session.
    run({start(Op::signOut)});
    access->dismissAccountRequest();
    forget();
    run(each.steps);
    for (std::size_t index = 0; index < endings.size(); ++index) {
      const auto expected = each.failures.find(static_cast<int>(index));
      if (expected == each.failures.end()) {
        EXPECT_EQ(endings[index]->failure, std::nullopt) << "operation " << index << ": " << nameOf(ops[index]);
      } else {
        ASSERT_TRUE(endings[index]->failure) << "operation " << index << ": " << nameOf(ops[index]) << " fails";
        EXPECT_THAT(*endings[index]->failure, ::testing::StartsWith(expected->second));
      }
    }
    EXPECT_EQ(panelEmail(), each.account);
    EXPECT_EQ(defaults.data(PanelAccess::kAccountKey).has_value(), each.account.has_value()) << "the stored account";
    EXPECT_EQ(helperEmail(), each.account) << "the panel ends where the helper is";
    forget();
  }
}

}  // namespace orvin2::accessracetest
