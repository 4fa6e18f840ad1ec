#include "OrvinEditorEngine/Models/KeyShortcut.h"

#include "Platform/Text/CaseMapping.h"

namespace orvin::editor {

KeyShortcut::KeyShortcut(std::string_view keyEquivalent, EventModifiers modifiers)
    : character_(platform::CaseMapping::lowercased(keyEquivalent)),
      modifiers_(modifiers & EventModifiers::chordModifiers) {}

}  // namespace orvin::editor
