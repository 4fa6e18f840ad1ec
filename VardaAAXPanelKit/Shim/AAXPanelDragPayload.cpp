// The plug-in's drag export: the panel library calls it, by name, to turn one clip dragged out of
// the panel into the host's drop payload. It checks the flat description, fills the SDK's drop data
// and returns the payload as malloc'd UTF-8 the caller frees; every refusal logs one line on
// "bridge" and returns NULL. Reentrant; keeps nothing.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "VardaAAXPanelKit/AAXPanelBoundary/AAXPanelBoundary.h"
#include "VardaAAXPanelKit/Shim/AAXPanelBridge.h"
#include "VardaAAXPanelKit/Shim/AAXPanelExport.h"
#include "VardaAAXPanelKit/Shim/AAXPanelShimLog.h"
#include "VardaAAXPanelKit/Shim/AAXPanelTaskArguments.h"
#include "VardaAAXPanelKit/Shim/SDK/AAX_DragAndDrop.h"

namespace {

// The null and first-byte tests come first, so strlen runs only on a non-null pointer.
bool IsNonEmptyUTF8(const char* text) {
  return text != nullptr && text[0] != '\0' && varda::panelkit::AAXPanelTask::IsValidUTF8(text, std::strlen(text));
}

// Every refusal is a single return statement at its call site: the message is logged and the null
// result handed on in one step.
char* DragPayloadRefusal(const std::string& message) {
  varda::panelkit::BridgeLog().error(message);
  return nullptr;
}

// Fields that both drag kinds use are checked first, then the kind picks the drop data. The
// duration unit and tempo are checked only for the tempo kind; a plain audio drag ignores whatever
// they hold.
char* CopyDragPayload(std::uint32_t kind, std::uint32_t stemFormat, std::uint32_t sampleRate, double duration,
                      std::uint32_t durationUnit, double tempo, const char* filePath, const char* clipName,
                      std::uint32_t instanceID) {
  if (!IsNonEmptyUTF8(filePath) || !IsNonEmptyUTF8(clipName)) {
    return DragPayloadRefusal("dragPayload: filePath and clipName must be non-empty UTF-8");
  }
  // Written as !(duration > 0) because a NaN compares false with everything and would slip past
  // duration <= 0; isfinite then refuses infinity.
  if (sampleRate == 0 || !(duration > 0) || !std::isfinite(duration)) {
    return DragPayloadRefusal("dragPayload: sampleRate and duration must be positive");
  }
  if (stemFormat == AAX_eStemFormat_None) {
    return DragPayloadRefusal("dragPayload: AAX_eStemFormat_None cannot describe a clip");
  }
  if (instanceID == AAXPANEL_UNDEFINED_INSTANCE_ID) {
    return DragPayloadRefusal("dragPayload: the instance id is the AAX undefined sentinel");
  }
  std::string payload;
  if (kind == AAXPANEL_DRAG_KIND_AUDIO_WITH_TEMPO) {
    // The unit arrives as a plain integer, so it is matched against the two known values before
    // the cast below turns it into the enum.
    if (durationUnit != AAX_eDurationUnit_Seconds && durationUnit != AAX_eDurationUnit_Beats) {
      return DragPayloadRefusal("dragPayload: unknown duration unit " + std::to_string(durationUnit));
    }
    if (!(tempo > 0) || !std::isfinite(tempo)) {
      return DragPayloadRefusal("dragPayload: a tempo payload needs a positive tempo");
    }
    payload = AAX::GetDragAndDropPayload(AAX_SDropDataAudioWithTempo{
        stemFormat, sampleRate, tempo, duration, static_cast<AAX_EDurationUnit>(durationUnit), filePath, clipName,
        instanceID});
  } else if (kind == AAXPANEL_DRAG_KIND_AUDIO) {
    payload = AAX::GetDragAndDropPayload(
        AAX_SDropDataAudio{stemFormat, sampleRate, duration, filePath, clipName, instanceID});
  } else {
    return DragPayloadRefusal("dragPayload: unknown drag kind " + std::to_string(kind));
  }
  // An empty string is taken as the SDK's refusal, so it never reaches the caller as an empty
  // payload.
  if (payload.empty()) return DragPayloadRefusal("dragPayload: the SDK rejected the drop data");
  if (!varda::panelkit::AAXPanelTask::IsValidUTF8(payload)) {
    return DragPayloadRefusal("dragPayload: the SDK payload is not valid UTF-8");
  }
  // Allocated with malloc because the caller frees it across a C boundary. The extra byte takes
  // the terminating NUL that c_str() supplies.
  char* copy = static_cast<char*>(std::malloc(payload.size() + 1));
  // Caught by the catch-all in the exported function, so running out of memory here also ends as a
  // logged NULL.
  if (copy == nullptr) throw std::bad_alloc();
  std::memcpy(copy, payload.c_str(), payload.size() + 1);
  return copy;
}

}  // namespace

// The C entry point catches what CopyDragPayload throws, since a C++ exception must not unwind
// into a caller that expects a C function.
extern "C" AAXPANEL_EXPORT char* AAXPanelBridge_CopyDragPayloadV1(uint32_t kind, uint32_t stemFormat,
                                                                  uint32_t sampleRate, double duration,
                                                                  uint32_t durationUnit, double tempo,
                                                                  const char* filePath, const char* clipName,
                                                                  uint32_t instanceID) {
  try {
    return CopyDragPayload(kind, stemFormat, sampleRate, duration, durationUnit, tempo, filePath, clipName, instanceID);
  } catch (const varda::panelkit::PanelException& exception) {
    // PanelException has a name of its own besides what(), so it is caught separately and both go
    // into the log.
    return DragPayloadRefusal("dragPayload: raised " + exception.name() + ": " + exception.what());
  } catch (...) {
    return DragPayloadRefusal("dragPayload: raised an exception of another kind");
  }
}
