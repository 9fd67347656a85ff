#pragma once
// Packaged interface pictures by path below the data root, shared while any
// style holds them, so a hundred skinned windows read each picture once. Small ones
// are regions of one shared page (UiPicturePage), so they draw together.

#include <string_view>

#include "engine/render/Texture2D.h"

namespace game {

class UiTexture {
public:
    // Null when the picture is missing or unreadable (the look then leaves it out).
    [[nodiscard]] static engine::TextureRef get(std::string_view relative);
};

}  // namespace game
