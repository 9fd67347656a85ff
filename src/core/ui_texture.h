#pragma once
// Packaged interface pictures by path below the data root, shared while any
// style holds them, so a hundred skinned windows read each picture once. Small ones
// are regions of one shared page (UiPicturePage), so they draw together.

#include <string_view>

#include "engine/render/Texture2D.h"

namespace engine {
class Image;
}

namespace game {

class UiTexture {
public:
    // Null when the picture is missing or unreadable (the look then leaves it out).
    [[nodiscard]] static engine::TextureRef get(std::string_view relative);
    // A picture the client makes itself (a plate, a gradient), known as `key`, on the same
    // page when small: the first picture given for a key is the one kept.
    [[nodiscard]] static engine::TextureRef made(std::string_view key, const engine::Image& picture);
    // The same, but null when the picture does not go on the page (too large, page full).
    [[nodiscard]] static engine::TextureRef on_page(std::string_view key, const engine::Image& picture);
};

}  // namespace game
