/*
 * Carries a failed result as an exception from the assignment that meets it to CaptureResult,
 * which traces it and turns it back into a plain result.
 */
#include "VardaAAXPanelKit/Shim/SDK/AAX_Exception.h"

#include "VardaAAXPanelKit/Shim/SDK/AAX_Trace.h"

AAX_CheckedResult& AAX_CheckedResult::operator=(AAX_Result result) {
  // Stored before the throw, so Result() still gives the failed value afterwards.
  result_ = result;
  if (result != AAX_SUCCESS) throw AAX::Exception::ResultError(result, AAX::ResultText(result));
  return *this;
}

namespace AAX {

std::string ResultText(AAX_Result result) { return "AAX_Result " + std::to_string(result); }

AAX_Result CaptureResult(const Exception::ResultError& error, const char* file, int line, const char* function) {
  AAX_Trace(kAAX_Trace_Priority_Normal, "%s line %d (%s) exception caught: %s (captured)", file, line, function,
            error.what());
  return error.Result();
}

}  // namespace AAX
