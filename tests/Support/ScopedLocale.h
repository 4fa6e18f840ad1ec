// ScopedLocale: runs part of a test under a real locale, as the panel runs once Qt has called
// setlocale(LC_ALL, "") at start, and puts the previous locale back when it goes away. Both the C
// library's locale (printf, strtod, localeconv) and the C++ global locale (iostreams) are switched.
//
// The locale must be installed on the machine (scripts/setup-deps.sh generates de_DE.UTF-8); a
// test that finds it missing skips with skipReason(). The locale is process-wide: use it on the
// test's own thread with no other threads formatting numbers meanwhile.
#pragma once

#include <clocale>
#include <locale>
#include <stdexcept>
#include <string>

namespace testsupport {

class ScopedLocale {
 public:
  // A locale whose decimal separator is a comma.
  static constexpr const char* kGerman = "de_DE.UTF-8";

  explicit ScopedLocale(const char* name) : name_(name) {
    const char* current = std::setlocale(LC_ALL, nullptr);
    previousC_ = current != nullptr ? current : "C";
    try {
      previousGlobal_ = std::locale::global(std::locale(name));  // also sets the C library's locale
      active_ = true;
    } catch (const std::runtime_error&) {
      active_ = false;
    }
  }
  ~ScopedLocale() {
    if (!active_) return;
    std::locale::global(previousGlobal_);
    std::setlocale(LC_ALL, previousC_.c_str());
  }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

  // Whether the locale could be set; when false nothing was changed.
  bool active() const { return active_; }

  std::string skipReason() const {
    return "the locale " + name_ + " is not installed here; scripts/setup-deps.sh generates it with localedef";
  }

 private:
  std::string name_;
  std::string previousC_;
  std::locale previousGlobal_;
  bool active_ = false;
};

}  // namespace testsupport
