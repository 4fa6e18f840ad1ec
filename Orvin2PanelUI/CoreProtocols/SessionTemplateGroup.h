// SessionTemplateGroup: one group of the user's Pro Tools session templates as the import screen's
// template picker shows it: a category folder of the templates folder and the templates in it.
//
// A plain value. Equal when both fields are equal (the names exactly, the template lists element
// by element in order); the hash combines the name, the number of templates and each template.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace orvin2 {

struct SessionTemplateGroup {
  // The category folder's name as the disk spells it; empty for the templates that lie directly in
  // the templates folder.
  std::string name;
  // The template file names without their extension, in ascending code-point order.
  std::vector<std::string> templates;

  friend bool operator==(const SessionTemplateGroup&, const SessionTemplateGroup&) = default;
};

}  // namespace orvin2

template <>
struct std::hash<orvin2::SessionTemplateGroup> {
  std::size_t operator()(const orvin2::SessionTemplateGroup& group) const noexcept {
    std::size_t seed = std::hash<std::string>{}(group.name);
    const auto combine = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    combine(group.templates.size());
    for (const std::string& name : group.templates) combine(std::hash<std::string>{}(name));
    return seed;
  }
};
