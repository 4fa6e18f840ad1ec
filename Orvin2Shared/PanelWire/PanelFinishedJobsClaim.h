// PanelFinishedJobsClaim: the body of a claim of finished jobs (claimFinishedJobs) from a panel that
// says when it has the jobs, so that the helper forgets a job only once a panel holds it.
//
// A panel claims with `received` empty and gets every job kept that no other panel is being shown,
// each with its id; the helper keeps them, shown to this panel alone. Once it has taken them in, it
// claims again with their ids in `received`: the helper forgets those and answers the jobs it still
// keeps for it. A panel that goes before it says so leaves the jobs to the next claim, and the
// helper publishes its state so that a panel still connected claims them. A claim without a body is
// an older panel's, which cannot say it: the helper hands over every job no other panel is being
// shown and forgets them at once.
//
// Key: "received" (an array of texts, required). A value of the wrong kind fails the body.
//
// A plain value; copy it between threads freely.
#pragma once

#include <string>
#include <vector>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelFinishedJobsClaim {
  // The ids of the jobs the panel has taken in since its last claim.
  std::vector<std::string> received;

  static PanelFinishedJobsClaim decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelFinishedJobsClaim&, const PanelFinishedJobsClaim&) = default;
};

}  // namespace orvin2
