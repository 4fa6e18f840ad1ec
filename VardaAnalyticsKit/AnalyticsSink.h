// AnalyticsSink: the back-end the Analytics facade forwards every report to. NoopAnalyticsSink
// until analytics starts, then PostHogSink; tests install a recording sink with
// Analytics::start(sink).
//
// Property maps are platform::Dictionary values: keys are lower-snake-case texts, values are texts,
// integers, doubles, booleans or arrays of texts; absent optionals are left out, never null.
#pragma once

#include "Platform/Coding/Value.h"

#include <string>

namespace varda::analytics {

class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;

  // None of these fails or throws; all may be called from any thread at once, and should return
  // promptly (delivery, if any, happens elsewhere).
  virtual void capture(const std::string& event, const platform::Dictionary& properties) noexcept = 0;
  virtual void screen(const std::string& name, const platform::Dictionary& properties) noexcept = 0;
  virtual void identify(const std::string& userID, const platform::Dictionary& userProperties) noexcept = 0;
  // Forgets the identified user.
  virtual void reset() noexcept = 0;
  // Properties attached to every later event.
  virtual void registerProperties(const platform::Dictionary& properties) noexcept = 0;
};

}  // namespace varda::analytics
