// standin-defaults: the desktop's reader of preferences (see DefaultsTool.h), over the
// Platform/Defaults domains of this user's configuration folder ($XDG_CONFIG_HOME).
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Defaults/Defaults.h"
#include "StandIns/ProTools/Defaults/DefaultsTool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const standin::DefaultsTool::Result result = standin::DefaultsTool::run(
      arguments, [](const std::string& domain) { return platform::Defaults(domain).dictionaryRepresentation(); });
  std::fwrite(result.out.data(), 1, result.out.size(), stdout);
  std::fwrite(result.err.data(), 1, result.err.size(), stderr);
  return result.status;
}
