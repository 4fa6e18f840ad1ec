/* AAXPanelBoundary: everything that crosses between the plug-in ("Orvin Panel.so") and the panel
 * library (libOrvin2PanelUI.so), which are built apart and meet only in the host's process.
 *
 * The plug-in loads the library with RTLD_LOCAL and binds its entry points by name; the library finds
 * the plug-in's drag export by name in the already loaded plug-in image. Nothing else is shared: no
 * C++ type, no allocator other than the C library's malloc/free, no exception. Every record below is
 * a C-layout record on a 64-bit little-endian machine with natural alignment; its size and every
 * field's offset are fixed for version 1 and checked at compile time on both sides.
 *
 * Ownership, for every function below:
 *  - An error slot is a `char**`. NULL is allowed and only suppresses the message. Otherwise the
 *    callee first stores NULL in it; on failure it may store a malloc'd NUL-terminated UTF-8 text,
 *    which the caller owns and frees with free(). Success leaves the slot NULL.
 *  - The manifest (AAXPanelCopyManifestV1) is malloc'd bytes plus their length; the caller frees
 *    them. The bytes are JSON and carry no terminating NUL.
 *  - The drag payload (AAXPanelBridge_CopyDragPayloadV1) is malloc'd NUL-terminated UTF-8 that the
 *    caller frees.
 *  - A view controller comes with one reference that the caller gives back with `release`; `retain`
 *    takes another. Releasing the last reference tears the panel's view down.
 *  - The task handler contract is the library's and the sink table is the plug-in's: both are
 *    static for the life of the process and are never freed by anyone.
 *  - A request record, its arrays and strings are the plug-in's, valid only until `invoke`
 *    returns; a completion record is the handler's, read only during `complete`.
 */
#ifndef VARDA_AAXPANEL_BOUNDARY_H
#define VARDA_AAXPANEL_BOUNDARY_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define AAXPANEL_BOUNDARY_STATIC_ASSERT(condition, message) static_assert(condition, message)
extern "C" {
#else
#define AAXPANEL_BOUNDARY_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

/* ---- Versions, codes and limits ---------------------------------------------------------------- */

/* The only version of the task contract and of every record below. */
#define AAXPANEL_TASK_CONTRACT_VERSION 1u
#define AAXPANEL_VIEW_CONTROLLER_VERSION 1u

/* Task families: four-character codes, first letter in the most significant byte. */
#define AAXPANEL_TASK_DROP_TO_TRACK 0x41586454u    /* AXdT */
#define AAXPANEL_TASK_DROP_TO_TIMELINE 0x4158644Cu /* AXdL */
#define AAXPANEL_TASK_DROP_TO_HOST 0x41586448u     /* AXdH */
#define AAXPANEL_TASK_DROP_TO_FILE 0x41586446u     /* AXdF */

/* Outcome of a completion. */
#define AAXPANEL_TASK_OUTCOME_COMPLETED 1u
#define AAXPANEL_TASK_OUTCOME_FAILED 2u
#define AAXPANEL_TASK_OUTCOME_CANCELLED 3u

/* Failure codes of a failed completion. */
#define AAXPANEL_TASK_FAILURE_INVALID_ARGUMENTS 1
#define AAXPANEL_TASK_FAILURE_UNSUPPORTED_TASK 2
#define AAXPANEL_TASK_FAILURE_HANDLER_UNAVAILABLE 3
#define AAXPANEL_TASK_FAILURE_IO_FAILURE 4
#define AAXPANEL_TASK_FAILURE_CANCELLED_BY_HOST 5
#define AAXPANEL_TASK_FAILURE_INTERNAL_FAILURE 6

/* What `invoke` answers: accepted (the handler completes later), answered (the handler has already
 * called `complete` for the token), or refused (any other value; 2 by convention). */
#define AAXPANEL_TASK_INVOKE_ANSWERED 0
#define AAXPANEL_TASK_INVOKE_ACCEPTED 1
#define AAXPANEL_TASK_INVOKE_REFUSED 2

/* Results of AAXPanelTask_SetHandlerV1 (the host's result values). */
#define AAXPANEL_RESULT_SUCCESS 0
#define AAXPANEL_RESULT_UNKNOWN_EXCEPTION (-20042)
#define AAXPANEL_RESULT_INVALID_ARGUMENT (-20043)

/* Limits fixed by version 1. */
#define AAXPANEL_TASK_MAX_TRACKS 4096u
#define AAXPANEL_TASK_MAX_FILES 4096u
#define AAXPANEL_TASK_MAX_MESSAGE_BYTES 512u
#define AAXPANEL_TASK_MAX_ARGUMENT_BYTES 0x100000u
#define AAXPANEL_TASK_MAX_LIVE_TASKS 64u

/* The host's "no instance id". */
#define AAXPANEL_UNDEFINED_INSTANCE_ID 0xFFFFFFFFu

/* Drag kinds and duration units of AAXPanelBridge_CopyDragPayloadV1. */
#define AAXPANEL_DRAG_KIND_AUDIO 1u
#define AAXPANEL_DRAG_KIND_AUDIO_WITH_TEMPO 2u
#define AAXPANEL_DRAG_DURATION_SECONDS 1u
#define AAXPANEL_DRAG_DURATION_BEATS 2u

/* The drag's clipboard type for the host. */
#define AAXPANEL_DRAG_MIME_TYPE "com.avid.custom-aax.dawproject"

/* ---- Task records ------------------------------------------------------------------------------ */

/* One host drop task, as the plug-in hands it to the handler. Which fields a family sets:
 *   DropToTrack: trackCount, trackIDs, stemFormats, hostEditMode, timeSamples, dragData;
 *   DropToTimeline: hostEditMode, timeSamples, dragData;  DropToHost: hostEditMode, dragData;
 *   DropToFile: fileDirectory (optional), dragData.  All others are 0 or NULL, reserved bytes 0. */
typedef struct AAXPanelTaskRequestV1 {
  uint32_t version;               /* 1 */
  uint32_t taskType;              /* a family code */
  uint64_t token;                 /* the plug-in's handle of the live task; never 0 */
  uint64_t hostTaskID;            /* 0 when the host gave none */
  uint32_t trackCount;            /* 0 unless DropToTrack */
  uint8_t reserved0[4];
  const char* const* trackIDs;    /* trackCount non-empty UTF-8 texts, or NULL */
  const uint32_t* stemFormats;    /* trackCount raw stem formats, or NULL */
  uint8_t hasHostEditMode;        /* 0 or 1 */
  uint8_t reserved1[3];
  uint32_t hostEditMode;          /* raw: base in bits 0-15, modifiers above */
  uint8_t hasTimeSamples;         /* 0 or 1 */
  uint8_t reserved2[7];
  int64_t timeSamples;
  const char* fileDirectory;      /* absolute UTF-8 path, or NULL */
  const char* dragData;           /* non-empty UTF-8; never NULL */
} AAXPanelTaskRequestV1;

/* The handler's answer to one task. Flags: any non-zero byte is set. */
typedef struct AAXPanelTaskCompletionV1 {
  uint32_t version;               /* 1 */
  uint32_t outcome;               /* AAXPANEL_TASK_OUTCOME_* */
  uint32_t fileCount;             /* completed: at most 4096 */
  uint8_t reserved0[4];
  const char* const* filePaths;   /* completed: fileCount absolute UTF-8 paths; NULL only with 0 */
  uint8_t hasTransposeSemitones;  /* completed: transpose values are given */
  uint8_t reserved1[3];
  uint32_t semitoneCount;
  const float* semitones;         /* semitoneCount values, one per file; NULL only with 0 */
  int32_t failureCode;            /* failed: AAXPANEL_TASK_FAILURE_* */
  uint8_t reserved2[4];
  const char* failureMessage;     /* failed: UTF-8 reason, or NULL */
} AAXPanelTaskCompletionV1;

/* The plug-in's sink: one constant table; its functions may be called from any thread, inside
 * `invoke` and `cancel` too, and report nothing back. */
typedef struct AAXPanelTaskSinkV1 {
  uint64_t version; /* 1 */
  void (*reportProgress)(uint64_t token, double fraction);
  void (*complete)(uint64_t token, const AAXPanelTaskCompletionV1* completion);
  uint8_t (*isCancelled)(uint64_t token);
} AAXPanelTaskSinkV1;

/* The library's task handler. The plug-in copies the 32 bytes when it installs it; `context`,
 * `invoke` and `cancel` must stay valid until the handler is cleared or replaced. */
typedef struct AAXPanelTaskHandlerContractV1 {
  uint32_t version; /* 1 */
  uint8_t reserved0[4];
  void* context;    /* handed back to invoke and cancel; may be NULL */
  int32_t (*invoke)(void* context, const AAXPanelTaskRequestV1* request, const AAXPanelTaskSinkV1* sink);
  void (*cancel)(void* context, uint64_t token); /* may be NULL */
} AAXPanelTaskHandlerContractV1;

/* ---- View controller --------------------------------------------------------------------------- */

/* A panel view for one host instance: an opaque, reference-counted object of the library whose
 * first bytes are this record. `rootItem` answers the panel's root item (a QQuickItem*), building
 * the view on its first call, or NULL when there is none; the caller places it into the host's
 * container item and binds its size to the container's. All three are called on the main thread. */
typedef struct AAXPanelViewControllerV1 AAXPanelViewControllerV1;
struct AAXPanelViewControllerV1 {
  uint32_t version; /* 1 */
  uint8_t reserved0[4];
  void (*retain)(AAXPanelViewControllerV1* controller);
  void (*release)(AAXPanelViewControllerV1* controller);
  void* (*rootItem)(AAXPanelViewControllerV1* controller);
};

/* ---- Layout checks ----------------------------------------------------------------------------- */

AAXPANEL_BOUNDARY_STATIC_ASSERT(sizeof(void*) == 8, "the records are laid out for 64-bit pointers");

AAXPANEL_BOUNDARY_STATIC_ASSERT(sizeof(AAXPanelTaskHandlerContractV1) == 32, "contract size");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskHandlerContractV1, version) == 0, "contract version");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskHandlerContractV1, context) == 8, "contract context");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskHandlerContractV1, invoke) == 16, "contract invoke");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskHandlerContractV1, cancel) == 24, "contract cancel");

AAXPANEL_BOUNDARY_STATIC_ASSERT(sizeof(AAXPanelTaskSinkV1) == 32, "sink size");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskSinkV1, version) == 0, "sink version");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskSinkV1, reportProgress) == 8, "sink reportProgress");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskSinkV1, complete) == 16, "sink complete");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskSinkV1, isCancelled) == 24, "sink isCancelled");

AAXPANEL_BOUNDARY_STATIC_ASSERT(sizeof(AAXPanelTaskRequestV1) == 88, "request size");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskRequestV1, version) == 0, "request version");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskRequestV1, taskType) == 4, "request taskType");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskRequestV1, token) == 8, "request token");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskRequestV1, hostTaskID) == 16, "request hostTaskID");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskRequestV1, trackCount) == 24, "request trackCount");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskRequestV1, reserved0) == 28, "request reserved0");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskRequestV1, trackIDs) == 32, "request trackIDs");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskRequestV1, stemFormats) == 40, "request stemFormats");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskRequestV1, hasHostEditMode) == 48, "request hasHostEditMode");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskRequestV1, reserved1) == 49, "request reserved1");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskRequestV1, hostEditMode) == 52, "request hostEditMode");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskRequestV1, hasTimeSamples) == 56, "request hasTimeSamples");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskRequestV1, reserved2) == 57, "request reserved2");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskRequestV1, timeSamples) == 64, "request timeSamples");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskRequestV1, fileDirectory) == 72, "request fileDirectory");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskRequestV1, dragData) == 80, "request dragData");

AAXPANEL_BOUNDARY_STATIC_ASSERT(sizeof(AAXPanelTaskCompletionV1) == 56, "completion size");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskCompletionV1, version) == 0, "completion version");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskCompletionV1, outcome) == 4, "completion outcome");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskCompletionV1, fileCount) == 8, "completion fileCount");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskCompletionV1, reserved0) == 12, "completion reserved0");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskCompletionV1, filePaths) == 16, "completion filePaths");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskCompletionV1, hasTransposeSemitones) == 24,
                                "completion hasTransposeSemitones");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskCompletionV1, reserved1) == 25, "completion reserved1");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskCompletionV1, semitoneCount) == 28, "completion semitoneCount");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskCompletionV1, semitones) == 32, "completion semitones");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskCompletionV1, failureCode) == 40, "completion failureCode");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskCompletionV1, reserved2) == 44, "completion reserved2");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelTaskCompletionV1, failureMessage) == 48, "completion failureMessage");

AAXPANEL_BOUNDARY_STATIC_ASSERT(sizeof(AAXPanelViewControllerV1) == 32, "view controller size");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelViewControllerV1, version) == 0, "view controller version");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelViewControllerV1, retain) == 8, "view controller retain");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelViewControllerV1, release) == 16, "view controller release");
AAXPANEL_BOUNDARY_STATIC_ASSERT(offsetof(AAXPanelViewControllerV1, rootItem) == 24, "view controller rootItem");

/* ---- The panel library's exports --------------------------------------------------------------- */
/* All three must be called on the main thread (the application object's thread; a process without
 * one has no main thread): elsewhere they return NULL and store
 *   "<name> must be called on the main thread: the panel declaration's static values and its
 *    Qt Quick view are main-actor isolated."                                                       */

/* The panel's build manifest as JSON (sorted keys, no whitespace), `*length` bytes; NULL on failure
 * with `*length` 0. `length` must not be NULL. */
unsigned char* AAXPanelCopyManifestV1(size_t* length, char** error);
/* A new view controller for a host instance (0xFFFFFFFF when the host gives none). */
AAXPanelViewControllerV1* AAXPanelCreateViewControllerV1(uint32_t instanceID, char** error);
/* The library's task handler for `contractVersion`, or NULL: with an error for a version other than
 * 1, without one when the panel declares no handler. */
const AAXPanelTaskHandlerContractV1* AAXPanelTaskHandlerV1(uint32_t contractVersion, char** error);

typedef unsigned char* (*AAXPanelCopyManifestV1Function)(size_t* length, char** error);
typedef AAXPanelViewControllerV1* (*AAXPanelCreateViewControllerV1Function)(uint32_t instanceID, char** error);
typedef const AAXPanelTaskHandlerContractV1* (*AAXPanelTaskHandlerV1Function)(uint32_t contractVersion,
                                                                              char** error);

/* ---- The plug-in's exports --------------------------------------------------------------------- */

/* Installs (version 1, `invoke` set; copied), clears (NULL) or refuses (-20043) the one task
 * handler of the process; -20042 when the task registry cannot be reached. */
int32_t AAXPanelTask_SetHandlerV1(const AAXPanelTaskHandlerContractV1* contract);
/* The plug-in's constant sink table, the same one every `invoke` receives. */
const AAXPanelTaskSinkV1* AAXPanelTask_SinkV1(void);
/* The host's drag-and-drop payload for one clip dragged out of the panel, or NULL when an argument
 * is refused (the reason goes to the plug-in's log). Reentrant; keeps nothing. */
char* AAXPanelBridge_CopyDragPayloadV1(uint32_t kind, uint32_t stemFormat, uint32_t sampleRate, double duration,
                                       uint32_t durationUnit, double tempo, const char* filePath,
                                       const char* clipName, uint32_t instanceID);

typedef int32_t (*AAXPanelTask_SetHandlerV1Function)(const AAXPanelTaskHandlerContractV1* contract);
typedef const AAXPanelTaskSinkV1* (*AAXPanelTask_SinkV1Function)(void);
typedef char* (*AAXPanelBridge_CopyDragPayloadV1Function)(uint32_t kind, uint32_t stemFormat, uint32_t sampleRate,
                                                          double duration, uint32_t durationUnit, double tempo,
                                                          const char* filePath, const char* clipName,
                                                          uint32_t instanceID);

#ifdef __cplusplus
}
#endif

#endif /* VARDA_AAXPANEL_BOUNDARY_H */
