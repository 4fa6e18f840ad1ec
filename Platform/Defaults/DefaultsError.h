// DefaultsError: why a user defaults domain could not be opened or changed.
//
// Thrown by Defaults. Reading never throws (a missing or damaged document reads as an empty
// domain); only naming a domain and writing to one can fail.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class DefaultsError : public std::runtime_error {
 public:
  enum class Kind {
    invalidDomain,  // the domain name is not a plain file name
    invalidValue,   // the value cannot be stored: text that is not UTF-8, nesting too deep, too large
    writeFailed,    // the document could not be written; the domain is unchanged
  };

  DefaultsError(Kind kind, const std::string& detail);

  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

}  // namespace platform
