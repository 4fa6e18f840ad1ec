// rename-tracks: classifies track names from the command line, the way the panel's naming service
// does, to try knowledge-base changes without the panel.
//
//   rename-tracks [--kb PATH] NAME...
//
// For each name it prints one line: the name, the top category (or "-"), the confidence and the new
// name, separated by tabs. Without --kb the kit's own knowledge_base.json is used (see
// ResourceLocator: ORVIN_RENAME_KB, else the copy beside the program or the folder fixed at build
// time). Either way the compiled form is cached in the user's cache folder.
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Coding/NumberText.h"
#include "VardaRenameKit/KnowledgeBase.h"
#include "VardaRenameKit/VardaClassifier.h"

namespace {

constexpr std::string_view kUsage = "usage: rename-tracks [--kb PATH] NAME...\n";

struct Arguments {
  std::optional<std::string> knowledgeBase;
  std::vector<std::string> names;
};

std::optional<Arguments> parse(int argc, char** argv) {
  Arguments arguments;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument(argv[i]);
    if (argument == "--kb") {
      if (i + 1 >= argc) return std::nullopt;
      arguments.knowledgeBase = argv[++i];
    } else if (argument == "--help" || argument == "-h") {
      return std::nullopt;
    } else {
      arguments.names.emplace_back(argument);
    }
  }
  if (arguments.names.empty()) return std::nullopt;
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  const auto arguments = parse(argc, argv);
  if (!arguments) {
    std::cerr << kUsage;
    return 2;
  }
  try {
    using namespace varda::rename;
    const KnowledgeBase kb =
        arguments->knowledgeBase ? KnowledgeBase::contentsOf(*arguments->knowledgeBase) : KnowledgeBase::bundled();
    const VardaClassifier classifier(kb);
    for (const auto& name : arguments->names) {
      const RenameResult result = classifier.classify(name, ProcessingLevel::rename);
      std::cout << name << '\t' << result.topCategory().value_or("-") << '\t'
                << platform::NumberText::fixed(result.confidence, 3) << '\t'
                << result.name.value_or("") << '\n';
    }
  } catch (const std::exception& error) {
    std::cerr << "rename-tracks: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
