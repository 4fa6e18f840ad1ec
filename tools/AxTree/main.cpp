// ax-tree: prints the interface tree of a running application (by default the workstation,
// "com.avid.ProTools") as its accessibility endpoint publishes it, or presses a menu item:
//     ax-tree [--bundle ID]
//     ax-tree [--bundle ID] --press "Track>Scroll to Track…"
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Accessibility/EndpointBackend.h"
#include "Platform/Accessibility/SocketEndpointClient.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Workspace/Workspace.h"
#include "tools/AxTree/AxTreeTool.h"

int main(int argc, char** argv) {
  std::string error;
  const std::optional<axtree::Options> options =
      axtree::parseArguments(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << "ax-tree: " << error << '\n' << axtree::usage();
    return 2;
  }
  if (options->help) {
    std::cout << axtree::usage();
    return 0;
  }
  try {
    const platform::Workspace workspace = platform::Workspace::shared();
    auto client = std::make_shared<platform::ax::SocketEndpointClient>(platform::SteadyClock::shared());
    platform::ax::EndpointBackend backend(client, workspace.endpointResolver());
    return axtree::run(*options, workspace, backend, std::cout, std::cerr);
  } catch (const std::exception& failure) {
    std::cerr << "ax-tree: " << failure.what() << '\n';
    return 1;
  }
}
