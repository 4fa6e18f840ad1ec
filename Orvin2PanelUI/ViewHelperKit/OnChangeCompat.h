// OnChangeCompat: a change observer for a view's value that also runs where the toolkit offers
// none: each change (judged by equality) runs the action with the value before and after it, and,
// with `initial`, the first appearance runs it once with the current value as both. A later
// appearance of the same view repeats nothing. The record is updated before the action runs, so an
// action that changes the value again is reported from the value it was given as new. A change
// before the first appearance reports the new value as both old and new. GUI thread.
#pragma once

#include <functional>
#include <optional>
#include <utility>

namespace orvin2 {

template <typename Value>
class OnChangeCompat {
 public:
  using Action = std::function<void(const Value& oldValue, const Value& newValue)>;

  OnChangeCompat(bool initial, Action action) : initial_(initial), action_(std::move(action)) {}

  // The view appears showing `value`.
  void appeared(const Value& value) {
    if (hasAppeared_) return;
    hasAppeared_ = true;
    previous_ = value;
    if (initial_) action_(value, value);
  }
  // The view's value is now `value`.
  void changed(const Value& value) {
    if (previous_ && *previous_ == value) return;
    const Value old = previous_.value_or(value);
    previous_ = value;
    action_(old, value);
  }

 private:
  bool initial_;
  Action action_;
  bool hasAppeared_ = false;
  std::optional<Value> previous_;
};

}  // namespace orvin2
