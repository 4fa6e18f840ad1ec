/*
 * Turns one streamed reply into a session event in three steps: parse the JSON, dig out the id,
 * look it up in a fixed table. Each step that fails ends in an empty result, so one odd reply
 * raises no error in the caller.
 */
#include "VardaProToolsKit/Client/SessionEventDecoding.h"

#include <array>
#include <exception>
#include <utility>

#include "Platform/Coding/JsonCoding.h"
#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Models/PtslLog.h"

namespace varda::protools {
namespace {

// The array size has to match the number of rows: a larger one would add an entry with an empty
// name.
constexpr std::array<std::pair<std::string_view, ProToolsSessionEvent>, 3> kEventIds{{
    {"EId_SessionOpened", ProToolsSessionEvent::opened},
    {"EId_SessionCreated", ProToolsSessionEvent::created},
    {"EId_SessionClosed", ProToolsSessionEvent::closed},
}};

// The "event_id" string inside the "event" object, or nothing for any other shape.
std::optional<std::string> eventId(const platform::Value& document) {
  // Each level is checked before the next is read, so an array at the top or a numeric event_id
  // gives nothing.
  const platform::Dictionary* top = document.dictionaryIf();
  if (top == nullptr) return std::nullopt;
  const platform::Value* event = top->find("event");
  if (event == nullptr || event->dictionaryIf() == nullptr) return std::nullopt;
  const platform::Value* id = event->dictionaryIf()->find("event_id");
  if (id == nullptr || id->stringIf() == nullptr) return std::nullopt;
  return *id->stringIf();
}

}  // namespace

std::optional<ProToolsSessionEvent> decodeSessionEvent(std::string_view body) {
  platform::Value document;
  try {
    document = platform::JsonCoding::read(body);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  const auto id = eventId(document);
  if (!id) return std::nullopt;
  for (const auto& [name, event] : kEventIds) {
    if (*id == name) return event;
  }
  // Reached only by a well-formed reply whose id is not in the table.
  ptslLog().debug("PollEvents: unmapped event_id={}", *id);
  return std::nullopt;
}

}  // namespace varda::protools
