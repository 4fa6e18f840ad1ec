// rename-kit-bundle-probe OUTPUT NAME...: a program that builds the track-name classifier the way
// a product does, from the bundled knowledge base the kit finds on its own, and writes
// "name<TAB>top category or -<TAB>new name" per name to OUTPUT. Its log goes to standard error.
// The kit's tests copy it into a bundle of their making, to see what an installed program finds.
#include "VardaRenameKit/VardaClassifier.h"

#include "Platform/Logging/Logging.h"

#include <exception>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: rename-kit-bundle-probe OUTPUT NAME...\n";
    return 2;
  }
  platform::Logging::configure({.minimumLevel = platform::LogLevel::info, .consoleOutput = true});
  try {
    using namespace varda::rename;
    const VardaClassifier classifier;
    std::ofstream out(argv[1]);
    for (int i = 2; i < argc; ++i) {
      const RenameResult result = classifier.classify(argv[i], ProcessingLevel::rename);
      out << argv[i] << '\t' << result.topCategory().value_or("-") << '\t' << result.name.value_or("") << '\n';
    }
  } catch (const std::exception& error) {
    std::cerr << "rename-kit-bundle-probe: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
