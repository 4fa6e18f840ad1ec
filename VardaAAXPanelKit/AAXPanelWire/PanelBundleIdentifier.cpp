#include "VardaAAXPanelKit/AAXPanelWire/PanelBundleIdentifier.h"

#include <cstddef>

namespace varda::panelkit {
namespace {

bool isPieceCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

bool isValidPiece(std::string_view piece) {
  if (piece.empty() || piece.front() == '-' || piece.back() == '-') return false;
  for (const char c : piece) {
    if (!isPieceCharacter(c)) return false;
  }
  return true;
}

}  // namespace

bool PanelBundleIdentifier::isValid(std::string_view text) {
  std::size_t pieces = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t stop = text.find('.', start);
    const std::string_view piece =
        text.substr(start, stop == std::string_view::npos ? std::string_view::npos : stop - start);
    if (!isValidPiece(piece)) return false;
    ++pieces;
    if (stop == std::string_view::npos) break;
    start = stop + 1;
  }
  return pieces >= 2;
}

std::optional<PanelBundleIdentifier> PanelBundleIdentifier::make(std::string_view text) {
  if (!isValid(text)) return std::nullopt;
  return PanelBundleIdentifier(std::string(text));
}

PanelBundleIdentifier PanelBundleIdentifier::decode(const platform::Decoder& decoder) {
  auto identifier = make(decoder.decodeSingle<std::string>());
  if (!identifier) throw decoder.dataCorrupted(std::string(invalidDescription));
  return std::move(*identifier);
}

}  // namespace varda::panelkit
