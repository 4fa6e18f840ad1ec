#include "VardaAAXPanelKit/AAXPanelIdentity/PanelNames.h"

#include <utility>

#include "Platform/Coding/Encoder.h"
#include "Platform/Text/Normalization.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelErrorText.h"

namespace varda::panelkit {
namespace {

using platform::sameText;

bool lengthWithin(const std::string& name, std::size_t maxBytes) { return !name.empty() && name.size() <= maxBytes; }

}  // namespace

bool PanelNames::isValidList(const std::vector<std::string>& names) {
  if (names.empty()) return false;
  for (const std::string& name : names) {
    if (!lengthWithin(name, kMaxNameBytes) || name.find('\0') != std::string::npos) return false;
  }
  if (names.size() >= 2 && names.back().size() > kMaxShortNameBytes) return false;
  for (std::size_t i = 1; i < names.size(); ++i) {
    if (sameText(names[i - 1], names[i])) return false;
  }
  return true;
}

std::string PanelNames::listText(const std::vector<std::string>& names) {
  std::string text = "[";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += ", ";
    text += PanelErrorText::quoted(names[i]);
  }
  return text + "]";
}

std::optional<PanelNames> PanelNames::fromList(std::vector<std::string> ordered) {
  if (!isValidList(ordered)) return std::nullopt;
  return PanelNames(std::move(ordered));
}

std::optional<PanelNames> PanelNames::named(std::string full, std::string shortName, std::optional<std::string> medium) {
  if (!lengthWithin(full, kMaxNameBytes) || !lengthWithin(shortName, kMaxShortNameBytes)) return std::nullopt;
  if (medium) {
    if (!lengthWithin(*medium, kMaxMediumNameBytes) || full.size() < kMinFullNameBytesWithMedium) return std::nullopt;
  } else if (full.size() >= kMinFullNameBytesWithMedium) {
    return std::nullopt;
  }
  std::vector<std::string> ordered{std::move(full)};
  if (medium) ordered.push_back(std::move(*medium));
  ordered.push_back(std::move(shortName));
  return fromList(std::move(ordered));
}

std::optional<std::string> PanelNames::medium() const {
  if (ordered_.size() < 3) return std::nullopt;
  return ordered_[1];
}

PanelNames PanelNames::decode(const platform::Decoder& decoder) {
  decoder.container();
  std::vector<std::string> names;
  if (std::optional<std::vector<std::string>> ordered = decoder.decodeIfPresent<std::vector<std::string>>("ordered")) {
    names = std::move(*ordered);
  } else {
    names.push_back(decoder.decode<std::string>("full"));
    if (std::optional<std::string> medium = decoder.decodeIfPresent<std::string>("medium")) {
      names.push_back(std::move(*medium));
    }
    names.push_back(decoder.decode<std::string>("short"));
  }
  if (!isValidList(names)) {
    throw decoder.dataCorrupted(listText(names) +
                                " is not a valid name list: it must hold at least one name, no empty or NUL-bearing "
                                "name, and no two identical adjacent names.");
  }
  return PanelNames(std::move(names));
}

platform::Value PanelNames::encode() const {
  return platform::KeyedEncoder()
      .encode("ordered", ordered_)
      .encode("full", full())
      .encodeIfPresent("medium", medium())
      .encode("short", shortName())
      .value();
}

bool operator==(const PanelNames& a, const PanelNames& b) {
  if (a.ordered_.size() != b.ordered_.size()) return false;
  for (std::size_t i = 0; i < a.ordered_.size(); ++i) {
    if (!sameText(a.ordered_[i], b.ordered_[i])) return false;
  }
  return true;
}

}  // namespace varda::panelkit
