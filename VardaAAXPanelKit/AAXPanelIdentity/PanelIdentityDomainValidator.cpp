#include "VardaAAXPanelKit/AAXPanelIdentity/PanelIdentityDomainValidator.h"

#include <cmath>
#include <string>

namespace varda::panelkit {
namespace {

bool isLabelCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

bool isValidLabel(std::string_view label) {
  if (label.empty() || label.front() == '-' || label.back() == '-') return false;
  for (char c : label) {
    if (!isLabelCharacter(c)) return false;
  }
  return true;
}

bool isValidSize(const PanelSize& size) {
  return std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0 && size.height > 0;
}

}  // namespace

bool PanelIdentityDomainValidator::isReverseDNSIdentifier(std::string_view value) {
  std::size_t labels = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = value.find('.', start);
    const std::string_view label = value.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (!isValidLabel(label)) return false;
    ++labels;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return labels >= 2;
}

bool PanelIdentityDomainValidator::isFileName(std::string_view value) {
  return !value.empty() && value != "." && value != ".." &&
         value.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

void PanelIdentityDomainValidator::validateReverseDNSIdentifier(std::string_view value, std::string_view field) {
  if (value.empty()) throw PanelIdentityValidationError::emptyField(std::string(field));
  if (!isReverseDNSIdentifier(value)) {
    throw PanelIdentityValidationError::invalidReverseDNSIdentifier(std::string(field), std::string(value));
  }
}

void PanelIdentityDomainValidator::validateText(std::string_view value, std::string_view field) {
  if (value.empty()) throw PanelIdentityValidationError::emptyField(std::string(field));
  if (value.find('\0') != std::string_view::npos) {
    throw PanelIdentityValidationError::invalidText(std::string(field), std::string(value));
  }
}

void PanelIdentityDomainValidator::validateFileName(std::string_view value, std::string_view field) {
  if (value.empty()) throw PanelIdentityValidationError::emptyField(std::string(field));
  if (!isFileName(value)) throw PanelIdentityValidationError::invalidFileName(std::string(field), std::string(value));
}

void PanelIdentityDomainValidator::validateIdentity(const PanelIdentity& identity) {
  validateReverseDNSIdentifier(identity.bundleID(), "bundleID");
  validateReverseDNSIdentifier(identity.logSubsystem(), "logSubsystem");
  validateReverseDNSIdentifier(identity.preferencesDomain(), "preferencesDomain");
  validateText(identity.manufacturer().name, "manufacturer.name");
}

void PanelIdentityDomainValidator::validateAppearance(const PanelAppearance& appearance) {
  validateFileName(appearance.tabIcon, "tabIcon");
  if (!isValidSize(appearance.defaultSize)) {
    throw PanelIdentityValidationError::invalidSize("defaultSize", appearance.defaultSize);
  }
  if (!isValidSize(appearance.minimumSize)) {
    throw PanelIdentityValidationError::invalidSize("minimumSize", appearance.minimumSize);
  }
  if (appearance.minimumSize.width > appearance.defaultSize.width ||
      appearance.minimumSize.height > appearance.defaultSize.height) {
    throw PanelIdentityValidationError::minimumSizeExceedsDefaultSize(appearance.minimumSize, appearance.defaultSize);
  }
}

}  // namespace varda::panelkit
