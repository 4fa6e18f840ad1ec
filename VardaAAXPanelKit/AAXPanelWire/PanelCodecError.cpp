/*
 * Gives each codec failure its text and its short name. The factories reach the private
 * constructor, which builds the what() text once from the same kind and count it stores.
 */
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodecError.h"

#include <string>

namespace varda::panelkit {
namespace {

std::string describeCodecError(PanelCodecError::Kind kind, std::int64_t byteCount) {
  switch (kind) {
    case PanelCodecError::Kind::payloadTooLarge:
      return "encoded body of " + std::to_string(byteCount) + " bytes does not fit a frame";
    case PanelCodecError::Kind::malformedPropertyList: return "payload is not a valid body";
    case PanelCodecError::Kind::errorBodyTooLarge: return "error body does not fit a frame";
  }
  // Reached only when kind holds a value outside the enumeration; having no default case lets
  // compilers warn when a new kind is not handled.
  return "codec failure";
}

}  // namespace

// The base is initialised before the members, so the text must come from the parameters.
PanelCodecError::PanelCodecError(Kind kind, std::int64_t byteCount)
    : std::runtime_error(describeCodecError(kind, byteCount)), kind_(kind), byteCount_(byteCount) {}

std::string_view PanelCodecError::name(Kind kind) {
  switch (kind) {
    case Kind::payloadTooLarge: return "payloadTooLarge";
    case Kind::malformedPropertyList: return "malformedPropertyList";
    case Kind::errorBodyTooLarge: return "errorBodyTooLarge";
  }
  return "codecFailure";
}

PanelCodecError PanelCodecError::payloadTooLarge(std::int64_t byteCount) { return {Kind::payloadTooLarge, byteCount}; }
PanelCodecError PanelCodecError::malformedPropertyList() { return {Kind::malformedPropertyList, 0}; }
PanelCodecError PanelCodecError::errorBodyTooLarge() { return {Kind::errorBodyTooLarge, 0}; }

}  // namespace varda::panelkit
