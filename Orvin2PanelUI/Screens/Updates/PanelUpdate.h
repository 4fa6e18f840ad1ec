// PanelUpdate: the published version of the panel as the web application announces it, and how the
// one entry for this product and this machine is picked out of its answer to "/api/downloads/panel".
//
// The answer is a JSON object whose "products" array holds one entry per product: "product"
// (required), "version", "notes", "mandatory" (optional; null counts as absent) and "platforms"
// (required, an object of download addresses by platform key). The first entry whose "product" is
// the product key exactly decides alone; it yields an update only with a non-blank version and a
// download address under the first present key of `DownloadKeys::preferred`. A body that is not
// such an object (a required key missing or null, a value of the wrong kind) fails to read as a
// whole, with DecodingError.
//
// Used by the update check and the update store. Plain values and pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvin2 {

struct PanelUpdate {
  // Which platform addresses an entry is read for. `preferred`, in order, are the ones chosen
  // from; `checked` are read only to refuse an answer that holds a non-text there.
  struct DownloadKeys {
    std::vector<std::string> preferred;
    std::vector<std::string> checked;
  };
  // The installer keys the web application names for Macs.
  static const DownloadKeys& macKeys();
  // This build's keys: its own platform's installer ("linux_x86_64" here), the Mac keys checked.
  static const DownloadKeys& buildKeys();

  std::string version;  // as published, spaces and tabs off both ends; never empty
  std::optional<std::string> notes;  // white space off both ends; none when blank
  bool isMandatory = false;
  std::string downloadURL;

  static std::optional<PanelUpdate> published(std::string_view product, std::string_view body,
                                              const DownloadKeys& keys = buildKeys());

  friend bool operator==(const PanelUpdate&, const PanelUpdate&) = default;
};

}  // namespace orvin2
