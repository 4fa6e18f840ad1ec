// PanelAnalyticsRequest: one usage report the panel sends the helper, which holds the analytics
// client; the helper always answers with an empty PanelAccountReply and never with an error frame.
//
// Two cases, each coded as a record with one key naming the case: panelOpened (a panel graph was
// built; "panelOpened" holds an empty record) and tour (the guided tour started or ended; "tour"
// holds a record with the Boolean "active"). On reading, only those two keys count and exactly one
// must be present ("Invalid number of keys found, expected one."); other keys are ignored, the
// contents of "panelOpened" are ignored but must be a record, and "tour" must hold "active".
//
// A plain value.
#pragma once

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelAnalyticsRequest {
  enum class Kind { panelOpened, tour };

  Kind kind = Kind::panelOpened;
  bool active = false;  // tour only: true when the tour started; always false for panelOpened

  static PanelAnalyticsRequest panelOpened() { return PanelAnalyticsRequest{}; }
  static PanelAnalyticsRequest tour(bool active) { return PanelAnalyticsRequest{Kind::tour, active}; }

  static PanelAnalyticsRequest decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelAnalyticsRequest&, const PanelAnalyticsRequest&) = default;
};

}  // namespace orvin2
