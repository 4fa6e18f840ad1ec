/*
 * Reads a payload with nlohmann's JSON: at() throws for a missing key, value() falls back to a
 * default, and strings stream as JSON text, so the path and names keep their quotes and escapes.
 */
#include "StandIns/PluginHost/DropPayloadText.h"

#include <sstream>

#include <nlohmann/json.hpp>

namespace standin {

std::string DropPayloadLine(std::string_view payload) {
  const nlohmann::json parsed = nlohmann::json::parse(payload);
  std::ostringstream line;
  line << "clip type " << parsed.at("type") << " stemFormat " << parsed.at("stemFormat") << " sampleRate "
       << parsed.at("sampleRate") << " duration " << parsed.at("duration") << " unit " << parsed.value("durationUnit", 1)
       << " tempo " << parsed.value("tempo", 0.0) << " file " << parsed.at("filePath") << " name "
       << parsed.at("clipName") << " instance " << parsed.at("instanceID");
  return line.str();
}

}  // namespace standin
