// The session commands of the scripting client: open, close and create a session, and read the
// open session's name, path, format, referenced files and session information text.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Concurrency/CancellationError.h"
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "VardaProToolsKit/Client/ReplyValueParsing.h"
#include "VardaProToolsKit/Messaging/Session/BodyCloseSession.h"
#include "VardaProToolsKit/Messaging/Session/BodyCreateSession.h"
#include "VardaProToolsKit/Messaging/Session/BodyExportSessionInfoAsText.h"
#include "VardaProToolsKit/Messaging/Session/BodyGetFileLocation.h"
#include "VardaProToolsKit/Messaging/Session/BodyOpenSession.h"
#include "VardaProToolsKit/Models/PtslLog.h"

namespace varda::protools {
namespace {

constexpr std::string_view kSessionPathMissing = "PTSL GetSessionPath response missing 'session_path.path'";
constexpr std::string_view kSessionInfoMissing = "PTSL ExportSessionInfoAsText response missing 'session_info'";

// "PTSL <command> response missing '<key>'": the failure of a reply that lacks a key its operation
// needs.
PTSLError missingKey(PTSLCommand command, std::string_view key) {
  return PTSLError::commandFailed("PTSL " + std::string(platform::rawValue(command)) + " response missing '" +
                                  std::string(key) + "'");
}

// The text under `key` of a reply's top level, when the top level is an object and the value a text.
const std::string* topLevelText(const platform::Value& reply, std::string_view key) {
  const platform::Dictionary* object = reply.dictionaryIf();
  if (object == nullptr) return nullptr;
  const platform::Value* value = object->find(key);
  return value == nullptr ? nullptr : value->stringIf();
}

}  // namespace

void GRPCPTSLClient::openSession(const std::string& path, std::stop_token stop) {
  perform(PTSLCommand::openSession, BodyOpenSession{.session_path = path, .hostVersion = hostVersion()}, stop);
}

void GRPCPTSLClient::closeSession(bool saveOnClose, std::stop_token stop) {
  perform(PTSLCommand::closeSession, BodyCloseSession{.save_on_close = saveOnClose}, stop);
}

void GRPCPTSLClient::createSession(const std::string& name, const std::string& location, PTSLSampleRate sampleRate,
                                   PTSLBitDepth bitDepth, const std::optional<PTSLSessionTemplate>& fromTemplate,
                                   std::stop_token stop) {
  // A template with an empty group is still a template: Pro Tools judges it.
  const BodyCreateSession body{.session_name = name,
                               .session_location = location,
                               .file_type = PTSLSessionFileType::wave,
                               .sample_rate = sampleRate,
                               .bit_depth = bitDepth,
                               .input_output_settings = PTSLIOSettings::last,
                               .is_interleaved = true,
                               .is_cloud_project = false,
                               .create_from_template = fromTemplate.has_value(),
                               .template_group = fromTemplate ? fromTemplate->group : std::string(),
                               .template_name = fromTemplate ? fromTemplate->name : std::string()};
  perform(PTSLCommand::createSession, body, stop);
}

std::string GRPCPTSLClient::sessionName(std::stop_token stop) {
  return stringField(PTSLCommand::getSessionName, "session_name", stop);
}

SessionInfo GRPCPTSLClient::sessionInfo(std::stop_token stop) {
  // Four separate requests: a session opened or closed in between can mix two sessions, which
  // callers accept (they compare successive values to notice a change).
  SessionInfo info;
  info.name = stringField(PTSLCommand::getSessionName, "session_name", stop);
  std::string path;
  try {
    path = sessionPath(stop);
  } catch (const platform::CancellationError&) {
    throw;
  } catch (...) {
    // A session without a readable path still has a name and a format; the path stays absent.
  }
  if (!path.empty()) info.path = std::filesystem::path(path);
  info.sampleRate = parseSampleRate(stringField(PTSLCommand::getSessionSampleRate, "sample_rate", stop));
  info.bitDepth = parseBitDepth(stringField(PTSLCommand::getSessionBitDepth, "current_setting", stop));
  return info;
}

std::optional<std::filesystem::path> GRPCPTSLClient::sessionFilePath(std::stop_token stop) {
  std::string path = sessionPath(stop);
  if (path.empty()) return std::nullopt;
  return std::filesystem::path(std::move(path));
}

std::vector<std::filesystem::path> GRPCPTSLClient::sessionFileLocations(std::stop_token stop) {
  // One page with limit 0 is the whole list; no further page is ever asked for.
  const PTSLResponse response = perform(PTSLCommand::getFileLocation, BodyGetFileLocation{}, stop);
  const platform::Value reply = readReplyBody(response);
  std::vector<std::filesystem::path> locations;
  const platform::Dictionary* object = reply.dictionaryIf();
  const platform::Value* list = object == nullptr ? nullptr : object->find("file_locations");
  const platform::Array* entries = list == nullptr ? nullptr : list->arrayIf();
  if (entries == nullptr) return locations;
  for (const platform::Value& entry : *entries) {
    if (entry.dictionaryIf() == nullptr) return {};
  }
  for (const platform::Value& entry : *entries) {
    const platform::Value* path = entry.dictionaryIf()->find("path");
    const std::string* text = path == nullptr ? nullptr : path->stringIf();
    if (text == nullptr || text->empty()) continue;
    locations.emplace_back(*text);
  }
  return locations;
}

std::string GRPCPTSLClient::exportSessionInfoAsText(std::stop_token stop) {
  const PTSLResponse response =
      perform(PTSLCommand::exportSessionInfoAsText, BodyExportSessionInfoAsText(hostVersion()), stop);
  const platform::Value reply = readReplyBody(response);
  if (const std::string* text = topLevelText(reply, "session_info")) return *text;
  ptslLog().error("PTSL ExportSessionInfoAsText: no 'session_info' in body: {}", bodyExcerpt(response.bodyJSON));
  throw PTSLError::commandFailed(std::string(kSessionInfoMissing));
}

std::string GRPCPTSLClient::stringField(PTSLCommand command, std::string_view key, std::stop_token stop) {
  const PTSLResponse response = perform(command, stop);
  const platform::Value reply = readReplyBody(response);
  if (const std::string* text = topLevelText(reply, key)) return *text;
  throw missingKey(command, key);
}

std::string GRPCPTSLClient::sessionPath(std::stop_token stop) {
  const PTSLResponse response = perform(PTSLCommand::getSessionPath, stop);
  const platform::Value reply = readReplyBody(response);
  const platform::Dictionary* object = reply.dictionaryIf();
  const platform::Value* sessionPathValue = object == nullptr ? nullptr : object->find("session_path");
  const platform::Dictionary* sessionPathObject =
      sessionPathValue == nullptr ? nullptr : sessionPathValue->dictionaryIf();
  const platform::Value* path = sessionPathObject == nullptr ? nullptr : sessionPathObject->find("path");
  const std::string* text = path == nullptr ? nullptr : path->stringIf();
  if (text == nullptr) throw PTSLError::commandFailed(std::string(kSessionPathMissing));
  return *text;
}

std::optional<std::string> GRPCPTSLClient::legacySessionName(std::stop_token stop) {
  try {
    return stringField(PTSLCommand::getSessionName, "session_name", stop);
  } catch (const PTSLError& error) {
    if (error.kind() == PTSLError::Kind::noOpenSession) return std::nullopt;
    throw;
  }
}

}  // namespace varda::protools
