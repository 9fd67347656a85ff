#pragma once
// Characters' frames copied onto the map objects' page, so that characters' shadow
// twins and the props' twins (one shared material) go out in one draw of the height
// view instead of one each time a character and a prop take turns in paint order; the
// same room's colour layer holds the frame too, and the frame draws from there
// (AtlasTexture::set_drawn_copy), so characters and the rows of props they stand among
// share the world's draws as well. The colour layer also keeps what lies half the
// frame's sheet's width to its right (a tinted sheet's mask) half the page's width to the
// right of the copy, so a tint that reads the mask there draws from the copy too.
// The copies live in rooms of a band of rows set apart on the page (FrameRooms): a room
// whose frame no shadow shows any more goes to the next frame that needs one, so the
// band holds the frames shown now. The copy is found again by where the frame's pixels
// lie. Frames whose pixels live on the GPU alone and those that find no room are drawn
// as they are (and asked about again next time).

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/ObjectRef.h"
#include "engine/render/Texture2D.h"
#include "src/effects/frame_rooms.h"

namespace engine {
class Texture;
}

namespace game {

class SpriteObjectPictures;

class SilhouetteMasks {
public:
    // Rows of the objects' page set apart for the rooms, taken when the first frame comes (a
    // page of 256 full rows grows to some 620 for them). A market crowd of two hundred in the sample
    // outfits shows some four hundred frames (all its walks and stands): a band that holds fewer hands its
    // rooms on from frame to frame, and each copy is a write into a page the GPU still reads.
    static constexpr int BAND_HEIGHT = 360;
    // Rows the page may grow by for the band; a larger full page keeps characters on their sheets.
    static constexpr int MOST_PAGE_GROWTH = 512;

    // The picture a twin of `frame` draws: its copy on `pictures`' page, or `frame` itself.
    [[nodiscard]] engine::TextureRef picture_for(const engine::TextureRef& frame, SpriteObjectPictures* pictures);
    // The band's rooms, taken and free.
    [[nodiscard]] const FrameRooms& rooms() const { return _rooms; }

private:
    // Where a frame's pixels lie: its source texture and region, and its margins.
    using Key = std::tuple<const engine::Texture*, int, int, int, int, int, int, int, int>;
    struct Copy {
        std::weak_ptr<const engine::Texture> source;  // the key's texture, while it lives
        std::size_t room = 0;
        engine::TextureRef picture;  // on the height layer, held by the twins that show it
        engine::TextureRef colour;   // the same pixels on the colour layer: the frames' drawn copy
        bool keeps_right_half = false;
    };
    void _reset(SpriteObjectPictures* pictures);
    // A room for a frame of `size`, its former frame's copy let go; none when the band is full.
    [[nodiscard]] std::optional<std::size_t> _room_for(engine::Vector2i size, SpriteObjectPictures& pictures);
    // Gives back the rooms whose copies no twin holds any more (or whose sheet is gone).
    void _collect();
    static void _draw_from(const engine::Texture2D& frame, const Copy& copy);

    engine::ObjectRef<engine::Node> _pictures;
    bool _band_asked = false;
    int _band_page = 0;
    FrameRooms _rooms;
    std::map<Key, Copy> _copies;
    std::vector<std::optional<Key>> _held_by;  // per room: the frame whose copy is in it
};

}  // namespace game
