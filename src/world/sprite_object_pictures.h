#pragma once
// The picture side of the map-object catalog: decodes an object's layers out of the
// picture packs the first time its pictures are asked for, and copies every frame onto
// shared atlas pages that grow while the world streams in. A page has four matching
// layers (colour, normal, height, glow): one place means the same place on all four.
// Copies of a frame are kept until just before the frame is drawn, when every changed
// page reaches its textures once. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Node.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrames.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"
#include "src/world/object_pack.h"

namespace game {

class SpriteObjectDB;

// Where one frame of an object lies: page index and rectangle.
struct FramePlace {
    int page = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const FramePlace&) const = default;
};

// The highest point of a lit object's first-frame height map, in the frame's pixels.
struct LampHead {
    float x = 0.0f;
    float y = 0.0f;
    int height = -1;
    bool operator==(const LampHead&) const = default;
};

class SpriteObjectPictures : public engine::Node {
public:
    static constexpr std::string_view NODE_NAME = "SpriteObjectPictures";
    static constexpr std::string_view PICTURES_SUBDIR = "assets/sprite_objects";
    static constexpr int ATLAS_GUTTER = 8;
    // Where the colour layer's white block sits, in the top left corner's gutter (clear of
    // the first picture by more than a filter's reach).
    static constexpr int WHITE_SPOT_AT = 2;
    static constexpr int PAGE_START_HEIGHT = 256;
    static constexpr engine::Color FLAT_NORMAL{128.0f / 255.0f, 128.0f / 255.0f, 1.0f, 1.0f};
    // Pixels up to this alpha take the colour of the nearest clearly visible pixel.
    static constexpr int EDGE_ALPHA_MAX = 8;
    static constexpr int EDGE_VISIBLE_MIN = 128;
    static constexpr int EDGE_RADIUS = 2;

    enum Layer { COLOUR = 0, NORMAL, HEIGHT, GLOW, LAYER_COUNT };

    struct Page {
        std::shared_ptr<engine::Texture> textures[LAYER_COUNT];  // glow: none until needed
        int height = PAGE_START_HEIGHT;                          // may run ahead of the textures until upload
    };

    // Books the time spent under a frame-cost kind (details and costs of the map's tally).
    using CostSink = std::function<void(std::string_view kind, std::int64_t spent_us, bool detail)>;

    explicit SpriteObjectPictures(SpriteObjectDB& db, std::string folder = "");

    // The pictures of the catalog: its child, made (and plugged in as its picture source) on first use.
    static SpriteObjectPictures& of(SpriteObjectDB& db, const std::string& folder = "");

    void set_cost_sink(CostSink sink) { _cost = std::move(sink); }
    [[nodiscard]] const std::string& folder() const { return _folder; }

    [[nodiscard]] bool has_layer(std::int32_t id, std::string_view layer);
    [[nodiscard]] std::optional<engine::Image> layer_image(std::int32_t id, std::string_view layer);

    [[nodiscard]] engine::TextureRef texture_for(std::int32_t id);
    [[nodiscard]] std::shared_ptr<engine::SpriteFrames> sprite_frames_for(std::int32_t id);
    [[nodiscard]] engine::TextureRef glow_frame(std::int32_t id, int frame);
    [[nodiscard]] std::shared_ptr<engine::SpriteFrames> glow_frames_for(std::int32_t id);
    [[nodiscard]] engine::TextureRef height_texture_for(std::int32_t id);
    [[nodiscard]] bool has_normal_map(std::int32_t id);
    [[nodiscard]] std::optional<LampHead> lamp_head(std::int32_t id);
    // The highest red (0..255) of the object's height picture where it is solid; -1 without one.
    [[nodiscard]] int height_top(std::int32_t id) { return _ensure(id).height_top; }
    [[nodiscard]] std::optional<engine::Image> first_frame_image(std::int32_t id);
    [[nodiscard]] const std::vector<FramePlace>& frame_places(std::int32_t id);

    // Places a picture of width × height on the newest page; none when it cannot fit a page.
    [[nodiscard]] std::optional<FramePlace> place_picture(int width, int height);
    // A character's frame copied into a room beside the objects' own pictures (fill_room), on the
    // colour and the height layer both, so its shadow twin and the frame itself draw with the
    // objects; null pictures when it was refused.
    struct FrameCopy {
        engine::TextureRef colour;
        engine::TextureRef height;
    };
    // A band across the newest page set apart for rooms that are filled again and again as
    // characters change frames (FrameRooms). The page grows for it by `most_growth` rows at most
    // (growing doubles a page: a large full one is left as it is); none when no page takes it.
    [[nodiscard]] std::optional<FramePlace> reserve_band(int height, int most_growth);
    // Fills `room` (in a band's left half) afresh: `picture` at its top left on the colour and the
    // height layer, and `beside` (of its size; empty: nothing) half the page's width to the right
    // of it on the colour layer, as a sheet keeps a frame's mask; the rest of the room is cleared.
    // The pictures of the frame's part of the room, with `margin`; null ones when it does not fit.
    [[nodiscard]] FrameCopy fill_room(const FramePlace& room, const engine::Image& picture, const engine::Image& beside,
                                      engine::Rect2 margin = {});
    // Sends every changed page to its textures; runs just before each frame is drawn.
    void upload_dirty_pages();

    [[nodiscard]] const std::vector<Page>& pages() const { return _pages; }
    [[nodiscard]] std::size_t dirty_page_count() const { return _dirty.size(); }
    [[nodiscard]] std::uint64_t uploads() const { return _uploads; }

    [[nodiscard]] static engine::Image fix_alpha_edges(engine::Image picture);
    [[nodiscard]] static LampHead top_of(const engine::Image& height_map);

private:
    struct Write {
        Layer layer;
        engine::Image picture;
        engine::Vector2i at;
    };
    struct ObjectArt {
        std::vector<FramePlace> frames;
        bool has_normal = false;
        bool has_height = false;
        bool has_glow = false;
        std::optional<LampHead> lamp;
        int height_top = -1;
        engine::TextureRef frame0;
        engine::TextureRef height0;
        std::shared_ptr<engine::SpriteFrames> animation;
        std::shared_ptr<engine::SpriteFrames> glow_animation;
        bool animation_made = false;
        bool glow_animation_made = false;
    };

    ObjectArt& _ensure(std::int32_t id);
    void _put_on_pages(std::int32_t id, ObjectArt& art);
    std::optional<engine::Image> _matching_layer(std::int32_t id, std::string_view layer, engine::Vector2i size);
    const PackIndex& _index_of(const std::string& pack_path);
    void _open_page();
    void _grow_newest(int wanted_height);
    void _stage(int page, Layer layer, engine::Image picture, engine::Vector2i at);
    void _flush_page(int page);
    [[nodiscard]] engine::TextureRef _sub_picture(const FramePlace& place, Layer layer,
                                                  engine::Rect2 margin = {}) const;
    void _connect_upload();

    SpriteObjectDB& _db;
    std::string _folder;
    CostSink _cost;
    std::unordered_map<std::string, PackIndex> _indices;
    std::unordered_map<std::int32_t, ObjectArt> _objects;
    std::vector<Page> _pages;
    std::unordered_map<int, std::vector<Write>> _dirty;  // page -> writes waiting for the upload
    int _cursor_x = ATLAS_GUTTER;
    int _cursor_y = ATLAS_GUTTER;
    int _shelf = 0;
    std::uint64_t _uploads = 0;
    bool _upload_connected = false;
};

}  // namespace game
