// TrackMenuAction: a command a host adds to every track header's context menu (the editor screen
// builds the list; the multitrack view and the gutter pass it down). Its identity is its title,
// shown verbatim; choosing it calls the action with the id of the track whose menu was used, also
// when that track is part of a multi-selection. A plain value.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "Platform/Uuid/Uuid.h"

namespace orvin::editor {

struct TrackMenuAction {
  TrackMenuAction(std::string title, std::function<void(const platform::Uuid&)> action)
      : id(title), title(std::move(title)), action(std::move(action)) {}

  std::string id;
  std::string title;
  std::function<void(const platform::Uuid&)> action;
};

}  // namespace orvin::editor
