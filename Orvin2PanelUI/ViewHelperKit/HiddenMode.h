// HiddenMode: how a view is hidden: not at all, made invisible and inert while keeping its place
// and size in the layout, or removed so its neighbours close up. A QML view maps `keepsPlace` to
// opacity 0 with input off, and `removed` to visible: false. Pure; any thread.
#pragma once

namespace orvin2 {

enum class HiddenMode { shown, keepsPlace, removed };

constexpr HiddenMode hiddenMode(bool hidden, bool remove) {
  if (!hidden) return HiddenMode::shown;
  return remove ? HiddenMode::removed : HiddenMode::keepsPlace;
}

}  // namespace orvin2
