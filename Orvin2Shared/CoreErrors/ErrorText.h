// The plain text of a failure, for a log line or a message that shows it as it is: the exception's
// what(), or "unknown error" for something thrown that is no std::exception.
//
// Texts with a form of their own are made where that form is owned: the export's records
// (ExportRecovery::errorText, with the scripting error's case), the scripting kit's log texts
// (varda::protools::describeError) and the panel's replies (a CoreError's detail alone).
#pragma once

#include <exception>
#include <string>

namespace orvin2 {

std::string errorText(const std::exception_ptr& error);

// The text of the exception being handled; call it inside a catch block only.
inline std::string currentErrorText() { return errorText(std::current_exception()); }

}  // namespace orvin2
