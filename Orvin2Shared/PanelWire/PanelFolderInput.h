// PanelFolderInput: one routing folder of the session and the bus it takes its input from, as a
// route discovery reply of scope `folderInputs` carries it.
//
// Keys: "folder" and "inputBus", always written, the empty text when missing; a value of the
// wrong kind fails the body. A plain value.
#pragma once

#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelFolderInput {
  // The folder's name.
  std::string folder;
  // The name of the bus that feeds the folder.
  std::string inputBus;

  static PanelFolderInput decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelFolderInput&, const PanelFolderInput&) = default;
};

}  // namespace orvin2
