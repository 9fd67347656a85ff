#pragma once
// The controls the game's windows use most, in their states (normal, hover,
// pressed, disabled, focused, checked, open), laid out as a game window over a
// tiled ground. The toolkit's golden-image test renders it
// headless and compares it with a reference picture.

#include <memory>

#include "engine/core/Node.h"
#include "engine/core/Vector2i.h"
#include "engine/render/Font.h"

namespace engine {

inline constexpr Vector2i UI_GALLERY_SIZE{840, 600};

// Builds the gallery under `parent` (which must be in a tree: focus and open
// popups need the interface). The gallery root is a Control named "UiGallery".
void build_ui_gallery(Node& parent);

}  // namespace engine
