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
#include "tools/CommandLine/ToolCommandLine.h"

namespace {

constexpr std::string_view kUsage = "usage: rename-tracks [--kb PATH] NAME...\n";

constexpr orvintools::ToolOption kOptions[] = {{.name = "--kb", .takesValue = true}};

}  // namespace

int main(int argc, char** argv) {
  const orvintools::ToolCommandLine line = orvintools::ToolCommandLine::read(argc, argv, kOptions);
  if (const std::optional<int> status = orvintools::endBeforeWork(line, "rename-tracks", kUsage)) return *status;
  if (line.operands().empty()) return orvintools::refuseUsage("rename-tracks", "no track name given", kUsage);
  const std::optional<std::string> knowledgeBase = line.value("--kb");
  try {
    using namespace varda::rename;
    const KnowledgeBase kb =
        knowledgeBase ? KnowledgeBase::contentsOf(*knowledgeBase) : KnowledgeBase::bundled();
    const VardaClassifier classifier(kb);
    for (const auto& name : line.operands()) {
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
