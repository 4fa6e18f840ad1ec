// AAXPANEL_EXPORT: marks the few C entry points an image offers by name. Everything else the shim
// and the panel library compile is hidden (and the images' version scripts keep only these).
#pragma once

#define AAXPANEL_EXPORT __attribute__((visibility("default")))
