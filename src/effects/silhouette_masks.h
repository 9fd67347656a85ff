#pragma once
// Characters' frames copied onto the map objects' page, so that characters' shadow
// twins and the props' twins (one shared material) go out in one draw of the height
// view instead of one each time a character and a prop take turns in paint order; the
// same room's colour layer holds the frame too, and the frame draws from there where
// it is drawn plainly (AtlasTexture::set_drawn_copy), so characters and the rows of
// props they stand among can share the world's draws as well. A frame goes there once,
// as its own pixels (trimmed margins kept); the copy is found again by where the
// frame's pixels lie. Frames whose pixels live on the GPU
// alone, those past the budget and those the page has no room for (it is never grown
// for them) are drawn as they are; a frame refused is not tried again.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <tuple>
#include <map>

#include "engine/core/ObjectRef.h"
#include "engine/core/Node.h"
#include "engine/render/Texture2D.h"

namespace engine {
class Texture;
}

namespace game {

class SpriteObjectPictures;

class SilhouetteMasks {
public:
    // Page pixels the copies may take in all (each place also takes the page's other layers).
    static constexpr std::int64_t BUDGET_PIXELS = 1024 * 1024;
    // Frames remembered, copied or refused; past it a new frame is drawn as it is.
    static constexpr std::size_t MAX_FRAMES = 4096;

    // The picture a twin of `frame` draws: its copy on `pictures`' page, or `frame` itself.
    [[nodiscard]] engine::TextureRef picture_for(const engine::TextureRef& frame, SpriteObjectPictures* pictures);

private:
    // Where a frame's pixels lie: its source texture and region, and its margins.
    using Key = std::tuple<const engine::Texture*, int, int, int, int, int, int, int, int>;
    struct Copy {
        std::weak_ptr<const engine::Texture> source;  // the key's texture, while it lives
        engine::TextureRef picture;
        engine::TextureRef colour;  // the same pixels on the colour layer
    };
    void _reset(SpriteObjectPictures* pictures);
    static void _draw_from(const engine::Texture2D& frame, const engine::TextureRef& colour);

    engine::ObjectRef<engine::Node> _pictures;
    std::map<Key, Copy> _copies;
    std::int64_t _used = 0;
};

}  // namespace game
