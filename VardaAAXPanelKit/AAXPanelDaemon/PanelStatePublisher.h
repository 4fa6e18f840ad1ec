// PanelStatePublisher: the function a state-publishing router is given to push the helper's state
// to every subscribed panel.
//
// The daemon server builds one per server and hands it to its router once, before the first frame
// is read; the router keeps it (copies are cheap and share the same send function) and publishes
// whenever its state changes. Publishing is safe from any thread at any time: the server queues
// the body in its one ordered state queue, and publishing becomes a no-op once the server has
// stopped. The send function never fails and never throws.
#pragma once

#include <exception>
#include <functional>
#include <utility>

#include "Platform/Coding/Value.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"

namespace varda::panelkit {

class PanelStatePublisher {
 public:
  // Takes the encoded state body as it is; must not throw.
  using Send = std::function<void(platform::Data)>;

  explicit PanelStatePublisher(Send send) : send_(std::move(send)) {}

  // Sends `body` as it is (empty bytes become a state frame without a payload).
  void publish(platform::Data body) const;

  // Encodes `value` as a binary property list body with the payload codec and sends it. A value
  // that cannot be encoded sends nothing and reports nothing: a state that cannot be written is
  // simply not published.
  template <typename T>
  void publish(const T& value) const {
    platform::Data body;
    try {
      body = PanelCodec::encode(value);
    } catch (const std::exception&) {
      return;
    }
    publish(std::move(body));
  }

 private:
  Send send_;
};

}  // namespace varda::panelkit
