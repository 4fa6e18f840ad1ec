// DefaultsTool: the stand-in's `standin-defaults`, the desktop's command-line reader of
// preferences, which the helper runs where the system's defaults tool would be.
//
//   standin-defaults read <domain> [<key>]
//   standin-defaults read -g [<key>]          (the global domain, "NSGlobalDomain")
//
// It reads Platform/Defaults domains (the workstation's preferences live in the domain named by
// its bundle identifier) and prints a value the way the system tool does, as an old-style
// property list: a text at the top level as it is; arrays as "(" lines ")" and dictionaries as
// "{" "key = value;" lines "}", nested four spaces deeper per level; texts inside them quoted unless
// they are ASCII letters and digits only; numbers in decimal, booleans as 1 or 0, data as
// "{length = N, bytes = 0x...}" and dates as "YYYY-MM-DD hh:mm:ss +0000". Exit status 0.
//
//   (
//       "en-GB",
//       fr
//   )
//
// A missing key prints "The domain/default pair of (<domain>, <key>) does not exist" on standard
// error and exits 1; a domain with no key at all read whole prints "Domain <domain> does not
// exist" and exits 1; a domain that cannot be read (a name that is not a plain file name, no
// configuration folder) says why and exits 1; wrong arguments print the usage and exit 64.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Coding/Value.h"

namespace standin {

class DefaultsTool {
 public:
  static constexpr std::string_view kGlobalDomain = "NSGlobalDomain";
  static constexpr int kUsageStatus = 64;

  // The whole domain as a dictionary (empty when it holds nothing); may throw to say the domain
  // cannot be read.
  using DomainReader = std::function<platform::Dictionary(const std::string& domain)>;

  struct Result {
    int status = 0;
    std::string out;
    std::string err;
  };

  // Runs the tool with `arguments` (without the program's name).
  static Result run(const std::vector<std::string>& arguments, const DomainReader& readDomain);

  // `value` as the tool prints it at the top level (without the final line feed).
  static std::string describe(const platform::Value& value);
};

}  // namespace standin
