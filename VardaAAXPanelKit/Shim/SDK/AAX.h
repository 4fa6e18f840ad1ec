// AAX: the basic vocabulary of our plug-in SDK layer, the small interface the plug-in shim is written
// against and the plug-in host stand-in implements the host half of. Results, the four-character
// code helper, view points, stem formats and the completion status of a host task.
//
// The layer is compiled into the plug-in and into the host, each with its own copy: what crosses
// between them are the C entry points of AAX_ACF.h and objects of the abstract interfaces below,
// whose virtual tables both sides build from these same headers. No exception and no RTTI query
// crosses that line.
#pragma once

#include <cstdint>

using AAX_Result = std::int32_t;
using AAX_CTypeID = std::uint32_t;
using AAX_CPropertyValue = std::int32_t;
using AAX_EStemFormat = std::uint32_t;

enum AAX_EError : AAX_Result {
  AAX_SUCCESS = 0,
  AAX_ERROR_NULL_OBJECT = -20004,
  AAX_ERROR_UNIMPLEMENTED = -20009,
  AAX_ERROR_UNKNOWN_EXCEPTION = -20042,
  AAX_ERROR_INVALID_ARGUMENT = -20043,
  AAX_ERROR_NULL_ARGUMENT = -20044,
};
// The result a task agent answers when it already runs as many tasks as it takes; the SDK gives it
// no name of its own.
inline constexpr AAX_Result AAX_RESULT_TOO_MANY_TASKS = -20054;

// The packed form of a four-character code: the first letter in the most significant byte.
constexpr std::uint32_t AAX_FourCharCode(const char (&text)[5]) {
  return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
         (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

// A view extent: vertical first, then horizontal.
struct AAX_Point {
  float vert = 0;
  float horz = 0;
};

// Stem formats: the stem index in the high 16 bits, the channel count in the low 16 bits.
inline constexpr AAX_EStemFormat AAX_eStemFormat_Mono = 0x00000001;
inline constexpr AAX_EStemFormat AAX_eStemFormat_Stereo = 0x00010002;
inline constexpr AAX_EStemFormat AAX_eStemFormat_None = 0xFF9C0000;

// How a host task ended (AAX_ITask::SetDone).
enum AAX_TaskCompletionStatus : std::int32_t {
  AAX_TaskCompletionStatus_Done = 1,
  AAX_TaskCompletionStatus_Canceled = 2,
  AAX_TaskCompletionStatus_Error = 3,
};

// The host's "no instance id" (AAX_IController::GetInstanceID).
inline constexpr std::uint32_t AAX_kUndefinedInstanceID = 0xFFFFFFFF;

// The client feature a host reports a support level for through AAX_IDescriptionHost.
inline constexpr AAX_CTypeID AAXATTR_ClientFeature_Panel = AAX_FourCharCode("Pnel");
// The support level of a feature the host fully supports.
inline constexpr std::int32_t AAX_eSupportLevel_Supported = 2;

// Proc pointer ids of an effect's objects.
inline constexpr AAX_CTypeID AAX_ProcPtrID_Create_EffectParameters = 0;
inline constexpr AAX_CTypeID AAX_ProcPtrID_Create_EffectGUI = 1;
inline constexpr AAX_CTypeID AAX_ProcPtrID_Create_TaskAgent = 6;

// The kind of view container a host hands a GUI: on this platform kind 1 is a host QQuickItem*.
inline constexpr std::int32_t AAX_eViewContainer_Type_Item = 1;

// Trace priority of the messages the plug-in writes for the host.
inline constexpr std::int32_t kAAX_Trace_Priority_Normal = 0x08000000;
