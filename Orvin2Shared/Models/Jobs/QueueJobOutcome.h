// QueueJobOutcome: the outcome of a finished job, an export outcome or an import (or organize)
// outcome.
//
// The panel's queue keeps it in a job's completed or failed status and asks it for the job's
// checklist lines and whether the job finished without a problem; the helper wraps a finished job's
// outcome in it for its usage report. Held in memory only, never coded. A plain value.
#pragma once

#include <variant>
#include <vector>

#include "Orvin2Shared/Models/Jobs/AutomationOutcome.h"
#include "Orvin2Shared/Models/Jobs/ExportOutcome.h"
#include "Orvin2Shared/Models/Jobs/QueueJobItem.h"

namespace orvin2 {

struct QueueJobOutcome {
  // An export job's outcome, or an import or organize job's outcome.
  std::variant<ExportOutcome, AutomationOutcome> outcome;

  const ExportOutcome* exportOutcome() const { return std::get_if<ExportOutcome>(&outcome); }
  const AutomationOutcome* importOutcome() const { return std::get_if<AutomationOutcome>(&outcome); }

  // The checklist lines of the finished job, each made anew with a fresh identifier (so two calls
  // give lines with equal names and states but unequal identities).
  //   Export: per bounce result "<print> — <format>", done or, with an error, failed; then every
  //   skipped print, failed; then every warning, warning.
  //   Import or organize: every skipped item, failed; "Routing — <bus>" per routing failure and
  //   "Delete — <track>" per deletion failure, failed; every setting not applied and every warning,
  //   warning. Counts and failed route assignments give no lines, and nothing is ever done.
  std::vector<QueueJobItem> items() const;

  // Whether the job finished without a problem that left part of the work undone.
  //   Export: no bounce failed, no print skipped, as many bounces completed as were requested, and
  //   no file delivered without the sound it was asked to hold (ExportOutcome::unheardWarnings).
  //   Import or organize: nothing skipped, no routing failure, no deletion failure; warnings,
  //   settings not applied and failed route assignments do not count.
  bool isComplete() const;

  // Whether the job delivered nothing of what it was asked for, so that it counts as failed even
  // though it ran to its end ("0 files rendered · 1 failed").
  //   Export: no bounce completed while some bounce was requested, failed or skipped.
  //   Import or organize: nothing applied while something was skipped.
  bool deliveredNothing() const;

  friend bool operator==(const QueueJobOutcome&, const QueueJobOutcome&) = default;
};

}  // namespace orvin2
