// AutomationHarness: everything an automation test drives the workstation's user interface
// through, in process and on virtual time.
//
//   - clock: one VirtualClock for the code under test and every delay of the test's interface;
//   - tree: the workstation's accessibility tree (TreeBackend), built by the test through ui;
//   - desktop: which application is in front (FakeDesktop, a real Workspace underneath);
//   - poster: every key and click the code posts, with its time and the application it reached,
//     handed to the test's reactions (what the workstation does with a key or a click);
//   - automator and windowOps: the code under test, as the composition root builds it.
//
// run(operation) runs the operation on a thread of its own and moves virtual time on whenever it
// sleeps, first applying the test's scheduled changes (a dialog that appears 300 ms after a menu
// press) at their time, so a test reads like the behaviour: press, wait, look.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreAutomation/ProToolsWindowOps.h"
#include "Platform/Accessibility/TreeBackend.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Events/InputPoster.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/FakeDesktop.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2::testsupport {

// A capture of the automation's log lines (the helper's "automation" category).
platform::LogCapture automationLog();

// An InputPoster that records what it is given and lets the test react to it.
class ReactiveInputPoster final : public platform::InputPoster {
 public:
  struct Record {
    platform::Clock::TimePoint time;
    std::variant<platform::KeyEvent, platform::MouseEvent> event;
    // The application that got it: the frontmost one for HID events, the workstation for pid
    // events; empty when nobody did.
    std::string deliveredTo;
  };
  using KeyReaction = std::function<void(const platform::KeyEvent&, const std::string& deliveredTo)>;
  using MouseReaction = std::function<void(const platform::MouseEvent&, const std::string& deliveredTo)>;

  ReactiveInputPoster(const platform::Clock& clock, const FakeDesktop& desktop);

  bool post(const platform::KeyEvent& event) override;
  bool post(const platform::MouseEvent& event) override;

  void onKey(KeyReaction reaction);
  void onMouse(MouseReaction reaction);

  std::vector<Record> records() const;
  std::vector<platform::KeyEvent> keys() const;
  std::vector<platform::MouseEvent> clicks() const;  // the left-button downs
  void clear();

 private:
  std::string deliveryOf(bool hid) const;

  const platform::Clock& clock_;
  const FakeDesktop& desktop_;
  mutable std::mutex mutex_;
  std::vector<Record> records_;
  KeyReaction keyReaction_;
  MouseReaction mouseReaction_;
};

// The workstation's interface as a test builds it (a fake tree, unlike the stand-in's WorkstationUi): the application element with its menu bar and
// windows (kept in "AXWindows", front first), over the harness's TreeBackend.
class FakeWorkstationUi {
 public:
  using Element = platform::ax::Element;
  using Handler = std::function<platform::ax::AxError()>;

  struct Frame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
  };

  explicit FakeWorkstationUi(platform::ax::TreeBackend& tree);

  platform::ax::TreeBackend& tree() { return tree_; }
  Element app() const { return app_; }
  Element menuBar() const { return menuBar_; }

  // The menu bar with these titles only (for the English check).
  void setMenuBarTitles(const std::vector<std::string>& titles);
  // The menu item at `path` (menus made as needed); pressing it runs `onPress` (success when
  // none). Items are appended in the order made.
  Element addMenuItem(const std::vector<std::string>& path, Handler onPress = nullptr);
  void setMark(const Element& item, bool ticked);

  // A window opened in front of the others (first in "AXWindows").
  Element addWindow(std::optional<std::string> title, std::string subrole, Frame frame, std::string role = "AXWindow");
  void closeWindow(const Element& window);
  std::vector<Element> windows() const;
  void setFocusedWindow(const std::optional<Element>& window);

  // Children of `parent`.
  Element addElement(const Element& parent, std::string role, std::optional<std::string> title = std::nullopt);
  Element addButton(const Element& parent, std::string title, Handler onPress = nullptr);
  void setFrame(const Element& element, Frame frame);
  void setString(const Element& element, std::string attribute, std::string value);

 private:
  void publishWindows();

  platform::ax::TreeBackend& tree_;
  Element app_;
  Element menuBar_;
  mutable std::mutex mutex_;
  std::vector<Element> windows_;
};

class AutomationHarness {
 public:
  explicit AutomationHarness(
      std::vector<std::string> running = {FakeDesktop::kProTools, FakeDesktop::kAvidLink, FakeDesktop::kOtherApp});
  ~AutomationHarness();

  // Runs `operation` on its own thread, moving virtual time on whenever it sleeps, and returns
  // what it returns (rethrowing what it throws).
  template <class Operation>
  auto run(Operation operation) -> decltype(operation()) {
    using Result = decltype(operation());
    if constexpr (std::is_void_v<Result>) {
      runErased([&] { operation(); });
    } else {
      std::optional<Result> result;
      runErased([&] { result.emplace(operation()); });
      return std::move(*result);
    }
  }

  // Applies `change` once virtual time reaches now + `delay` (only while `run` runs).
  void schedule(std::chrono::milliseconds delay, std::function<void()> change);
  // Virtual milliseconds since the harness was made.
  long elapsedMs() const;

  ::testsupport::TemporaryFolder folder{"automation"};
  platform::VirtualClock clock;
  FakeDesktop desktop;
  platform::ax::TreeBackend tree;
  FakeWorkstationUi ui;
  ReactiveInputPoster poster;
  std::unique_ptr<AXUIAutomator> automator;
  // How many threads of the code under test wait on the clock together when all of them wait
  // (empty: one); run moves time on only once that many sleep, so work running beside a timed wait
  // is never overtaken by it.
  std::function<std::size_t()> concurrentSleepers;
  // The track names the window operations read back (empty: none can be read).
  std::function<std::optional<std::vector<std::string>>()> trackNames;
  std::unique_ptr<ProToolsWindowOps> windowOps;

 private:
  void runErased(const std::function<void()>& operation);

  const platform::Clock::TimePoint start_;
  std::mutex scheduleMutex_;
  std::multimap<platform::Clock::TimePoint, std::function<void()>> scheduled_;
};

}  // namespace orvin2::testsupport
