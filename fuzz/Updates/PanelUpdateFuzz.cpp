// Fuzz target of the update notices' readers: the web application's answer about the published
// panel, and version numbers.
//
// The first byte picks the reader (even: the answer, odd: a version), the rest is its input.
//   - The answer, read for this build's download keys and for the Mac ones (the first byte's
//     second bit): it reads or ends in its one error, DecodingError; an update it gives has a
//     version with no spaces or tabs at its ends, a printable address with a scheme, notes with no
//     white space at their ends, and the same answer read again gives the same update.
//   - A version text, split at its first newline into two: each reads the same with spaces and
//     tabs around it, equals itself, and the two order one way only (or are equal).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "Orvin2PanelUI/Screens/Updates/PanelUpdate.h"
#include "Orvin2PanelUI/Screens/Updates/PanelVersionNumber.h"
#include "Platform/Coding/CodingError.h"

namespace {

using orvin2::PanelUpdate;
using orvin2::PanelVersionNumber;

[[noreturn]] void fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "PanelUpdateFuzz: %s\n%.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

bool isSpaceOrTab(char c) { return c == ' ' || c == '\t'; }
bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::optional<PanelUpdate> published(std::string_view body, const PanelUpdate::DownloadKeys& keys, bool& failed) {
  failed = false;
  try {
    return PanelUpdate::published("orvin", body, keys);
  } catch (const platform::DecodingError&) {
    failed = true;
    return std::nullopt;
  }
}

void readAnswer(std::string_view body, bool macKeys) {
  const PanelUpdate::DownloadKeys& keys = macKeys ? PanelUpdate::macKeys() : PanelUpdate::buildKeys();
  bool failed = false;
  const std::optional<PanelUpdate> update = published(body, keys, failed);
  bool failedAgain = false;
  if (published(body, keys, failedAgain) != update || failedAgain != failed) fail("the answer reads two ways", body);
  if (!update) return;
  const std::string& version = update->version;
  if (version.empty() || isSpaceOrTab(version.front()) || isSpaceOrTab(version.back())) fail("an untrimmed version");
  const std::string& address = update->downloadURL;
  for (const char c : address) {
    if (c <= 0x20 || c >= 0x7f) fail("an address that is not printable", address);
  }
  const std::size_t colon = address.find(':');
  if (colon == std::string::npos || colon == 0) fail("an address without a scheme", address);
  if (update->notes && (update->notes->empty() || isWhite(update->notes->front()) || isWhite(update->notes->back()))) {
    fail("notes with white space at an end or none at all");
  }
}

void readVersions(std::string_view text) {
  const std::size_t newline = text.find('\n');
  const std::string_view first = text.substr(0, newline);
  const std::string_view second = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
  std::optional<PanelVersionNumber> versions[2];
  int index = 0;
  for (const std::string_view piece : {first, second}) {
    const std::optional<PanelVersionNumber> version = PanelVersionNumber::parse(piece);
    const std::string padded = " \t" + std::string(piece) + "\t ";
    const std::optional<PanelVersionNumber> paddedVersion = PanelVersionNumber::parse(padded);
    if (version.has_value() != paddedVersion.has_value()) fail("spaces around a version change whether it reads", piece);
    if (version) {
      if (version->components().empty()) fail("a version without components", piece);
      if (!(*version == *paddedVersion) || version->components() != paddedVersion->components()) {
        fail("spaces around a version change it", piece);
      }
      if (!(*version == *version) || *version < *version) fail("a version that is not equal to itself", piece);
    }
    if (PanelVersionNumber::trimmed(PanelVersionNumber::trimmed(piece)) != PanelVersionNumber::trimmed(piece)) {
      fail("trimming twice trims more", piece);
    }
    versions[index++] = version;
  }
  if (versions[0] && versions[1]) {
    const PanelVersionNumber& a = *versions[0];
    const PanelVersionNumber& b = *versions[1];
    const int holds = (a < b ? 1 : 0) + (b < a ? 1 : 0) + (a == b ? 1 : 0);
    if (holds != 1) fail("two versions that order more than one way, or none", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    readAnswer(input, (data[0] & 0x02) != 0);
  } else {
    readVersions(input);
  }
  return 0;
}
