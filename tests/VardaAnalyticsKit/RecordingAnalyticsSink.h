// RecordingAnalyticsSink: an AnalyticsSink that keeps every call, for tests of the code that
// reports through the Analytics facade.
#pragma once

#include "VardaAnalyticsKit/AnalyticsSink.h"

#include <mutex>
#include <string>
#include <vector>

namespace varda::analytics {

class RecordingAnalyticsSink final : public AnalyticsSink {
 public:
  struct Call {
    std::string operation;  // "capture", "screen", "identify", "reset" or "register"
    std::string name;       // event, screen or user id; empty for reset and register
    platform::Dictionary properties;

    friend bool operator==(const Call&, const Call&) = default;
  };

  void capture(const std::string& event, const platform::Dictionary& properties) noexcept override {
    add({"capture", event, properties});
  }
  void screen(const std::string& name, const platform::Dictionary& properties) noexcept override {
    add({"screen", name, properties});
  }
  void identify(const std::string& userID, const platform::Dictionary& userProperties) noexcept override {
    add({"identify", userID, userProperties});
  }
  void reset() noexcept override { add({"reset", "", {}}); }
  void registerProperties(const platform::Dictionary& properties) noexcept override {
    add({"register", "", properties});
  }

  std::vector<Call> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  void add(Call call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }

  mutable std::mutex mutex_;
  std::vector<Call> calls_;
};

}  // namespace varda::analytics
