// DaemonFeature: the helper's feature levels, each named by the helper build that introduced it.
//
// The helper announces its build in every handshake answer (DaemonBuild::version, the newest
// level); the panel compares it with a command's minimum build before it sends the command. A new
// level is added here, in order, whenever the helper learns something a panel must be able to
// tell apart. Raw values are version texts the kit's build comparison orders.
#pragma once

#include <string_view>

#include "Platform/Coding/RawValueEnumeration.h"

namespace orvin2 {

enum class DaemonFeature {
  v0_2_0,
  v0_3_0,
  v0_4_0,
  v0_5_0,
  v0_6_0,
  v0_7_0,
  v0_8_0,
};

inline constexpr platform::RawValueTable<DaemonFeature, 7> kDaemonFeatureCases{
    "DaemonFeature",
    {{{DaemonFeature::v0_2_0, "0.2.0"},
      {DaemonFeature::v0_3_0, "0.3.0"},
      {DaemonFeature::v0_4_0, "0.4.0"},
      {DaemonFeature::v0_5_0, "0.5.0"},
      {DaemonFeature::v0_6_0, "0.6.0"},
      {DaemonFeature::v0_7_0, "0.7.0"},
      {DaemonFeature::v0_8_0, "0.8.0"}}}};
constexpr const auto& rawValueTable(DaemonFeature) { return kDaemonFeatureCases; }

// The highest level as the kit's build comparison (PanelWire::buildIsAtLeast) orders the raw
// values: starting from the first level, a later one replaces the choice when it is at least the
// choice and the choice is not at least it (so of two equal-ranking levels the first is kept).
// Pure; callable from any thread.
DaemonFeature newestDaemonFeature();

}  // namespace orvin2
