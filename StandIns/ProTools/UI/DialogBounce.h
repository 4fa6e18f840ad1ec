// DialogBounce: one bounce confirmed in the stand-in's Bounce Mix dialog, rendered on a thread of
// its own from a copy of the session, so that the interface keeps answering while it runs: its
// progress window reads how far it got, Escape stops it (the file written so far stays).
//
// The rendering itself is the stand-in's bounce engine, reached through DialogBounce::Render (the
// stand-in hands the interface its renderer's entry). The job is built from the session's
// persistent bounce settings (BounceMixDialog keeps them) and the timeline selection.
//
// Thread-safe: the interface reads it under the session store's lock while the thread renders; the
// destructor stops the bounce and joins the thread.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "StandIns/ProTools/BounceRenderer.h"
#include "StandIns/ProTools/SessionDocument.h"

namespace standin::ui {

class DialogBounce {
 public:
  // Renders `job` from `session` (a copy), reporting progress, until done or stopped.
  using Render = std::function<BounceOutcome(const SessionDocument& session, const BounceJob& job,
                                             std::stop_token stop, const BounceRenderer::ProgressCallback& progress)>;

  // The job the dialog's settings ask for: the last file name (else "Untitled"), the type, format,
  // depth, rate, the mix source (an output path of that name, else a bus), Offline and Bypass
  // Effects; the range is the timeline selection, the folder the session's "Bounced Files".
  static BounceJob jobFor(const SessionDocument& session);
  // "Bouncing… Time Remaining 0:03".
  static std::string progressText(std::chrono::milliseconds remaining);

  // Starts rendering at once.
  DialogBounce(Render render, SessionDocument session, BounceJob job);
  ~DialogBounce();
  DialogBounce(const DialogBounce&) = delete;
  DialogBounce& operator=(const DialogBounce&) = delete;

  const BounceJob& job() const { return job_; }
  bool finished() const { return finished_.load(); }
  // Asks the rendering to end; the file written so far stays.
  void stop() { thread_.request_stop(); }
  bool stopRequested() const { return thread_.get_stop_token().stop_requested(); }
  // What is left, as the progress window shows it.
  std::string progressText() const;
  // "complete", "stopped", or the refusal's "type: message"; empty while it runs.
  std::string result() const;

 private:
  const BounceJob job_;
  mutable std::mutex mutex_;
  std::chrono::milliseconds remaining_{0};
  std::string result_;
  std::atomic<bool> finished_{false};
  std::jthread thread_;
};

}  // namespace standin::ui
