// AAX_Exception: the checked-result style the plug-in describes itself in. A call's result is
// assigned to an AAX_CheckedResult, which throws an AAX::Exception::ResultError for any result but
// AAX_SUCCESS; AAX_CAPTURE runs a group of such calls, and when one fails traces
//     "<file> line <n> (<function>) exception caught: <text> (captured)"
// and stores the failed result, so the next group still runs. Exceptions never leave the plug-in:
// every entry point the host calls catches them.
#pragma once

#include <stdexcept>
#include <string>

#include "VardaAAXPanelKit/Shim/SDK/AAX.h"

namespace AAX::Exception {

// A non-zero result, with a text that names it.
class ResultError : public std::runtime_error {
 public:
  ResultError(AAX_Result result, const std::string& what) : std::runtime_error(what), result_(result) {}
  AAX_Result Result() const { return result_; }

 private:
  AAX_Result result_;
};

}  // namespace AAX::Exception

class AAX_CheckedResult {
 public:
  AAX_CheckedResult() = default;
  // Throws ResultError for any result but AAX_SUCCESS.
  AAX_CheckedResult& operator=(AAX_Result result);
  AAX_Result Result() const { return result_; }

 private:
  AAX_Result result_ = AAX_SUCCESS;
};

namespace AAX {

// "AAX_Result <value>": how a failed result reads in traces.
std::string ResultText(AAX_Result result);
// Traces the capture line for `error` and returns its result.
AAX_Result CaptureResult(const Exception::ResultError& error, const char* file, int line, const char* function);

}  // namespace AAX

// Runs the statements; a ResultError they raise is traced and its result stored in `resultVariable`.
#define AAX_CAPTURE(resultVariable, functionName, ...)                                           \
  do {                                                                                           \
    try {                                                                                        \
      __VA_ARGS__                                                                                \
    } catch (const AAX::Exception::ResultError& aaxCapturedError) {                              \
      resultVariable = AAX::CaptureResult(aaxCapturedError, __FILE__, __LINE__, functionName);   \
    }                                                                                            \
  } while (false)
