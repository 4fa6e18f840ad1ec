#include "tools/AxTree/AxTreeTool.h"

#include "tools/CommandLine/ToolCommandLine.h"

#include <set>
#include <utility>

namespace axtree {
namespace {

using platform::ax::AxError;
using platform::ax::Backend;
using platform::ax::Element;
using platform::ax::Result;
using platform::ax::Value;

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::vector<Element> childrenOf(Backend& backend, const Element& element) {
  const Result<Value> children = backend.copy(element, "AXChildren");
  if (!children.ok()) return {};
  return children.value().asElements().value_or(std::vector<Element>{});
}

std::optional<std::string> titleOf(Backend& backend, const Element& element) {
  const Result<Value> title = backend.copy(element, "AXTitle");
  if (!title.ok()) return std::nullopt;
  return title.value().asString();
}

std::optional<std::string> roleOf(Backend& backend, const Element& element) {
  const Result<Value> role = backend.copy(element, "AXRole");
  if (!role.ok()) return std::nullopt;
  return role.value().asString();
}

// The first of `elements` titled exactly `title`.
std::optional<Element> titled(Backend& backend, const std::vector<Element>& elements, const std::string& title) {
  for (const Element& element : elements) {
    if (titleOf(backend, element) == title) return element;
  }
  return std::nullopt;
}

std::size_t printSubtree(Backend& backend, const Element& element, int depth, std::set<Element>& seen,
                         std::ostream& out) {
  if (depth > kMaxDepth || !seen.insert(element).second) return 0;
  out << describeElement(backend, element, depth) << '\n';
  std::size_t printed = 1;
  for (const Element& child : childrenOf(backend, element)) printed += printSubtree(backend, child, depth + 1, seen, out);
  return printed;
}

std::string joined(const std::vector<std::string>& path) {
  std::string text;
  for (const std::string& title : path) text += (text.empty() ? "" : " > ") + title;
  return text;
}

}  // namespace

std::string usage() {
  return "usage: ax-tree [--bundle ID] [--press \"Menu>Item>…\"]\n"
         "  Prints the interface tree of the running application registered as ID\n"
         "  (default " + std::string(kDefaultBundleIdentifier) + "), or presses the menu item at the path.\n";
}

std::optional<Options> parseArguments(const std::vector<std::string>& arguments, std::string& error) {
  static constexpr orvintools::ToolOption kOptions[] = {{.name = "--bundle", .takesValue = true},
                                                        {.name = "--press", .takesValue = true}};
  const orvintools::ToolCommandLine line = orvintools::ToolCommandLine::read(arguments, kOptions);
  Options options;
  if (line.helpAsked()) {
    options.help = true;
    return options;
  }
  if (line.refusal()) {
    error = *line.refusal();
    return std::nullopt;
  }
  if (!line.operands().empty()) {
    error = "unexpected argument " + line.operands().front();
    return std::nullopt;
  }
  if (const std::optional<std::string> bundle = line.value("--bundle")) options.bundleIdentifier = *bundle;
  if (const std::optional<std::string> path = line.value("--press")) options.pressPath = splitMenuPath(*path);
  return options;
}

std::vector<std::string> splitMenuPath(std::string_view path) {
  std::vector<std::string> titles;
  while (true) {
    const std::size_t separator = path.find('>');
    titles.emplace_back(trimmed(path.substr(0, separator)));
    if (separator == std::string_view::npos) break;
    path.remove_prefix(separator + 1);
  }
  return titles;
}

std::string describeElement(Backend& backend, const Element& element, int depth) {
  std::string line(static_cast<std::size_t>(depth) * 2, ' ');
  const Result<std::vector<Result<Value>>> slots =
      backend.copyMulti(element, {"AXRole", "AXSubrole", "AXTitle", "AXValue"});
  if (!slots.ok()) return line + "<" + std::string(platform::ax::rawValue(slots.error())) + ">";
  const std::vector<Result<Value>>& values = slots.value();
  const auto text = [&](std::size_t slot) -> std::optional<std::string> {
    if (slot >= values.size() || !values[slot].ok()) return std::nullopt;
    return values[slot].value().asString();
  };
  line += text(0).value_or("?");
  if (const auto subrole = text(1)) line += " (" + *subrole + ")";
  if (const auto title = text(2)) line += " \"" + *title + "\"";
  if (values.size() > 3 && values[3].ok()) line += " = " + values[3].value().description();
  return line;
}

std::size_t printTree(Backend& backend, const Element& root, std::ostream& out) {
  std::set<Element> seen;
  return printSubtree(backend, root, 0, seen, out);
}

std::optional<Element> findMenuItem(Backend& backend, const Element& application, const std::vector<std::string>& path) {
  if (path.empty()) return std::nullopt;
  const Result<Value> bar = backend.copy(application, "AXMenuBar");
  if (!bar.ok() || !bar.value().asElement()) return std::nullopt;
  std::optional<Element> current = titled(backend, childrenOf(backend, *bar.value().asElement()), path.front());
  for (std::size_t i = 1; current && i < path.size(); ++i) {
    std::optional<Element> menu;
    for (const Element& child : childrenOf(backend, *current)) {
      if (roleOf(backend, child) == "AXMenu") {
        menu = child;
        break;
      }
    }
    if (!menu) return std::nullopt;
    current = titled(backend, childrenOf(backend, *menu), path[i]);
  }
  return current;
}

int run(const Options& options, const platform::Workspace& workspace, Backend& backend, std::ostream& out,
        std::ostream& err) {
  const std::vector<platform::RunningApplication> running = workspace.runningApplications(options.bundleIdentifier);
  if (running.empty()) {
    err << "ax-tree: no running application is registered as " << options.bundleIdentifier << '\n';
    return 1;
  }
  const Element application = backend.appElement(running.front().pid);
  if (application.isNull()) {
    err << "ax-tree: " << options.bundleIdentifier << " (pid " << running.front().pid
        << ") publishes no accessibility endpoint\n";
    return 1;
  }
  if (!options.pressPath) {
    const Result<Value> role = backend.copy(application, "AXRole");
    if (!role.ok()) {
      err << "ax-tree: " << options.bundleIdentifier << " does not answer: " << platform::ax::rawValue(role.error())
          << '\n';
      return 1;
    }
    printTree(backend, application, out);
    return 0;
  }
  const std::optional<Element> item = findMenuItem(backend, application, *options.pressPath);
  if (!item) {
    err << "ax-tree: no menu item " << joined(*options.pressPath) << '\n';
    return 1;
  }
  const AxError pressed = backend.perform(*item, "AXPress");
  if (pressed != AxError::success) {
    err << "ax-tree: pressing " << joined(*options.pressPath) << " failed: " << platform::ax::rawValue(pressed) << '\n';
    return 1;
  }
  out << "pressed " << joined(*options.pressPath) << '\n';
  return 0;
}

}  // namespace axtree
