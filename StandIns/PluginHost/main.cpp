// plugin-host: the plug-in host stand-in. Loads a plug-in bundle as a host does and drives it.
// `plugin-host --help` lists every command with its options and every step of `open` (the tables
// below and OpenSteps()). The bundle defaults to the one built beside this program
// (<build>/bundle/Orvin Panel.aaxplugin). Exits 0 when the command ran, 1 when what it checks
// failed, 2 on a usage or loading error.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include <QImage>

#include "StandIns/PluginHost/DropPayloadText.h"
#include "StandIns/PluginHost/PanelHostWindow.h"
#include "StandIns/PluginHost/PanelOpenCommand.h"
#include "StandIns/PluginHost/PluginHost.h"
#include "StandIns/PluginHost/ScreenshotComparison.h"
#include "VardaAAXPanelKit/AAXPanelBoundary/AAXPanelBoundary.h"
#include "tools/CommandLine/ToolCommandLine.h"

namespace {

using standin::PluginHost;
using standin::PluginHostError;

// The command line after parsing. Values are kept per option in the order given; the options
// without a value are listed apart.
struct Options {
  std::string command;
  std::map<std::string, std::vector<std::string>> values;
  std::vector<std::string> flags;

  std::string Value(const std::string& name, const std::string& fallback = {}) const {
    const auto found = values.find(name);
    // The last value wins: with --rate 44100 --rate 48000 this gives 48000. back() on an empty
    // vector is undefined, so that case falls back too.
    return found == values.end() || found->second.empty() ? fallback : found->second.back();
  }
  bool Has(const std::string& name) const { return values.contains(name); }
  bool Flag(const std::string& name) const {
    for (const std::string& flag : flags) {
      if (flag == name) return true;
    }
    return false;
  }
};

// One command: how it is called and what it does, as --help prints it.
struct Command {
  const char* name;
  const char* synopsis;
  const char* description;
};

// This table does more than feed --help: main matches the command word against the names, and
// OptionsOf reads the accepted options out of the synopsis. An option missing from the synopsis is
// therefore refused, and a new command also needs its branch in main.
const Command kCommands[] = {
    {"describe", "[--bundle B] [--panel-level N] [--refuse-descriptor K]...",
     "registers the plug-in and lists what it described: each effect with its names, category, role, "
     "component, procs, resources, properties and its bypass parameter's texts; then the manufacturer, "
     "packages, version, the plug-in's traces and the result."},
    {"process", "[--bundle B] [--frames N]",
     "runs the audio callback on its own thread with separate and in-place stereo buffers, a null context "
     "and blocks of length 0 and -1, and says whether the audio came through unchanged."},
    {"drop", "[--bundle B] [--instances 1,2] [--cancel-during-setdone] --task \"<spec>\"...",
     "opens each instance's view (which loads the panel library and installs its task handler), then hands "
     "the agents drop tasks and prints what each task answered. A task spec is \"<type> [id=<n>] "
     "[instance=<n>] <key>=<kind>:<value>...\", for instance \"AXdL id=7 h_em=u32:1 samp=i64:480 "
     "tdat=str:clip\" (kinds: i32 u32 i64 str strs hex size)."},
    {"open", "[--bundle B] [--instances 7,8] [--size WxH] [--title-strip] [--step S]... [--screenshot out.png]",
     "opens each instance's view in a container item of one window and prints what each shows; --size "
     "docks each panel at that size beside the host's own area; --title-strip draws the plug-in window's "
     "header strip (its buttons and the host's controls) above the panels; each --step (below) then drives the "
     "window in order; with --screenshot writes every open window as PNG and quits."},
    {"compare", "--image A.png --reference B.png",
     "says whether a screenshot matches its reference within the screenshots' tolerance."},
    {"drag-payload",
     "[--bundle B] --kind K --stem S --rate R --duration D [--unit U] [--tempo T] --file PATH --clip NAME "
     "--instance ID [--null-file 1]",
     "asks the plug-in's drag export for a clip's payload and prints it and its fields, or null."},
};

// Every command and every step of `open`, for --help.
void PrintHelp(std::ostream& out) {
  out << "usage: plugin-host <command> [options]\n\ncommands:\n";
  for (const Command& command : kCommands) {
    out << "  plugin-host " << command.name << " " << command.synopsis << "\n      " << command.description << "\n";
  }
  out << "\nsteps of open (--step <name>:<argument>):\n";
  for (const standin::OpenStep& step : standin::OpenSteps()) {
    out << "  " << step.name << ":" << step.argument << "\n      " << step.description << "\n";
  }
  out << "\nThe bundle defaults to the one built beside this program (<build>/bundle/Orvin Panel.aaxplugin).\n"
         "Exit status: 0 when the command ran, 1 when what it checks failed, 2 on a usage or loading error.\n";
}

// The options of `command`, as its synopsis lists them: every word that begins with "--". Each may be
// given again (the last value counts); the two flags take no value.
std::vector<orvintools::ToolOption> OptionsOf(const Command& command) {
  std::vector<orvintools::ToolOption> options;
  // The names put into the options are views of the table's string literals, which live as long as
  // the program, so they stay valid after this function returns.
  const std::string_view synopsis = command.synopsis;
  for (std::size_t at = synopsis.find("--"); at != std::string_view::npos;) {
    // A name ends at a blank or a bracket, or at the end of the text, where find_first_of gives
    // npos and min cuts it to the size. "[--title-strip]" yields --title-strip.
    const std::size_t end = std::min(synopsis.find_first_of(" ]", at), synopsis.size());
    const std::string_view name = synopsis.substr(at, end - at);
    // ParseOptions repeats these two names to sort flags from values; a new flag has to be added
    // in both places.
    const bool flag = name == "--cancel-during-setdone" || name == "--title-strip";
    options.push_back({.name = name, .takesValue = !flag, .repeats = true});
    at = synopsis.find("--", end);
  }
  return options;
}

// The command's options, read by the tools' one rule; a word the command does not take is refused.
Options ParseOptions(const Command& command, const std::vector<std::string>& words) {
  const std::vector<orvintools::ToolOption> known = OptionsOf(command);
  // subspan(1) drops the command word, so words must not be empty; main has checked that.
  const orvintools::ToolCommandLine line =
      orvintools::ToolCommandLine::read(std::span<const std::string>(words).subspan(1), known);
  if (line.refusal()) throw PluginHostError(*line.refusal() + " (for " + command.name + ")");
  if (!line.operands().empty()) throw PluginHostError("unexpected argument: " + line.operands().front());
  Options options;
  options.command = command.name;
  for (const auto& [name, value] : line.given()) {
    if (name == "--cancel-during-setdone" || name == "--title-strip") {
      options.flags.push_back(name);
    } else {
      options.values[name].push_back(value);
    }
  }
  return options;
}

// "help" as the command, or "--help" or "-h" anywhere before a "--".
bool AsksForHelp(const std::vector<std::string>& words) {
  if (!words.empty() && words.front() == "help") return true;
  // Without a "--" find returns end() and the whole line is searched. As main asks this before
  // parsing, help is printed even where --help stands in the place of an option's value.
  const auto end = std::find(words.begin(), words.end(), "--");
  return std::any_of(words.begin(), end, [](const std::string& word) { return word == "--help" || word == "-h"; });
}

std::filesystem::path DefaultBundle() {
  std::error_code error;
  // With the error_code overload a failed read does not throw but gives an empty path, and the
  // result is then bundle/Orvin Panel.aaxplugin relative to the working directory.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  // <build>/StandIns/PluginHost/plugin-host -> <build>/bundle/...
  return self.parent_path().parent_path().parent_path() / "bundle" / "Orvin Panel.aaxplugin";
}

std::filesystem::path BundleOf(const Options& options) {
  return options.Has("--bundle") ? std::filesystem::path(options.Value("--bundle")) : DefaultBundle();
}

// JSON escaping keeps a text with quotes or line breaks on one output line. dump() throws on
// invalid UTF-8, which main reports with status 2.
std::string Quoted(const std::string& text) { return nlohmann::json(text).dump(); }

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

void PrintParameters(const AAX_CEffectParameters& parameters) {
  // Each text is the parameter's own formatting of a normalized value: its default, then 0.0 and
  // 1.0, the two ends of the range.
  const AAX_CParameterManager& manager = parameters.Parameters();
  for (std::size_t i = 0; i < manager.NumParameters(); ++i) {
    const AAX_IParameter* parameter = manager.GetParameter(i);
    std::cout << "  parameter " << Quoted(parameter->Identifier()) << " " << Quoted(parameter->Name()) << " steps "
              << parameter->GetNumberOfSteps() << " type " << parameter->GetType() << " automatable "
              << (parameter->Automatable() ? "yes" : "no") << " default "
              << Quoted(parameter->GetValueString(parameter->GetNormalizedDefaultValue())) << " false "
              << Quoted(parameter->GetValueString(0.0)) << " true " << Quoted(parameter->GetValueString(1.0)) << "\n";
  }
}

void PrintEffect(PluginHost& host, const AAX_CCollection::Effect& effect) {
  const AAX_CEffectDescriptor& descriptor = *effect.descriptor;
  std::cout << "effect " << effect.id << "\n  names";
  for (const std::string& name : descriptor.names) std::cout << " " << Quoted(name);
  std::cout << "\n  categories";
  for (std::uint32_t category : descriptor.categories) std::cout << " " << category;
  std::cout << "\n  role " << (descriptor.role ? Hex(*descriptor.role) : std::string("none")) << "\n";
  for (const AAX_CComponentDescriptor* component : descriptor.components) {
    // A field the component did not describe prints as ~0u, 4294967295, so the line keeps its
    // shape.
    std::cout << "  component audioIn " << component->audioIn.value_or(~0u) << " audioOut "
              << component->audioOut.value_or(~0u) << " bufferLength " << component->bufferLength.value_or(~0u);
    if (component->privateData) {
      std::cout << " privateData " << component->privateData->field << " size " << component->privateData->size
                << " options " << component->privateData->options;
    }
    std::cout << " process " << (component->processProc != nullptr ? "native" : "none") << "\n  component properties";
    if (component->processProperties != nullptr) {
      for (const auto& [id, value] : component->processProperties->Properties()) {
        // Cast to unsigned so that a negative value prints as its 32-bit pattern, -1 as
        // 0xFFFFFFFF.
        std::cout << " " << id << "=" << Hex(static_cast<std::uint32_t>(value));
      }
    }
    std::cout << "\n";
  }
  std::cout << "  procs";
  for (const auto& [id, create] : descriptor.procPtrs) std::cout << " " << id;
  std::cout << "\n  resources";
  if (descriptor.resources.empty()) std::cout << " none";
  for (const auto& [type, info] : descriptor.resources) std::cout << " " << type << " " << Quoted(info);
  std::cout << "\n  properties";
  if (descriptor.properties != nullptr) {
    for (const auto& [id, value] : descriptor.properties->Properties()) std::cout << " " << id << "=" << value;
  }
  std::cout << "\n";
  // The parameters are reached through an instance, so one is made here and dropped when the
  // function returns. CreateInstance runs the GUI and task agent creators as well, so an effect
  // lacking any of the three ends the command with status 2.
  standin::PluginInstance instance = host.CreateInstance(effect.id, 1);
  PrintParameters(*instance.parameters);
}

int Describe(const Options& options) {
  PluginHost host(PluginHost::ImageOf(BundleOf(options)));
  AAX_CCollectionFaults faults;
  if (const auto refused = options.values.find("--refuse-descriptor"); refused != options.values.end()) {
    // Each --refuse-descriptor adds one number to the set; a word that is no number makes stoi
    // throw, before the plug-in describes anything.
    for (const std::string& call : refused->second) faults.refusedDescriptorCalls.insert(std::stoi(call));
  }
  AAX_Result result = AAX_SUCCESS;
  const AAX_CCollection& collection = host.Describe(std::stoi(options.Value("--panel-level", "2")), faults, &result);
  for (const AAX_CCollection::Effect& effect : collection.Effects()) PrintEffect(host, effect);
  std::cout << "manufacturer " << Quoted(collection.ManufacturerName()) << "\npackages";
  for (const std::string& name : collection.PackageNames()) std::cout << " " << Quoted(name);
  std::cout << "\nversion "
            << (collection.PackageVersion() ? std::to_string(*collection.PackageVersion()) : std::string("none"))
            << "\n";
  // Traces are read after the effects are printed, so they include what the plug-in wrote while
  // PrintEffect made its instances.
  for (const std::string& trace : PluginHost::Traces()) std::cout << "trace " << trace << "\n";
  // The result is printed for the reader to judge and does not change the exit status.
  std::cout << "result " << result << "\n";
  return 0;
}

// Stereo buffers of one block: a ramp per channel, so any change or swap shows.
struct StereoBlock {
  std::vector<float> left, right;
  // Points into left and right of this very object, so a copied block would still refer to the
  // buffers of the original.
  float* channels[2];
  explicit StereoBlock(std::size_t frames, float offset) : left(frames), right(frames) {
    for (std::size_t i = 0; i < frames; ++i) {
      // With offset 0.25, frame 1 holds 0.251 on the left and -0.252 on the right: sign and slope
      // both tell the channels apart.
      left[i] = offset + static_cast<float>(i) * 0.001f;
      right[i] = -offset - static_cast<float>(i) * 0.002f;
    }
    channels[0] = left.data();
    channels[1] = right.data();
  }
};

// The record the process procedure reads through a void pointer. The order of its members has to
// agree with the fields the component describes, since nothing here compares the two.
struct ProcessContext {
  float* const* inputs;
  float* const* outputs;
  const std::int32_t* bufferLength;
  void* privateData;
};

int Process(const Options& options) {
  PluginHost host(PluginHost::ImageOf(BundleOf(options)));
  AAX_Result result = AAX_SUCCESS;
  const AAX_CCollection& collection = host.Describe(2, {}, &result);
  if (collection.Effects().empty() || collection.Effects().front().descriptor->components.empty()) {
    std::cout << "no component described\n";
    return 1;
  }
  const AAX_CProcessProc process = collection.Effects().front().descriptor->components.front()->processProc;
  const std::size_t frames = std::stoul(options.Value("--frames", "512"));
  const std::int32_t length = static_cast<std::int32_t>(frames);
  // Contexts carry the address of a length, not the length, so these constants must outlive the
  // call; RunProcessOnAudioThread returns after its thread has ended.
  const std::int32_t zero = 0;
  const std::int32_t negative = -1;
  std::uint32_t privateData[4] = {0xA5A5A5A5u, 0, 0, 0};

  // Output starts from another offset than input, 9.0 against 0.25, so an output that was not
  // written cannot pass as a copy.
  StereoBlock separateIn(frames, 0.25f), separateOut(frames, 9.0f);
  StereoBlock inPlace(frames, 0.5f);
  const StereoBlock inPlaceExpected(frames, 0.5f);
  // The outputs for lengths 0 and -1 hold ramps of their own. Copying emptyIn over them would show
  // as 0.75 where 7.0 or 8.0 is expected.
  StereoBlock emptyIn(frames, 0.75f), emptyOut(frames, 7.0f), negativeOut(frames, 8.0f);
  const StereoBlock emptyOutExpected(frames, 7.0f), negativeOutExpected(frames, 8.0f);

  ProcessContext separate{separateIn.channels, separateOut.channels, &length, privateData};
  ProcessContext same{inPlace.channels, inPlace.channels, &length, privateData};
  ProcessContext empty{emptyIn.channels, emptyOut.channels, &zero, privateData};
  ProcessContext below{emptyIn.channels, negativeOut.channels, &negative, privateData};
  // One call gets all five entries. The null stands second, so the procedure has to step over it
  // to reach the ones behind it.
  standin::RunProcessOnAudioThread(process, {&separate, nullptr, &same, &empty, &below});

  bool ok = true;
  const auto report = [&](const char* what, bool passed) {
    std::cout << what << ": " << (passed ? "ok" : "FAILED") << "\n";
    ok = ok && passed;
  };
  report("separate buffers: output equals input",
         separateOut.left == separateIn.left && separateOut.right == separateIn.right);
  report("in place: audio unchanged", inPlace.left == inPlaceExpected.left && inPlace.right == inPlaceExpected.right);
  report("length 0: skipped", emptyOut.left == emptyOutExpected.left && emptyOut.right == emptyOutExpected.right);
  report("length -1: skipped",
         negativeOut.left == negativeOutExpected.left && negativeOut.right == negativeOutExpected.right);
  report("private data: untouched", privateData[0] == 0xA5A5A5A5u);
  std::cout << "process " << (ok ? "ok" : "FAILED") << "\n";
  return ok ? 0 : 1;
}

struct TaskSpec {
  AAX_CTypeID type = 0;
  std::uint64_t id = 0;
  std::uint32_t instance = 0;
  std::map<AAX_CTypeID, std::vector<std::uint8_t>> arguments;
};

TaskSpec ParseTaskSpec(const std::string& text, std::uint32_t defaultInstance) {
  // Splitting at white space means that a str value cannot contain a blank. "AXdL id=7 h_em=u32:1"
  // gives type 0x4158644C, id 7 and one argument of the bytes 01 00 00 00.
  std::stringstream words(text);
  TaskSpec spec;
  spec.instance = defaultInstance;
  std::string word;
  if (!(words >> word)) throw PluginHostError("empty task");
  // Any word of four characters is taken as a code, so "1234" is four letters here and not a
  // number; another length is read as a number, with 0x for hexadecimal.
  spec.type = word.size() == 4 ? standin::FourCharCodeOf(word) : static_cast<AAX_CTypeID>(std::stoul(word, nullptr, 0));
  while (words >> word) {
    // Split at the first '=', so a value may contain more of them.
    const std::size_t equals = word.find('=');
    if (equals == std::string::npos) throw PluginHostError("task word without '=': " + word);
    const std::string key = word.substr(0, equals);
    const std::string value = word.substr(equals + 1);
    // id and instance cannot clash with argument keys, which need exactly four characters.
    if (key == "id") {
      spec.id = std::stoull(value);
    } else if (key == "instance") {
      spec.instance = static_cast<std::uint32_t>(std::stoul(value));
    } else {
      spec.arguments[standin::FourCharCodeOf(key)] = standin::ParseArgumentBytes(value);
    }
  }
  return spec;
}

std::vector<std::uint32_t> InstanceIDs(const Options& options) {
  std::vector<std::uint32_t> ids;
  std::stringstream list(options.Value("--instances", "1"));
  // "7,8" gives 7 and 8. An empty item, as in "7,,8", makes stoul throw and the command ends with
  // status 2.
  for (std::string item; std::getline(list, item, ',');) ids.push_back(static_cast<std::uint32_t>(std::stoul(item)));
  return ids;
}

std::string HexBytes(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  // Two digits and the terminator. The bytes 01 and ff print as 01ff, the form the hex kind of a
  // task argument reads.
  char pair[3];
  for (std::uint8_t byte : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", byte);
    text += pair;
  }
  return text;
}

int Open(const Options& options) {
  standin::OpenOptions open;
  open.instances = InstanceIDs(options);
  if (options.Has("--screenshot")) open.screenshot = options.Value("--screenshot");
  if (options.Has("--size")) {
    open.size = standin::ParsePanelSize(options.Value("--size"));
    // An unreadable size is refused; leaving it unset would silently open the panels at the
    // plug-in's own size.
    if (!open.size) throw PluginHostError("--size takes <width>x<height>, for instance 342x765");
  }
  open.titleStrip = options.Flag("--title-strip");
  if (const auto steps = options.values.find("--step"); steps != options.values.end()) open.steps = steps->second;
  return standin::RunOpenCommand(PluginHost::ImageOf(BundleOf(options)), open);
}

// Two screenshots match as CompareScreenshots judges.
int Compare(const Options& options) {
  const QImage image(QString::fromStdString(options.Value("--image")));
  const QImage reference(QString::fromStdString(options.Value("--reference")));
  // QImage is null for an empty name as well as for a file it cannot read, so this one test covers
  // a forgotten option too.
  if (image.isNull() || reference.isNull()) throw PluginHostError("compare needs --image and --reference PNG files");
  const standin::ScreenshotComparison compared = standin::CompareScreenshots(image, reference);
  // Checked first because CompareScreenshots counts nothing for unequal sizes, and a line of 0
  // pixels would mislead. For 342x765 it allows 261630 / 200 = 1308 pixels.
  if (!compared.sameSize) {
    std::cout << "sizes differ: " << image.width() << "x" << image.height() << " against " << reference.width() << "x"
              << reference.height() << std::endl;
    return 1;
  }
  std::cout << compared.differing << " pixels differ (" << compared.allowed << " allowed)" << std::endl;
  return compared.matches() ? 0 : 1;
}

int Drop(const Options& options) {
  // The declaration order of the locals is also the order of teardown, reversed: the instances go
  // first, then the window with their containers, then the host, whose destructor shuts the
  // plug-in down, and last the application.
  standin::PreparePanelHostPlatform();
  const auto application = standin::MakePanelHostApplication();
  PluginHost host(PluginHost::ImageOf(BundleOf(options)));
  AAX_Result described = AAX_SUCCESS;
  const AAX_CCollection& collection = host.Describe(2, {}, &described);
  // The panel effect is taken to be the last one described, and a plug-in with a single effect
  // counts as having none.
  if (collection.Effects().size() < 2) throw PluginHostError("the plug-in described no panel effect");
  const std::string panelEffect = collection.Effects().back().id;
  const std::vector<std::uint32_t> ids = InstanceIDs(options);
  standin::PanelHostWindow window(ids.size(), QSize(342, 765));
  std::map<std::uint32_t, standin::PluginInstance> instances;
  for (std::size_t index = 0; index < ids.size(); ++index) {
    standin::PluginInstance& instance = instances[ids[index]] = host.CreateInstance(panelEffect, ids[index]);
    // The container's index is the position in the list, not the instance id: with 7,8 instance 8
    // gets container 1.
    instance.gui->SetViewContainer(AAX_eViewContainer_Type_Item, window.Container(index));
  }
  const auto tasks = options.values.find("--task");
  if (tasks == options.values.end()) throw PluginHostError("no --task given");
  for (const std::string& text : tasks->second) {
    // The default is the first key of an ordered map, thus the lowest id: with --instances 8,7 it
    // is 7.
    const TaskSpec spec = ParseTaskSpec(text, instances.begin()->first);
    const auto instance = instances.find(spec.instance);
    if (instance == instances.end()) throw PluginHostError("no instance " + std::to_string(spec.instance));
    AAX_CTaskAgent* agent = instance->second.taskAgent.get();
    AAX_CRecordingTask::Hooks hooks;
    if (options.Flag("--cancel-during-setdone")) {
      // A host whose SetDone waits for another thread that cancels a task of the same plug-in.
      hooks.onSetDone = [agent, id = spec.id](AAX_TaskCompletionStatus) {
        std::thread canceller([agent, id] { agent->CancelTask(id); });
        // Waiting here inside SetDone is the point: if the plug-in held a lock during SetDone that
        // CancelTask needs as well, the join would not return and the line below would not appear.
        canceller.join();
        std::cout << "cancel from another thread during SetDone returned\n";
      };
    }
    auto task = std::make_unique<AAX_CRecordingTask>(spec.type, spec.id, spec.arguments, std::move(hooks));
    // Taken before the move below: afterwards the agent owns the task and may destroy it, while
    // this shared pointer keeps the record readable.
    const std::shared_ptr<AAX_CRecordingTask::Journal> journal = task->GetJournal();
    const AAX_Result result = agent->AddTask(std::move(task));
    // Waits with a limit of five seconds; whatever was recorded by then is printed, and without a
    // status the last line reads "done none".
    journal->WaitUntilDone(std::chrono::seconds(5));
    std::cout << "task " << spec.id << " " << standin::FourCharText(spec.type) << " returned " << result << "\n";
    for (const AAX_CRecordingTask::Result& added : journal->Results()) {
      std::cout << "  result " << standin::FourCharText(added.type) << " " << HexBytes(added.bytes) << "\n";
    }
    for (float progress : journal->Progress()) std::cout << "  progress " << progress << "\n";
    const auto status = journal->Status();
    std::cout << "  done " << (status ? std::to_string(*status) : std::string("none")) << "\n";
  }
  std::cout << std::flush;
  return 0;
}

int DragPayload(const Options& options) {
  PluginHost host(PluginHost::ImageOf(BundleOf(options)));
  auto copy = reinterpret_cast<AAXPanelBridge_CopyDragPayloadV1Function>(host.Symbol("AAXPanelBridge_CopyDragPayloadV1"));
  if (copy == nullptr) throw PluginHostError("the plug-in exports no AAXPanelBridge_CopyDragPayloadV1");
  // Base 0 lets a number be given in decimal or with 0x, as the default stem is.
  const auto u32 = [&](const char* name, const char* fallback) {
    return static_cast<std::uint32_t>(std::stoul(options.Value(name, fallback), nullptr, 0));
  };
  const auto f64 = [&](const char* name, const char* fallback) { return std::strtod(options.Value(name, fallback).c_str(), nullptr); };
  const std::string file = options.Value("--file");
  const std::string clip = options.Value("--clip");
  // --null-file replaces the path by a null pointer whatever value it carries, so the export is
  // called without a file.
  char* payload = copy(u32("--kind", "1"), u32("--stem", "0x00010002"), u32("--rate", "48000"), f64("--duration", "1"),
                       u32("--unit", "1"), f64("--tempo", "0"), options.Has("--null-file") ? nullptr : file.c_str(),
                       clip.c_str(), u32("--instance", "1"));
  if (payload == nullptr) {
    std::cout << "payload null" << std::endl;
    return 0;
  }
  // Copied before the buffer is released with std::free, so the text outlives it and an exception
  // from DropPayloadLine leaks nothing.
  const std::string text(payload);
  std::free(payload);
  std::cout << "payload " << text << "\n" << standin::DropPayloadLine(text) << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> words(argv + 1, argv + argc);
    // Asked before the checks for an empty line and an unknown command, so --help works without a
    // command.
    if (AsksForHelp(words)) {
      PrintHelp(std::cout);
      return 0;
    }
    if (words.empty()) throw PluginHostError("no command");
    const auto command = std::find_if(std::begin(kCommands), std::end(kCommands),
                                      [&](const Command& c) { return words[0] == c.name; });
    if (command == std::end(kCommands)) {
      throw PluginHostError((words[0].starts_with("-") ? "unknown option " : "unknown command: ") + words[0]);
    }
    const Options options = ParseOptions(*command, words);
    if (options.command == "describe") return Describe(options);
    if (options.command == "process") return Process(options);
    if (options.command == "drop") return Drop(options);
    if (options.command == "open") return Open(options);
    if (options.command == "compare") return Compare(options);
    if (options.command == "drag-payload") return DragPayload(options);
    throw PluginHostError("unknown command: " + options.command);
  } catch (const std::exception& error) {
    // Exceptions from parsing and from the commands end here with status 2, also the
    // std::invalid_argument that stoi throws for a value such as --panel-level x. Status 1 comes
    // from the commands themselves, by return.
    std::cerr << "plugin-host: " << error.what() << "\n"
              << "usage: plugin-host describe|process|drop|open|compare|drag-payload [options] (plugin-host --help)\n";
    return 2;
  }
}
