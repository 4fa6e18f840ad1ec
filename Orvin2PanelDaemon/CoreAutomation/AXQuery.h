// AXQuery: the lookups every accessibility driver starts from: an application's element by
// bundle identifier, its windows, its menu bar, and a menu item by a path of titles.
//
// Built once by AXUIAutomator over the accessibility backend and the workspace registry. Every
// lookup reads the live tree (nothing is cached) and answers absent or empty on any failure; the
// caller decides what absence means. The menu walk reads titles only: it never opens a menu or
// presses anything.
//
// Threads: stateless apart from its collaborators; any thread may call.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIElement.h"
#include "Platform/Accessibility/Backend.h"
#include "Platform/Workspace/Workspace.h"

namespace orvin2 {

class AXQuery {
 public:
  // The backend must outlive this object.
  AXQuery(platform::ax::Backend& backend, platform::Workspace workspace);

  AXQuery(const AXQuery&) = delete;
  AXQuery& operator=(const AXQuery&) = delete;

  platform::ax::Backend& backend() const { return backend_; }
  const platform::Workspace& workspace() const { return workspace_; }

  // The element of `element` on this backend.
  AXUIElement wrap(platform::ax::Element element) const { return {backend_, std::move(element)}; }

  // The application element of the first running application (oldest launch first) with
  // `bundleIdentifier`; absent when none runs.
  std::optional<AXUIElement> application(std::string_view bundleIdentifier) const;

  // "AXWindows" of the application element, front first; empty when absent.
  std::vector<AXUIElement> windows(const AXUIElement& application) const;

  // The first window whose title contains `text` (case-sensitive, canonically equivalent
  // characters match, whole characters only); an untitled window counts as titled "" and an empty
  // `text` matches nothing.
  std::optional<AXUIElement> window(const AXUIElement& application, std::string_view titleContains) const;

  // "AXMenuBar" of the application element, when it is an element.
  std::optional<AXUIElement> menuBar(const AXUIElement& application) const;

  // The menu bar item (one title) or the menu item reached by exact titles: the first menu bar
  // child titled path[0], then for each further title the first item of that name in the current
  // element's first "AXMenu" child. Absent for an empty path or a missing step.
  std::optional<AXUIElement> menuItem(const std::vector<std::string>& path, const AXUIElement& application) const;

  // Whether `haystack` contains `needle` as window titles are matched: case-sensitive, after
  // canonical normalisation, on whole user-perceived characters; an empty needle matches nothing.
  static bool titleContains(std::string_view haystack, std::string_view needle);

 private:
  platform::ax::Backend& backend_;
  platform::Workspace workspace_;
};

}  // namespace orvin2
