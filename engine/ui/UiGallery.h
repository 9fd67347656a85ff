#pragma once
// One of every interface control in its states (normal, hover, pressed,
// disabled, focused, checked, selected, open), laid out as a game screen: a
// two-column window over tiled ground with a picker, a tooltip, an open menu,
// two dialogs and a drag in progress beside it. The toolkit's golden-image test
// renders it headless at UI_GALLERY_SIZE and compares it with a reference picture.

#include <memory>

#include "engine/core/Node.h"
#include "engine/core/Vector2i.h"
#include "engine/render/Font.h"

namespace engine {

inline constexpr Vector2i UI_GALLERY_SIZE{1280, 720};

// Builds the gallery under `parent` (which must be in a tree: focus and open
// popups need the interface). The gallery root is a Control named "UiGallery".
void build_ui_gallery(Node& parent);

}  // namespace engine
