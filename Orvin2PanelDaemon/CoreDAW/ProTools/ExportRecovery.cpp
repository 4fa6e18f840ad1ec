/*
 * Supplies the decisions and wording for a failed bounce, holding no state between calls.
 * errorText flattens a caught exception into one string, and mentionsMixSource searches such a
 * string, so what errorText leaves out cannot be found there. swappedType and
 * mainOutputFallbackSources then give the source for another attempt, while the remaining
 * functions word sources and warnings for people and logs.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ExportRecovery.h"

#include <fmt/format.h>

#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Platform/Text/CaseInsensitive.h"
#include "VardaProToolsKit/Errors/PTSLError.h"

namespace orvin2 {
namespace {

using varda::protools::ExportSource;
using varda::protools::PTSLExportSourceType;

// `message` inside double quotes, with what would end or garble the quoted text escaped.
std::string quotedMessage(std::string_view message) {
  std::string text = "\"";
  for (const char c : message) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the "< 0x20"
    // test; the cast keeps such text unescaped.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      text += '\\';
      text += c;
    } else if (c == '\n') {
      text += "\\n";
    } else if (c == '\r') {
      text += "\\r";
    } else if (c == '\t') {
      text += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      text += fmt::format("\\u{{{:x}}}", byte);
    } else {
      text += c;
    }
  }
  return text + "\"";
}

}  // namespace

std::string ExportRecovery::errorText(const std::exception_ptr& error) {
  // error must hold an exception, since rethrowing a null pointer is undefined. The first matching
  // handler wins, so the specific types stand before std::exception.
  try {
    std::rethrow_exception(error);
  } catch (const CoreError& coreError) {
    return coreError.description();
  } catch (const varda::protools::PTSLError& ptslError) {
    if (ptslError.kind() == varda::protools::PTSLError::Kind::notConnected) {
      // The message is dropped for this kind; only the case name is returned.
      return std::string(varda::protools::kindName(ptslError.kind()));
    }
    return std::string(varda::protools::kindName(ptslError.kind())) + "(" + quotedMessage(ptslError.message()) + ")";
  } catch (const std::exception& other) {
    return other.what();
  } catch (...) {
    return "unknown error";
  }
}

bool ExportRecovery::mentionsMixSource(std::string_view text) {
  return platform::CaseInsensitive::contains(text, kMixSourceWords);
}

PTSLExportSourceType ExportRecovery::swappedType(PTSLExportSourceType refused) {
  // Swapping twice does not always lead back: physicalOut becomes bus, then output. A caller that
  // needs the refused type must keep it.
  return refused == PTSLExportSourceType::bus ? PTSLExportSourceType::output : PTSLExportSourceType::bus;
}

std::optional<std::vector<ExportSource>> ExportRecovery::mainOutputFallbackSources(
    const ExportSource& defaultSource, const std::vector<ExportSource>& current) {
  const std::string_view currentName = current.empty() ? std::string_view() : std::string_view(current.front().name);
  // Only names are compared, and only with the first source: a default differing from it in type
  // alone gives no fallback, while one matching a later source still does.
  if (platform::CaseInsensitive::equal(defaultSource.name, currentName)) return std::nullopt;
  return std::vector<ExportSource>{defaultSource};
}

std::string ExportRecovery::mainOutputFallbackDescription(const ExportSource& source) {
  return "'" + source.name + "', the session's main output";
}

std::string ExportRecovery::bounceWarningLine(const Print& print, std::string_view formatLabel,
                                              std::string_view warning) {
  return print.effectiveName() + " (" + std::string(formatLabel) + "): " + std::string(warning);
}

std::string_view ExportRecovery::typeName(PTSLExportSourceType type) {
  switch (type) {
    case PTSLExportSourceType::output: return "output";
    case PTSLExportSourceType::bus: return "bus";
    case PTSLExportSourceType::physicalOut: return "physicalOut";
    case PTSLExportSourceType::renderer: return "renderer";
  }
  return "output";
}

}  // namespace orvin2
