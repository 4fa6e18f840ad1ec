// AxTreeTool: what the ax-tree developer tool does, as functions a test can call.
//
// ax-tree looks at a running application's published user interface from outside, the way the
// helper sees it: it prints the element tree of the application registered in the workspace under
// a bundle identifier, one element a line, or presses a menu item by its path of titles (the walk
// the helper's menu lookups make: the menu bar's items by title, then each item's "AXMenu" child
// and its items by title; nothing is opened on the way).
//
// Stateless functions; they block on the backend's round trips.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Accessibility/Backend.h"
#include "Platform/Workspace/Workspace.h"

namespace axtree {

inline constexpr std::string_view kDefaultBundleIdentifier = "com.avid.ProTools";
// Deeper elements are not printed (a guard against a tree that loops).
inline constexpr int kMaxDepth = 64;

struct Options {
  std::string bundleIdentifier{kDefaultBundleIdentifier};
  // The menu path to press; absent: print the tree.
  std::optional<std::vector<std::string>> pressPath;
  bool help = false;
};

// The command line's options, read by the tools' one rule (ToolCommandLine); nothing (with `error`
// set) for an unknown option, a missing value, an option given twice or a stray argument.
std::optional<Options> parseArguments(const std::vector<std::string>& arguments, std::string& error);

// "Track>Scroll to Track…" → {"Track", "Scroll to Track…"}: split at ">", blanks around each
// title trimmed. Empty titles are kept (and then match nothing).
std::vector<std::string> splitMenuPath(std::string_view path);

// One line: indentation (two blanks per level), the role, the subrole in parentheses, the title
// quoted, and " = " with the value, each when present: `  AXWindow (AXStandardWindow) "Edit: Song"`.
std::string describeElement(platform::ax::Backend& backend, const platform::ax::Element& element, int depth);

// Prints `root` and its subtree, depth first, one element a line. Returns how many were printed.
std::size_t printTree(platform::ax::Backend& backend, const platform::ax::Element& root, std::ostream& out);

// The menu item at `path` under the application element `application`; nothing when a title is
// not found (exact titles, no case folding).
std::optional<platform::ax::Element> findMenuItem(platform::ax::Backend& backend,
                                                  const platform::ax::Element& application,
                                                  const std::vector<std::string>& path);

// Runs the tool: finds the application in `workspace`, then prints or presses. Returns the exit
// status: 0 done, 1 the application, the item or the press failed (said on `err`).
int run(const Options& options, const platform::Workspace& workspace, platform::ax::Backend& backend,
        std::ostream& out, std::ostream& err);

// The usage text.
std::string usage();

}  // namespace axtree
