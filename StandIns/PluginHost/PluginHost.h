// PluginHost: the plug-in host stand-in's core, the one host the plug-in has here. It loads a plug-in
// bundle's image the way a host does (dlopen, RTLD_NOW|RTLD_LOCAL), starts it with a trace sink of
// its own, registers it into a recording collection with a description host whose panel support
// level it is told, and creates instances from the described effect's creators: effect parameters
// (initialised), GUI (initialised with a controller that answers the instance id) and task agent.
// It drives the audio callback on a thread of its own and hands the agent tasks built from
// {four-char key -> bytes} maps, recording what the plug-in answers.
//
// Uses only the SDK layer's host half and the bundle's layout: never the plug-in's code itself.
// One PluginHost per loaded image; the image stays loaded until the host goes (a plug-in's panel
// library is never unloaded, so neither is the plug-in while the process runs tests against it).
// Not thread-safe, except where a member says otherwise.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "VardaAAXPanelKit/Shim/SDK/AAX_ACF.h"
#include "VardaAAXPanelKit/Shim/SDK/AAX_CEffectGUI.h"
#include "VardaAAXPanelKit/Shim/SDK/AAX_CRecordingTask.h"
#include "VardaAAXPanelKit/Shim/SDK/AAX_Description.h"
#include "VardaAAXPanelKit/Shim/SDK/AAX_Parameters.h"
#include "VardaAAXPanelKit/Shim/SDK/AAX_Tasks.h"

namespace standin {

class PluginHostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a host reports about its support of the plug-in's panel.
class PanelSupportDescriptionHost final : public AAX_IDescriptionHost {
 public:
  explicit PanelSupportDescriptionHost(std::int32_t level) : level_(level) {}
  AAX_Result AcquireFeatureProperties(AAX_CTypeID feature, AAX_IFeatureInfo** info) override;

 private:
  std::int32_t level_;
};

// One plug-in instance: the objects the described effect's creators made.
struct PluginInstance {
  std::string effectID;
  std::uint32_t instanceID = AAX_kUndefinedInstanceID;
  std::unique_ptr<AAX_CEffectParameters> parameters;
  std::unique_ptr<AAX_CEffectGUI> gui;
  std::unique_ptr<AAX_CTaskAgent> taskAgent;
  std::unique_ptr<AAX_IController> controller;
};

class PluginHost {
 public:
  // The plug-in image of a bundle: Contents/<arch>-linux/<name>.so.
  static std::filesystem::path ImageOf(const std::filesystem::path& bundle);

  // Loads and starts the image; throws PluginHostError with the loader's text.
  explicit PluginHost(const std::filesystem::path& image);
  ~PluginHost();
  PluginHost(const PluginHost&) = delete;
  PluginHost& operator=(const PluginHost&) = delete;

  // Registers the plug-in with a collection of this support level and these faults; the
  // description's result is `*result`. The collection stays with the host (instances come from it).
  const AAX_CCollection& Describe(std::int32_t panelSupportLevel, AAX_CCollectionFaults faults, AAX_Result* result);

  // A new instance of a described effect. Throws PluginHostError when a creator is missing or fails.
  PluginInstance CreateInstance(const std::string& effectID, std::uint32_t instanceID);

  // The traces the plug-in wrote so far (any thread may be tracing meanwhile).
  static std::vector<std::string> Traces();

  // A symbol of the image, or null.
  void* Symbol(const char* name) const;

 private:
  void* handle_ = nullptr;
  std::unique_ptr<PanelSupportDescriptionHost> descriptionHost_;
  std::unique_ptr<AAX_CCollection> collection_;
};

// Runs the plug-in's process procedure once on a thread of its own with `contexts`, pointers to
// context records laid out as the description's fields say (null entries allowed).
void RunProcessOnAudioThread(AAX_CProcessProc process, std::vector<void*> contexts);

// The bytes of a task argument given on a command line: "i32:<n>", "u32:<n>", "i64:<n>",
// "str:<text>" (NUL-terminated), "strs:<a>,<b>,..." (each NUL-terminated), "hex:<digits>" or
// "size:<n>" (n zero bytes). Throws PluginHostError for anything else.
std::vector<std::uint8_t> ParseArgumentBytes(const std::string& spec);
// A four-character code from its four letters.
AAX_CTypeID FourCharCodeOf(const std::string& text);
// Four letters, each outside the printable range as "?".
std::string FourCharText(AAX_CTypeID code);

}  // namespace standin
