// SystemBrowser: opens a web address in the user's default browser.
//
// For the helper's owner to hand the account service as its page opener
// (PanelAccountService::Options::openPage) when nobody else opens the browser sign-in page; tests
// hand the service a function of their own instead and play the browser. The address is passed to
// "xdg-open" as one argument of an argument vector (posix_spawnp, no shell), so nothing in it is
// ever interpreted.
//
// Thread safety: open() may be called from any thread. The destructor does not wait for openers
// still running (the init process reaps them once this process ends).
#pragma once

#include <sys/types.h>

#include <mutex>
#include <string_view>
#include <vector>

namespace orvin2 {

class SystemBrowser {
 public:
  SystemBrowser() = default;
  SystemBrowser(const SystemBrowser&) = delete;
  SystemBrowser& operator=(const SystemBrowser&) = delete;

  // Starts "xdg-open <url>" and returns without waiting for it. Only http and https addresses are
  // opened; anything else, or a failure to start the opener, returns false. Openers started earlier
  // that have finished are reaped here, so none lingers for long.
  bool open(std::string_view url);

 private:
  void reapFinishedLocked();

  std::mutex mutex_;
  std::vector<pid_t> openers_;  // started and not yet reaped
};

}  // namespace orvin2
