#pragma once
// The overhead displays' pictures (assets/images/bars/) packed into one texture
// when first asked for, each handed out as a region of it: every bar, frame and
// badge of every display then draws in the same batch, so the overlay's draw calls
// follow its pictures and fonts, not the number of characters.

#include <string_view>

#include "engine/render/Texture2D.h"

namespace game {

class BarAtlas {
public:
    static constexpr std::string_view FOLDER = "assets/images/bars/";
    // The region of that picture ("HpBarFull.png"); null when the picture is not packaged.
    [[nodiscard]] static engine::TextureRef get(std::string_view file);
};

}  // namespace game
