// ImportPresetCodec: the only way into and out of preset bytes.
//
// A preset carries the user's import settings and, with them, the export scheme, so the whole
// set-up moves to another project or machine in one step. The settings store encodes its current
// settings with it and decodes preset bytes to apply them; the presets bar writes and reads those
// bytes as files; the named preset library keeps the same bytes and compares them through decode.
//
// Writing: pretty-printed JSON with every object's keys sorted at every depth, so the top level
// reads "defaults", "export" (left out when there is no scheme), "format" ("orvinbus"); "/" is
// escaped in texts. Reading: the current form first; when that fails for any reason, the older
// ".varda" form, which counts only when it has its class list ("instrument_classes", even empty).
// Anything else is refused with one error, CoreError invalidState kUnrecognisedPresetFile.
//
// Stateless; both operations run synchronously on the caller's (main) thread.
#pragma once

#include <optional>
#include <string_view>

#include "Orvin2PanelUI/Models/Settings/ExportScheme.h"
#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

class ImportPresetCodec final {
 public:
  ImportPresetCodec() = delete;

  static constexpr std::string_view kUnrecognisedPresetFile =
      "Unrecognised preset file (neither .orvinbus nor .varda).";

  // What a preset yields.
  struct Contents {
    ImportDefaults defaults;
    std::optional<ExportScheme> exportScheme;

    friend bool operator==(const Contents&, const Contents&) = default;
  };

  // The preset bytes of `defaults` and `exportScheme`. Throws the JSON writer's EncodingError, as
  // it is, for a value JSON cannot hold.
  static platform::Data encode(const ImportDefaults& defaults, const std::optional<ExportScheme>& exportScheme);

  // The contents of preset bytes of either form. Throws CoreError invalidState
  // kUnrecognisedPresetFile for anything else (empty, not JSON, not an object, a current file that
  // its rules reject and that is no older file either); the causes are not kept.
  static Contents decode(std::string_view bytes);
  static Contents decode(const platform::Data& bytes);
};

}  // namespace orvin2
