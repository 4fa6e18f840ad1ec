// AccessibilityTrust: the question whether the helper process is trusted for Accessibility.
//
// The command router asks it before every command that drives Pro Tools' user interface and
// every time it builds the helper's state; the entry point supplies the platform's answer (asked
// without prompting), tests supply their own. Implementations must be safe to call from any
// thread at any time and must not block for long: the router asks from request threads.
#pragma once

namespace orvin2 {

class AccessibilityTrust {
 public:
  virtual ~AccessibilityTrust() = default;

  // Whether the process is trusted now. Asked anew on every call (the user may grant or revoke
  // trust while the helper runs); never prompts and never throws.
  virtual bool isTrusted() const noexcept = 0;
};

}  // namespace orvin2
