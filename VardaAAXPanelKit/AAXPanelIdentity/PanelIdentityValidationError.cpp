#include "VardaAAXPanelKit/AAXPanelIdentity/PanelIdentityValidationError.h"

#include <utility>

#include "VardaAAXPanelKit/AAXPanelIdentity/PanelErrorText.h"

namespace varda::panelkit {
namespace {

std::string describeIdentityValidationError(PanelIdentityValidationError::Kind kind, const std::string& field,
                                            const std::string& value, const PanelSize& size,
                                            const PanelSize& defaultSize) {
  using Kind = PanelIdentityValidationError::Kind;
  const std::string fieldText = "field: " + PanelErrorText::quoted(field);
  const std::string valueText = "value: " + PanelErrorText::quoted(value);
  switch (kind) {
    case Kind::emptyField:
      return "emptyField(" + fieldText + ")";
    case Kind::invalidReverseDNSIdentifier:
      return "invalidReverseDNSIdentifier(" + fieldText + ", " + valueText + ")";
    case Kind::invalidText:
      return "invalidText(" + fieldText + ", " + valueText + ")";
    case Kind::invalidFileName:
      return "invalidFileName(" + fieldText + ", " + valueText + ")";
    case Kind::invalidSize:
      return "invalidSize(" + fieldText + ", size: " + size.description() + ")";
    case Kind::minimumSizeExceedsDefaultSize:
      return "minimumSizeExceedsDefaultSize(minimum: " + size.description() +
             ", defaultSize: " + defaultSize.description() + ")";
  }
  return "unknown identity validation error";
}

}  // namespace

PanelIdentityValidationError::PanelIdentityValidationError(Kind kind, std::string field, std::string value,
                                                           PanelSize size, PanelSize defaultSize)
    : std::runtime_error(describeIdentityValidationError(kind, field, value, size, defaultSize)),
      kind_(kind),
      field_(std::move(field)),
      value_(std::move(value)),
      size_(size),
      defaultSize_(defaultSize) {}

PanelIdentityValidationError PanelIdentityValidationError::emptyField(std::string field) {
  return {Kind::emptyField, std::move(field), {}, {}, {}};
}

PanelIdentityValidationError PanelIdentityValidationError::invalidReverseDNSIdentifier(std::string field,
                                                                                       std::string value) {
  return {Kind::invalidReverseDNSIdentifier, std::move(field), std::move(value), {}, {}};
}

PanelIdentityValidationError PanelIdentityValidationError::invalidText(std::string field, std::string value) {
  return {Kind::invalidText, std::move(field), std::move(value), {}, {}};
}

PanelIdentityValidationError PanelIdentityValidationError::invalidFileName(std::string field, std::string value) {
  return {Kind::invalidFileName, std::move(field), std::move(value), {}, {}};
}

PanelIdentityValidationError PanelIdentityValidationError::invalidSize(std::string field, PanelSize size) {
  return {Kind::invalidSize, std::move(field), {}, size, {}};
}

PanelIdentityValidationError PanelIdentityValidationError::minimumSizeExceedsDefaultSize(PanelSize minimum,
                                                                                         PanelSize defaultSize) {
  return {Kind::minimumSizeExceedsDefaultSize, {}, {}, minimum, defaultSize};
}

}  // namespace varda::panelkit
