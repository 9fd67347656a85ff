/*
 * Decodes the layers of map objects, copies their frames onto shared atlas pages and hands out
 * sub-pictures of those pages. A getter goes through _ensure, which on the first request for an id
 * runs _put_on_pages: decode, place each frame with place_picture, then queue its pixels with
 * _stage. The queue (_dirty) reaches the textures only in _flush_page, called for all changed
 * pages by upload_dirty_pages before a draw, or for one page by first_frame_image. The shelf
 * cursor describes the newest page alone, so older pages take no further pictures. Results,
 * including failures, stay in _objects.
 */
#include "src/world/sprite_object_pictures.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/GpuPageTexture.h"
#include "engine/render/Texture2D.h"
#include "src/world/sprite_object_db.h"
#include "src/world/sprite_object_def.h"
#include "src/world/sprite_object_heights.h"
#include "src/world/texture_atlas.h"

namespace game {

using engine::Image;
using engine::Rect2i;
using engine::Vector2i;

namespace {

static_assert(SpriteObjectPictures::WHITE_SPOT_AT + engine::GpuPageTexture::WHITE_SPOT + 2 <=
                  SpriteObjectPictures::ATLAS_GUTTER,
              "the white block stays two pixels clear of the first picture");

// Every layer's pixels live on the GPU alone once drawn, and a page grows there; the few readers
// of a prop's colour (TextureAtlas::picture) get them read back.
std::shared_ptr<engine::Texture> layer_texture(SpriteObjectPictures::Layer layer, int height) {
    // Nothing is staged on the normal layer for an object without a normal map, so its place shows
    // this fill: the flat normal. The other layers start fully transparent.
    const engine::Color fill =
        layer == SpriteObjectPictures::NORMAL ? SpriteObjectPictures::FLAT_NORMAL : engine::Color(0, 0, 0, 0);
    return engine::GpuPageTexture::create_blank({TextureAtlas::PAGE_WIDTH, height}, Image::Format::RGBA8, fill);
}

}  // namespace

// An empty folder means the default pictures directory under the data root.
SpriteObjectPictures::SpriteObjectPictures(SpriteObjectDB& db, std::string folder)
    : engine::Node(std::string(NODE_NAME)), _db(db), _folder(std::move(folder)) {
    if (_folder.empty()) _folder = (engine::Paths::data_root() / PICTURES_SUBDIR).string();
}

// Finds the existing child by its node name or makes one. The folder counts only on the call that
// makes the node; later calls get the existing node with whatever folder it has.
SpriteObjectPictures& SpriteObjectPictures::of(SpriteObjectDB& db, const std::string& folder) {
    if (auto* existing = dynamic_cast<SpriteObjectPictures*>(db.find_child(NODE_NAME, false))) return *existing;
    auto* pictures = db.add_new<SpriteObjectPictures>(db, folder);
    // The picture source lives in the catalog and may be called after this node is gone, so it
    // holds a checked reference instead of a raw pointer and answers null in that case.
    engine::ObjectRef<SpriteObjectPictures> ref(pictures);
    db.set_picture_source([ref](std::int32_t id) -> std::shared_ptr<const engine::Texture2D> {
        SpriteObjectPictures* self = ref.get();
        return self ? self->texture_for(id) : nullptr;
    });
    return *pictures;
}

// --- decoding ---

const PackIndex& SpriteObjectPictures::_index_of(const std::string& pack_path) {
    // Each pack's index is read once per path and kept. The returned reference survives later
    // insertions, since an unordered_map does not move its elements when it grows.
    if (auto it = _indices.find(pack_path); it != _indices.end()) return it->second;
    return _indices.emplace(pack_path, ObjectPack::read_index(pack_path)).first->second;
}

// Asks the pack index only and decodes nothing. An unknown layer name is simply absent, and a
// primed picture of the catalog does not count here.
bool SpriteObjectPictures::has_layer(std::int32_t id, std::string_view layer) {
    const auto ext = ObjectPack::LAYER_EXTS().find(layer);
    if (ext == ObjectPack::LAYER_EXTS().end()) return false;
    return _index_of(ObjectPack::path_of(_folder, ext->second, id)).contains(id);
}

// Gets one whole layer, with all frames side by side, as RGBA8 with its transparent edges
// recoloured. Nothing is cached: each call reads and decodes again.
std::optional<Image> SpriteObjectPictures::layer_image(std::int32_t id, std::string_view layer) {
    const auto ext = ObjectPack::LAYER_EXTS().find(layer);
    if (ext == ObjectPack::LAYER_EXTS().end()) return std::nullopt;
    const std::string path = ObjectPack::path_of(_folder, ext->second, id);
    const PackIndex& index = _index_of(path);
    const auto entry = index.find(id);
    if (entry == index.end()) {
        // Only the art layer may fall back on a picture primed in the catalog. For the other
        // layers a missing entry just means that the object has none, so no warning is given.
        if (layer != "art") return std::nullopt;
        const std::shared_ptr<const engine::Texture2D> primed = _db.primed_picture(id);
        Image picture = primed ? primed->get_image() : Image();
        if (picture.is_empty()) return std::nullopt;
        if (picture.get_format() != Image::Format::RGBA8) picture.convert(Image::Format::RGBA8);
        return fix_alpha_edges(std::move(picture));
    }
    const std::vector<std::uint8_t> bytes = ObjectPack::read(path, entry->second);
    // Unreadable bytes and a failed decode end up in the same branch below: one warning for the
    // object and no picture.
    std::optional<Image> picture = bytes.empty() ? std::nullopt : Image::load_webp_from_memory(bytes);
    if (!picture || picture->is_empty()) {
        _db.warn_once(id, std::string(layer) + " entry is not a picture");
        return std::nullopt;
    }
    if (picture->get_format() != Image::Format::RGBA8) picture->convert(Image::Format::RGBA8);
    return fix_alpha_edges(std::move(*picture));
}

namespace {

// The neighbours within the edge radius, nearest first; among equally near ones, in row order,
// so the first visible one found is the one a scan of the whole square would keep.
struct EdgeOffset {
    int dx, dy, distance;
};

// A radius of 2 gives 25 offsets. The first is the pixel itself at distance 0, then come (0,-1),
// (-1,0), (1,0) and (0,1) at distance 1, and the corners at distance 8 are last. The sort has to
// be stable to keep row order within a distance.
std::vector<EdgeOffset> edge_offsets(int radius) {
    std::vector<EdgeOffset> offsets;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) offsets.push_back({dx, dy, dx * dx + dy * dy});
    std::stable_sort(offsets.begin(), offsets.end(),
                     [](const EdgeOffset& a, const EdgeOffset& b) { return a.distance < b.distance; });
    return offsets;
}

}  // namespace

// Gives nearly transparent pixels the colour of a visible neighbour, because texture filtering
// blends in the colour of transparent pixels too and would otherwise draw a fringe. Alpha is left
// as it was. A pixel with alpha 0 two columns from a solid red one becomes red with alpha 0; three
// columns away it is out of reach and stays unchanged.
Image SpriteObjectPictures::fix_alpha_edges(Image picture) {
    const int w = picture.get_width();
    const int h = picture.get_height();
    // Only a picture of four bytes a pixel has an alpha to read (the callers convert to it).
    if (w <= 0 || h <= 0 || picture.get_format() != Image::Format::RGBA8) return picture;
    // Neighbours are read from this untouched copy while the picture is written in place, so a
    // colour filled in for one pixel cannot influence the next.
    const std::vector<std::uint8_t> source = picture.get_data();
    const std::vector<EdgeOffset> offsets = edge_offsets(EDGE_RADIUS);
    std::uint8_t* pixels = picture.pixel_ptr(0, 0);
    constexpr int RGBA = 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = pixels + (static_cast<std::size_t>(y) * w + x) * RGBA;
            // Alpha 9 to 127 is neither recoloured here nor used as a colour source below: such
            // pixels are soft edges with a colour of their own.
            if (px[3] > EDGE_ALPHA_MAX) continue;
            for (const EdgeOffset& offset : offsets) {
                const int sx = x + offset.dx;
                const int sy = y + offset.dy;
                if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                const std::uint8_t* near = source.data() + (static_cast<std::size_t>(sy) * w + sx) * RGBA;
                if (near[3] < EDGE_VISIBLE_MIN) continue;
                // Three bytes only: the fourth is the alpha, which must keep its value. The
                // offsets are sorted by distance, so the first hit is the nearest and the search
                // can stop.
                std::copy(near, near + 3, px);
                break;
            }
        }
    return picture;
}

std::optional<Image> SpriteObjectPictures::_matching_layer(std::int32_t id, std::string_view layer, Vector2i size) {
    // Checked first so that an object without this optional layer passes silently; the warning
    // below is for a layer that exists but fails to decode or has another size.
    if (!has_layer(id, layer)) return std::nullopt;
    std::optional<Image> picture = layer_image(id, layer);
    if (!picture || picture->get_size() != size) {
        _db.warn_once(id, std::string(layer) + " map does not match its graphic");
        return std::nullopt;
    }
    return picture;
}

// Scans row by row for the solid pixel with the highest red. The comparison is strict, so among
// equal heights the topmost, then leftmost, wins. The start value of -1 lets a solid pixel of red
// 0 count. A hit at column 3, row 5 gives the pixel's centre, (3.5, 5.5).
LampHead SpriteObjectPictures::top_of(const Image& height_map) {
    LampHead head;
    for (int y = 0; y < height_map.get_height(); ++y)
        for (int x = 0; x < height_map.get_width(); ++x) {
            const engine::Color px = height_map.get_pixel(x, y);
            const int red = static_cast<int>(std::lround(px.r * 255.0f));
            if (px.a > 0.5f && red > head.height) head = {x + 0.5f, y + 0.5f, red};
        }
    if (head.height < 0) return {0.0f, 0.0f, -1};
    return head;
}

// --- pages ---

void SpriteObjectPictures::_connect_upload() {
    if (_upload_connected) return;
    // Falls back on the current scene tree when this node is not in one. With no tree at all the
    // flag stays false, and the next page opened tries again.
    engine::SceneTree* tree = get_tree() ? get_tree() : engine::SceneTree::current();
    if (!tree) return;
    _upload_connected = true;
    tree->pre_draw.connect(this, [this] { upload_dirty_pages(); });
}

// Appends a page and moves the shelf cursor to its top left, which ends filling of the page before
// it. The glow texture is left out here and made by _stage when first written.
void SpriteObjectPictures::_open_page() {
    Page page;
    for (const Layer layer : {COLOUR, NORMAL, HEIGHT})
        page.textures[layer] = layer_texture(layer, PAGE_START_HEIGHT);
    // White in the corner's gutter: plain triangles among the props (droplets, markers) then
    // draw with them.
    static_cast<engine::GpuPageTexture&>(*page.textures[COLOUR]).set_white_spot({WHITE_SPOT_AT, WHITE_SPOT_AT});
    // Only the colour layer is registered: TextureAtlas::picture looks up the page behind a
    // sub-picture there, and first_frame_image relies on it.
    TextureAtlas::register_page(page.textures[COLOUR]);
    _pages.push_back(std::move(page));
    _cursor_x = ATLAS_GUTTER;
    _cursor_y = ATLAS_GUTTER;
    _shelf = 0;
    _connect_upload();
}

// Doubles the page at least, so that a run of small pictures does not grow it each time. From 256,
// a wanted height of 300 gives 512 and one of 700 gives 700, as far as the maximum allows. Only
// the recorded height changes here.
void SpriteObjectPictures::_grow_newest(int wanted_height) {
    Page& page = _pages.back();
    page.height = std::min(TextureAtlas::PAGE_MAX_HEIGHT, std::max(wanted_height, page.height * 2));
    // Indexing creates an entry even with no writes, which is enough to mark the page as changed
    // so that _flush_page visits it.
    _dirty[static_cast<int>(_pages.size()) - 1];  // the textures take the new size at the upload
}

// Fills shelves from left to right with a gutter around each picture. On a new page a 32 by 48
// picture goes to (8, 8) and the next one to x = 48; when the row is full, the cursor returns to x
// = 8 at y = 8 + 48 + 8 = 64. It only reserves the place: the caller has to stage the pixels.
std::optional<FramePlace> SpriteObjectPictures::place_picture(int width, int height) {
    const int g = ATLAS_GUTTER;
    if (width <= 0 || height <= 0 || width + 2 * g > TextureAtlas::PAGE_WIDTH ||
        height + 2 * g > TextureAtlas::PAGE_MAX_HEIGHT)
        return std::nullopt;
    if (_pages.empty()) _open_page();
    if (_cursor_x + width + g > TextureAtlas::PAGE_WIDTH) {
        _cursor_x = g;
        _cursor_y += _shelf + g;
        _shelf = 0;
    }
    // The order matters: the row break above settles the final y first, then a page that would
    // pass the maximum height is replaced by a new one, and only then is growth worked out for the
    // page that is now newest. The size check at the top ensures that the picture fits a new page.
    if (_cursor_y + height + g > TextureAtlas::PAGE_MAX_HEIGHT) _open_page();
    if (_cursor_y + height + g > _pages.back().height) _grow_newest(_cursor_y + height + g);
    const FramePlace place{static_cast<int>(_pages.size()) - 1, _cursor_x, _cursor_y, width, height};
    _cursor_x += width + g;
    _shelf = std::max(_shelf, height);
    return place;
}

void SpriteObjectPictures::_stage(int page, Layer layer, Image picture, Vector2i at) {
    Page& target = _pages[static_cast<std::size_t>(page)];
    // Made at the page's recorded height, which may already be ahead of the other layers'
    // textures.
    if (layer == GLOW && !target.textures[GLOW])
        target.textures[GLOW] = layer_texture(GLOW, target.height);
    _dirty[page].push_back({layer, std::move(picture), at});
}

// Brings one page's textures up to its recorded height and then applies its queued writes. Growing
// has to come first, since a write may lie in rows the texture does not have yet. Writes of a
// layer go in the order they were staged, so a later one over the same place wins.
void SpriteObjectPictures::_flush_page(int index) {
    const auto it = _dirty.find(index);
    if (it == _dirty.end()) return;
    Page& page = _pages[static_cast<std::size_t>(index)];
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        engine::Texture* texture = page.textures[layer].get();
        if (!texture) continue;
        // Every layer is made by layer_texture(): a page kept on the GPU.
        auto& on_gpu = static_cast<engine::GpuPageTexture&>(*texture);
        if (texture->get_sizei().y < page.height) on_gpu.grow({TextureAtlas::PAGE_WIDTH, page.height});
        for (const Write& write : it->second)
            if (write.layer == layer) on_gpu.put(write.picture, write.at);
    }
    _dirty.erase(it);
}

void SpriteObjectPictures::upload_dirty_pages() {
    if (_dirty.empty()) return;
    const std::uint64_t start = engine::Clock::ticks_usec();
    // The page numbers are copied out first because _flush_page erases from _dirty, which would
    // invalidate an iterator over it.
    std::vector<int> pages;
    for (const auto& [page, writes] : _dirty) pages.push_back(page);
    for (const int page : pages) _flush_page(page);
    ++_uploads;
    if (_cost) _cost("object pages upload", static_cast<std::int64_t>(engine::Clock::ticks_usec() - start), false);
}

// --- objects ---

SpriteObjectPictures::ObjectArt& SpriteObjectPictures::_ensure(std::int32_t id) {
    if (auto it = _objects.find(id); it != _objects.end()) return it->second;
    ObjectArt& art = _objects[id];  // recorded first: a failure is not tried again
    if (_db.get_def(id).is_object()) {
        const std::uint64_t start = engine::Clock::ticks_usec();
        _put_on_pages(id, art);
        if (_cost) _cost("object art", static_cast<std::int64_t>(engine::Clock::ticks_usec() - start), true);
    }
    return art;
}

// Decodes every layer before any place is taken, so an object without a graphic uses no room on a
// page. Height, glow and normal are optional and must have the exact size of the colour strip.
void SpriteObjectPictures::_put_on_pages(std::int32_t id, ObjectArt& art) {
    const engine::Value& def = _db.get_def(id);
    std::optional<Image> colour = layer_image(id, "art");
    if (!colour) {
        _db.warn_once(id, "no graphic in its bucket");
        return;
    }
    const Vector2i size = colour->get_size();
    const int frames = std::max(1, SpriteObjectDef::frame_count(def));
    std::optional<Image> height;
    // Objects with the ground stance get no height layer. For the others a packed map is
    // preferred, and one is derived from the colour strip when there is none that matches.
    if (SpriteObjectDef::stance(def) != SpriteObjectDef::STANCE_GROUND) {
        height = _matching_layer(id, "height", size);
        if (!height) height = SpriteObjectHeights::derive_strip(*colour, frames, SpriteObjectDef::stands(def));
    }
    std::optional<Image> glow = _matching_layer(id, "glow", size);
    std::optional<Image> normal = _matching_layer(id, "normal", size);

    // Frames lie side by side: a strip 128 wide with 4 frames gives frames of 32. With 130 the
    // division still gives 32 and the last two columns are unused. More frames than columns gives
    // 0, and the object ends up without frames.
    const int fw = size.x / frames;
    const int fh = size.y;
    if (fw <= 0 || fh <= 0) return;
    std::optional<Image> height0;
    // The first frame's height stands for the whole animation: it is staged beside each frame
    // below, and the lamp and height_top are taken from it.
    if (height) height0 = height->get_region({0, 0, fw, fh});
    art.has_height = height0.has_value();
    art.has_normal = normal.has_value();
    art.has_glow = glow.has_value();
    if (SpriteObjectDef::light(def).exists && height0) art.lamp = top_of(*height0);
    if (height0) art.height_top = top_of(*height0).height;

    for (int f = 0; f < frames; ++f) {
        const std::optional<FramePlace> place = place_picture(fw, fh);
        // Refusal depends on size alone and all frames have the same size, so it comes at the
        // first frame, before anything was staged.
        if (!place) {
            _db.warn_once(id, "graphic does not fit an atlas page");
            art.frames.clear();
            return;
        }
        const Rect2i cut{f * fw, 0, fw, fh};
        const Vector2i at{place->x, place->y};
        _stage(place->page, COLOUR, colour->get_region(cut), at);
        if (height0) _stage(place->page, HEIGHT, *height0, at);
        if (normal) _stage(place->page, NORMAL, normal->get_region(cut), at);
        if (glow) _stage(place->page, GLOW, glow->get_region(cut), at);
        art.frames.push_back(*place);
    }
}

// Takes a strip as wide as the page without its gutters, through place_picture. Afterwards the
// cursor stands at the right edge, so the next picture starts a new row below the band.
std::optional<FramePlace> SpriteObjectPictures::reserve_band(int height, int most_growth) {
    const int g = ATLAS_GUTTER;
    const int width = TextureAtlas::PAGE_WIDTH - 2 * g;
    if (height <= 0 || height + 2 * g > TextureAtlas::PAGE_MAX_HEIGHT) return std::nullopt;
    if (!_pages.empty()) {
        // Where place_picture would put it: a row of its own, below the shelf being filled.
        const int top = _cursor_x + width + g > TextureAtlas::PAGE_WIDTH ? _cursor_y + _shelf + g : _cursor_y;
        const int wanted = top + height + g;
        const int now = _pages.back().height;
        // Repeats the sum of _grow_newest without changing anything, and the two must agree. A
        // page of 1024 rows with 1100 wanted would double to 2048, a growth of 1024, refused if
        // most_growth is lower. When the band would pass the maximum height a new page is opened
        // instead, so the limit is not applied.
        const int grown = wanted <= now ? now : std::min(TextureAtlas::PAGE_MAX_HEIGHT, std::max(wanted, now * 2));
        if (wanted <= TextureAtlas::PAGE_MAX_HEIGHT && grown - now > most_growth) return std::nullopt;
    }
    return place_picture(width, height);
}

// Checks everything before staging, so a refused call changes nothing. The pixels arrive at the
// next upload, like those of any other picture.
SpriteObjectPictures::FrameCopy SpriteObjectPictures::fill_room(const FramePlace& room, const Image& picture,
                                                                const Image& beside, engine::Rect2 margin) {
    const Vector2i size = picture.get_size();
    const int half = TextureAtlas::PAGE_WIDTH / 2;
    // The room must end within the left half, because the mask goes exactly half a page to its
    // right and would otherwise run off the page.
    const bool placed = room.page >= 0 && room.page < static_cast<int>(_pages.size()) && room.x >= 0 && room.y >= 0 &&
                        room.x + room.width <= half && room.y + room.height <= _pages[static_cast<std::size_t>(room.page)].height;
    if (!placed || size.x <= 0 || size.y <= 0 || size.x > room.width || size.y > room.height ||
        (!beside.is_empty() && beside.get_size() != size))
        return {};
    // The whole room is written, so no pixel of the frame that held it before stays beside this one.
    Image whole(room.width, room.height);
    whole.blit_rect(picture, {0, 0, size.x, size.y}, {0, 0});
    // Staged even when `beside` is empty: the blank image then wipes the mask of the frame that
    // was in this room before.
    Image mask(room.width, room.height);
    if (!beside.is_empty()) mask.blit_rect(beside, {0, 0, size.x, size.y}, {0, 0});
    _stage(room.page, COLOUR, whole, {room.x, room.y});
    _stage(room.page, HEIGHT, std::move(whole), {room.x, room.y});
    _stage(room.page, COLOUR, std::move(mask), {room.x + half, room.y});
    const FramePlace part{room.page, room.x, room.y, size.x, size.y};
    return {_sub_picture(part, COLOUR, margin), _sub_picture(part, HEIGHT, margin)};
}

// Pages grow within the same texture object, so a sub-picture made before an upload stays valid
// after it. Null when the page lacks the layer, as with glow that was never staged.
engine::TextureRef SpriteObjectPictures::_sub_picture(const FramePlace& place, Layer layer,
                                                      engine::Rect2 margin) const {
    const auto& texture = _pages[static_cast<std::size_t>(place.page)].textures[layer];
    if (!texture) return nullptr;
    return engine::AtlasTexture::create(
        texture,
        engine::Rect2(static_cast<float>(place.x), static_cast<float>(place.y), static_cast<float>(place.width),
                      static_cast<float>(place.height)),
        margin);
}

const std::vector<FramePlace>& SpriteObjectPictures::frame_places(std::int32_t id) { return _ensure(id).frames; }

engine::TextureRef SpriteObjectPictures::texture_for(std::int32_t id) {
    ObjectArt& art = _ensure(id);
    if (!art.frame0 && !art.frames.empty()) art.frame0 = _sub_picture(art.frames.front(), COLOUR);
    return art.frame0;
}

std::shared_ptr<engine::SpriteFrames> SpriteObjectPictures::sprite_frames_for(std::int32_t id) {
    ObjectArt& art = _ensure(id);
    if (art.animation_made) return art.animation;
    // Set before the checks, so that a null answer for a still or missing picture is remembered as
    // well.
    art.animation_made = true;
    if (art.frames.size() < 2 || !texture_for(id)) return nullptr;
    auto frames = std::make_shared<engine::SpriteFrames>();
    const std::string name = engine::SpriteFrames::DEFAULT_ANIMATION;
    // The floor of 0.1 keeps a definition with a speed of zero or less from giving an animation
    // that stands still.
    frames->set_animation_speed(name, std::max(0.1, SpriteObjectDef::fps(_db.get_def(id))));
    frames->set_animation_loop(name, true);
    for (const FramePlace& place : art.frames) frames->add_frame(name, _sub_picture(place, COLOUR));
    art.animation = std::move(frames);
    return art.animation;
}

// Makes a new sub-picture on each call; an index out of range, or an object without glow, gives
// null.
engine::TextureRef SpriteObjectPictures::glow_frame(std::int32_t id, int frame) {
    ObjectArt& art = _ensure(id);
    if (!art.has_glow || frame < 0 || frame >= static_cast<int>(art.frames.size())) return nullptr;
    return _sub_picture(art.frames[static_cast<std::size_t>(frame)], GLOW);
}

std::shared_ptr<engine::SpriteFrames> SpriteObjectPictures::glow_frames_for(std::int32_t id) {
    ObjectArt& art = _ensure(id);
    if (art.glow_animation_made) return art.glow_animation;
    art.glow_animation_made = true;
    // The colour animation is needed first: its speed is taken over, and a null one (fewer than
    // two frames) means there is no glow animation either. Both use the same places, so frame n of
    // one matches frame n of the other.
    const std::shared_ptr<engine::SpriteFrames> colour = sprite_frames_for(id);
    if (!art.has_glow || !colour) return nullptr;
    auto frames = std::make_shared<engine::SpriteFrames>();
    const std::string name = engine::SpriteFrames::DEFAULT_ANIMATION;
    frames->set_animation_speed(name, colour->get_animation_speed(name));
    frames->set_animation_loop(name, true);
    for (const FramePlace& place : art.frames) frames->add_frame(name, _sub_picture(place, GLOW));
    art.glow_animation = std::move(frames);
    return art.glow_animation;
}

engine::TextureRef SpriteObjectPictures::height_texture_for(std::int32_t id) {
    ObjectArt& art = _ensure(id);
    if (!art.height0 && art.has_height && !art.frames.empty()) art.height0 = _sub_picture(art.frames.front(), HEIGHT);
    return art.height0;
}

// Like the other getters this decodes and places the object on first use, so even a yes-or-no
// question can cost a full load.
bool SpriteObjectPictures::has_normal_map(std::int32_t id) { return _ensure(id).has_normal; }

std::optional<LampHead> SpriteObjectPictures::lamp_head(std::int32_t id) { return _ensure(id).lamp; }

// An object already on the pages is read back from there. One that is not is decoded directly and
// left unplaced, so asking for the image takes no atlas room and creates no record.
std::optional<Image> SpriteObjectPictures::first_frame_image(std::int32_t id) {
    if (const auto it = _objects.find(id); it != _objects.end()) {
        if (it->second.frames.empty()) return std::nullopt;
        _flush_page(it->second.frames.front().page);  // readers see the current pixels
        return TextureAtlas::picture(texture_for(id).get());
    }
    const engine::Value& def = _db.get_def(id);
    if (!def.is_object()) return std::nullopt;
    std::optional<Image> colour = layer_image(id, "art");
    if (!colour) return std::nullopt;
    const int frames = std::max(1, SpriteObjectDef::frame_count(def));
    const int fw = colour->get_width() / frames;
    if (fw <= 0) return std::nullopt;
    return colour->get_region({0, 0, fw, colour->get_height()});
}

}  // namespace game
