/*
 * Compares import destinations and converts them to and from their coded form. Encoding visits the
 * active case and wraps its values in an object under that case's name; decoding reads the name
 * first and then the values that belong to it. Both directions share the name constants but spell
 * the value keys separately, so a key changed on one side must be changed on the other.
 */
#include "Orvin2Shared/Models/Import/ImportDestination.h"

#include <functional>
#include <string_view>

#include "Platform/Coding/Encoder.h"
#include "Platform/Text/Normalization.h"

namespace orvin2 {
namespace {

// These texts are the coded form itself, so changing one makes values coded with the old text
// unreadable.
constexpr std::string_view kCurrentSession = "currentSession";
constexpr std::string_view kNewSession = "newSession";
constexpr std::string_view kExistingSession = "existingSession";
constexpr std::string_view kTemplate = "template";
constexpr std::string_view kTemplateFile = "templateFile";

using platform::sameText;

// The keyed object of one case's values, under the case's name.
platform::Value oneCase(std::string_view name, const std::function<void(platform::KeyedEncoder&)>& values) {
  return platform::KeyedEncoder().nested(std::string(name), values).value();
}

}  // namespace

// Written out because a defaulted comparison would compare the name byte by byte and tell apart
// two spellings of the same accented letter.
bool operator==(const ImportDestination::NewSession& a, const ImportDestination::NewSession& b) {
  return sameText(a.name, b.name) && a.folder == b.folder;
}

bool operator==(const ImportDestination::Template& a, const ImportDestination::Template& b) {
  return sameText(a.group, b.group) && sameText(a.templateName, b.templateName) &&
         sameText(a.sessionName, b.sessionName) && a.folder == b.folder;
}

bool operator==(const ImportDestination::TemplateFile& a, const ImportDestination::TemplateFile& b) {
  return a.url == b.url && sameText(a.sessionName, b.sessionName) && a.folder == b.folder;
}

ImportDestination ImportDestination::decode(const platform::Decoder& decoder) {
  const auto [name, values] =
      decoder.oneKeyEnumeration({kCurrentSession, kNewSession, kExistingSession, kTemplate, kTemplateFile});
  // The result is not needed, only the check that the case's value is an object. The current
  // session reads no values, so nothing else would reject a wrong kind there.
  values.container();
  if (name == kNewSession) {
    return NewSession{values.decode<std::string>("name"), values.decode<platform::FileUrl>("folder")};
  }
  if (name == kExistingSession) return ExistingSession{values.decode<platform::FileUrl>("url")};
  if (name == kTemplate) {
    return Template{values.decode<std::string>("group"), values.decode<std::string>("template"),
                    values.decode<std::string>("sessionName"), values.decode<platform::FileUrl>("folder")};
  }
  if (name == kTemplateFile) {
    return TemplateFile{values.decode<platform::FileUrl>("url"), values.decode<std::string>("sessionName"),
                        values.decode<platform::FileUrl>("folder")};
  }
  // Left for the current session, the one accepted name not tested above. A name added to the
  // accepted list without its own branch would also end here and decode as the current session.
  return CurrentSession{};
}

platform::Value ImportDestination::encode() const {
  // One overload per case: std::visit does not compile if a case of the variant has none.
  struct Writer {
    platform::Value operator()(const CurrentSession&) const {
      return oneCase(kCurrentSession, [](platform::KeyedEncoder&) {});
    }
    platform::Value operator()(const NewSession& c) const {
      return oneCase(kNewSession, [&](platform::KeyedEncoder& e) { e.encode("name", c.name).encode("folder", c.folder); });
    }
    platform::Value operator()(const ExistingSession& c) const {
      return oneCase(kExistingSession, [&](platform::KeyedEncoder& e) { e.encode("url", c.url); });
    }
    platform::Value operator()(const Template& c) const {
      return oneCase(kTemplate, [&](platform::KeyedEncoder& e) {
        // The template's name is coded under "template", not under its field name, matching what
        // decode reads.
        e.encode("group", c.group).encode("template", c.templateName).encode("sessionName", c.sessionName).encode("folder", c.folder);
      });
    }
    platform::Value operator()(const TemplateFile& c) const {
      return oneCase(kTemplateFile, [&](platform::KeyedEncoder& e) {
        e.encode("url", c.url).encode("sessionName", c.sessionName).encode("folder", c.folder);
      });
    }
  };
  return std::visit(Writer{}, destination);
}

}  // namespace orvin2
