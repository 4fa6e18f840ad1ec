/*
 * Loads a plug-in image, starts it with a trace callback, lets it describe itself into a
 * collection and builds instances from the creators it finds through that. The order is fixed: the
 * constructor loads and starts, Describe makes the collection, and CreateInstance throws until
 * that has happened. Trace messages go to one list behind a mutex, shared by every PluginHost in
 * the process, because the callback carries no pointer to its host. The free functions at the end
 * run an audio callback on a separate thread and turn text into task argument bytes and
 * four-character codes.
 */
#include "StandIns/PluginHost/PluginHost.h"

#include <dlfcn.h>

#include <cstring>
#include <sstream>
#include <thread>

namespace standin {

namespace {

std::mutex gPluginHostTraceMutex;
std::vector<std::string> gPluginHostTraces;

void RecordPluginTrace(std::int32_t, const char* message) {
  std::lock_guard guard(gPluginHostTraceMutex);
  gPluginHostTraces.emplace_back(message);
}

class SupportLevelInfo final : public AAX_IFeatureInfo {
 public:
  explicit SupportLevelInfo(std::int32_t level) : level_(level) {}
  AAX_Result SupportLevel(std::int32_t* level) const override {
    if (level == nullptr) return AAX_ERROR_NULL_ARGUMENT;
    *level = level_;
    return AAX_SUCCESS;
  }

 private:
  std::int32_t level_;
};

class InstanceController final : public AAX_IController {
 public:
  explicit InstanceController(std::uint32_t id) : id_(id) {}
  AAX_Result GetInstanceID(std::uint32_t* id) const override {
    if (id == nullptr) return AAX_ERROR_NULL_ARGUMENT;
    *id = id_;
    return AAX_SUCCESS;
  }

 private:
  std::uint32_t id_;
};

// Throws when the symbol is absent, so callers can call the result at once. The cast is unchecked:
// Function has to match the exported signature.
template <class Function>
Function EntryPoint(void* handle, const char* name) {
  auto function = reinterpret_cast<Function>(dlsym(handle, name));
  if (function == nullptr) throw PluginHostError(std::string("the plug-in exports no ") + name);
  return function;
}

}  // namespace

AAX_Result PanelSupportDescriptionHost::AcquireFeatureProperties(AAX_CTypeID feature, AAX_IFeatureInfo** info) {
  if (info == nullptr) return AAX_ERROR_NULL_ARGUMENT;
  *info = nullptr;
  if (feature != AAXATTR_ClientFeature_Panel) return AAX_ERROR_UNIMPLEMENTED;
  *info = new SupportLevelInfo(level_);
  return AAX_SUCCESS;
}

std::filesystem::path PluginHost::ImageOf(const std::filesystem::path& bundle) {
  const std::string arch = std::string(
#if defined(__x86_64__)
      "x86_64"
#elif defined(__aarch64__)
      "aarch64"
#else
      "unknown"
#endif
      ) + "-linux";
  const std::string name = bundle.stem().string();
  return bundle / "Contents" / arch / (name + ".so");
}

PluginHost::PluginHost(const std::filesystem::path& image) {
  // Clears any earlier loader error, so the text read after a failed dlopen belongs to this call.
  dlerror();
  handle_ = dlopen(image.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* text = dlerror();
    throw PluginHostError("cannot load " + image.string() + ": " + (text != nullptr ? text : "unknown loader error"));
  }
  const AAX_SHostServices services{1, &RecordPluginTrace};
  EntryPoint<ACFStartupFunction>(handle_, "ACFStartup")(&services);
}

PluginHost::~PluginHost() {
  // The collection goes while the plug-in is still started. Shutdown is looked up with plain dlsym
  // because EntryPoint would throw, and an exception leaving a destructor ends the process. No
  // dlclose follows, so the image's code stays mapped.
  collection_.reset();
  if (auto shutdown = reinterpret_cast<ACFShutdownFunction>(dlsym(handle_, "ACFShutdown"))) shutdown();
}

const AAX_CCollection& PluginHost::Describe(std::int32_t panelSupportLevel, AAX_CCollectionFaults faults,
                                            AAX_Result* result) {
  // The collection gets a raw pointer to this object, so it is made first and kept as a member. A
  // later Describe replaces both, which ends the life of a collection reference handed out before.
  descriptionHost_ = std::make_unique<PanelSupportDescriptionHost>(panelSupportLevel);
  collection_ = std::make_unique<AAX_CCollection>(descriptionHost_.get(), std::move(faults));
  const AAX_Result described = EntryPoint<ACFRegisterPluginFunction>(handle_, "ACFRegisterPlugin")(collection_.get());
  if (result != nullptr) *result = described;
  return *collection_;
}

PluginInstance PluginHost::CreateInstance(const std::string& effectID, std::uint32_t instanceID) {
  if (!collection_) throw PluginHostError("the plug-in is not registered");
  const auto factory = EntryPoint<ACFGetClassFactoryFunction>(handle_, "ACFGetClassFactory");
  // Asks the class factory for the creator of one kind of object and runs it. The object comes
  // back as void*, so each static_cast below must name the very type the creator converted from.
  const auto create = [&](AAX_CTypeID procID) {
    AAX_CProcPtr creator = nullptr;
    if (factory(collection_.get(), effectID.c_str(), procID, &creator) != AAX_SUCCESS || creator == nullptr) {
      throw PluginHostError("effect " + effectID + " has no creator for proc " + std::to_string(procID));
    }
    void* object = creator();
    if (object == nullptr) throw PluginHostError("effect " + effectID + " could not create proc " + std::to_string(procID));
    return object;
  };
  PluginInstance instance;
  instance.effectID = effectID;
  instance.instanceID = instanceID;
  instance.parameters.reset(static_cast<AAX_CEffectParameters*>(create(AAX_ProcPtrID_Create_EffectParameters)));
  if (instance.parameters->Initialize() != AAX_SUCCESS) throw PluginHostError("EffectInit failed for " + effectID);
  // Held on the heap so the address given to the GUI stays the same when the instance is moved.
  instance.controller = std::make_unique<InstanceController>(instanceID);
  instance.gui.reset(static_cast<AAX_CEffectGUI*>(create(AAX_ProcPtrID_Create_EffectGUI)));
  instance.gui->Initialize(instance.controller.get());
  instance.taskAgent.reset(static_cast<AAX_CTaskAgent*>(create(AAX_ProcPtrID_Create_TaskAgent)));
  return instance;
}

std::vector<std::string> PluginHost::Traces() {
  std::lock_guard guard(gPluginHostTraceMutex);
  return gPluginHostTraces;
}

void* PluginHost::Symbol(const char* name) const { return dlsym(handle_, name); }

void RunProcessOnAudioThread(AAX_CProcessProc process, std::vector<void*> contexts) {
  // Capturing by reference works because join returns only after process has finished with
  // contexts. The two pointers mark the first entry and one past the last.
  std::thread audio([&] { process(contexts.data(), contexts.data() + contexts.size()); });
  audio.join();
}

std::vector<std::uint8_t> ParseArgumentBytes(const std::string& spec) {
  const std::size_t colon = spec.find(':');
  if (colon == std::string::npos) throw PluginHostError("argument value without a kind: " + spec);
  const std::string kind = spec.substr(0, colon);
  const std::string text = spec.substr(colon + 1);
  std::vector<std::uint8_t> bytes;
  const auto little = [&](std::uint64_t value, int size) {
    // Lowest byte first whatever the machine's order: u32:1 becomes 01 00 00 00, and i32:-1
    // becomes ff ff ff ff.
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  try {
    if (kind == "i32") {
      little(static_cast<std::uint32_t>(std::stoi(text, nullptr, 0)), 4);
    } else if (kind == "u32") {
      little(static_cast<std::uint32_t>(std::stoul(text, nullptr, 0)), 4);
    } else if (kind == "i64") {
      little(static_cast<std::uint64_t>(std::stoll(text, nullptr, 0)), 8);
    } else if (kind == "str") {
      bytes.assign(text.begin(), text.end());
      bytes.push_back(0);
    } else if (kind == "strs") {
      std::stringstream items(text);
      // "strs:a,b" gives 61 00 62 00. An empty item between two commas adds a lone 00; empty text
      // adds no bytes.
      for (std::string item; std::getline(items, item, ',');) {
        bytes.insert(bytes.end(), item.begin(), item.end());
        bytes.push_back(0);
      }
    } else if (kind == "hex") {
      if (text.size() % 2 != 0) throw PluginHostError("odd number of hex digits: " + spec);
      for (std::size_t i = 0; i < text.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
      }
    } else if (kind == "size") {
      bytes.assign(std::stoul(text), 0);
    } else {
      throw PluginHostError("unknown argument kind: " + kind);
    }
  } catch (const std::logic_error&) {
    // std::stoi and its kin throw invalid_argument or out_of_range, both logic_errors.
    // PluginHostError is a runtime_error, so the more exact messages thrown above pass this
    // handler by.
    throw PluginHostError("unreadable argument value: " + spec);
  }
  return bytes;
}

AAX_CTypeID FourCharCodeOf(const std::string& text) {
  if (text.size() != 4) throw PluginHostError("not a four-character code: " + text);
  AAX_CTypeID code = 0;
  // The first letter ends in the top byte: "AXdL" becomes 0x4158644C. The cast to an unsigned byte
  // stops a char above 0x7F from sign-extending over the letters before it.
  for (char c : text) code = (code << 8) | static_cast<std::uint8_t>(c);
  return code;
}

std::string FourCharText(AAX_CTypeID code) {
  std::string text(4, '?');
  for (int i = 0; i < 4; ++i) {
    const auto byte = static_cast<std::uint8_t>(code >> (24 - 8 * i));
    // 0x4158004C gives "AX?L": the zero byte leaves its '?' in place.
    if (byte >= 0x20 && byte <= 0x7E) text[static_cast<std::size_t>(i)] = static_cast<char>(byte);
  }
  return text;
}

}  // namespace standin
