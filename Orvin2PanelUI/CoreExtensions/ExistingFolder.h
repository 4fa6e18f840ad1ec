// existingFolder: the folder a stored path setting names, when it is a folder now.
//
// Stored folder settings (remembered dialog folders, the default destination) keep their path as
// text and are read through this, so a folder that was removed or replaced by a file reads as none
// without its setting being touched.
#pragma once

#include "Platform/Coding/Value.h"

#include <filesystem>
#include <optional>

namespace orvin2 {

// None when `stored` is absent, not text, empty, or names no directory (symbolic links followed).
std::optional<std::filesystem::path> existingFolder(const std::optional<platform::Value>& stored);

}  // namespace orvin2
