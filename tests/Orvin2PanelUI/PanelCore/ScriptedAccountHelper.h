// A helper for the panel's account link whose every reply the test gives, when it likes: each
// request waits until the test answers it, so answers can come late and in any order.
#pragma once

#include <memory>
#include <vector>

#include <QCoro/QCoroTask>

#include "Orvin2PanelUI/PanelCore/PanelAccountLink.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClientPromise.h"

namespace orvin2::accounttest {

class ScriptedAccountHelper {
 public:
  struct Call {
    PanelAccountRequest request;
    double timeoutSeconds = 0;
    varda::panelkit::PanelClientPromise<PanelAccountReply> reply;
  };

  PanelAccountLink::Send send() {
    return [this](PanelAccountRequest request, double timeoutSeconds) {
      auto call = std::make_shared<Call>(Call{std::move(request), timeoutSeconds, {}});
      calls_.push_back(call);
      return await(call);
    };
  }

  std::size_t count() const { return calls_.size(); }
  Call& call(std::size_t index) { return *calls_.at(index); }
  // Answers request `index` (0 the first).
  void answer(std::size_t index, PanelAccountReply reply) { call(index).reply.resolve(std::move(reply)); }
  // Fails every request still waiting, as a helper gone away would: a test that ends with one
  // unanswered calls this while its models live, so that no suspended request outlives the test.
  void failUnanswered() {
    for (const auto& each : calls_) {
      if (!each->reply.isSettled()) each->reply.resolve(PanelAccountReply::failed("the test ended"));
    }
  }

 private:
  static QCoro::Task<PanelAccountReply> await(std::shared_ptr<Call> call) { co_return co_await call->reply.wait(); }

  std::vector<std::shared_ptr<Call>> calls_;
};

}  // namespace orvin2::accounttest
