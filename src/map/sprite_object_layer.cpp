// Placing and taking out objects, their lights, glows and waterfall records, their
// entries in the tile piles, the floor and band nodes, and floor and chunk visibility.

#include "src/map/sprite_object_layer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Random.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/Sprite2D.h"
#include "src/map/chunk_water.h"
#include "src/map/water_effects.h"
#include "src/world/tileset_utils.h"
#include "src/map/game_map.h"
#include "src/map/sprite_object_floor.h"
#include "src/map/sprite_object_order.h"
#include "src/map/tile_light.h"
#include "src/core/log.h"
#include "src/world/chunk_coord.h"
#include "src/world/sprite_object_db.h"
#include "src/world/sprite_object_pictures.h"

namespace game {

using engine::Node;
using engine::Node2D;
using engine::Rect2;
using engine::Value;
using engine::Vector2;
using engine::Vector2i;

namespace {

std::uint64_t now_us() { return engine::Clock::ticks_usec(); }

// A chunk is 32 cells on a side, so cell x 70 lies in chunk 2. The shift rounds down for negative
// cells too: x -1 gives chunk -1, where a division by 32 would give 0. The floor passes through
// unchanged.
Tile chunk_of(const Tile& cell) { return {cell.x >> 5, cell.y >> 5, cell.z}; }

// One band takes 32768 consecutive keys. Key 70000 falls in band 2, which runs from 65536 to
// 98303. Since the shift keeps the order of keys, bands in ascending number hold objects in
// ascending key.
std::int64_t band_of(std::int64_t key) { return key >> SpriteObjectLayer::SEGMENT_SHIFT; }

// The start of an animation: every copy of an id runs in step with the process clock.
std::pair<int, double> start_frame(int frames, double fps, bool random) {
    // An animation without frames starts at frame 0, which also keeps the fmod below from dividing
    // by zero.
    if (frames <= 0) return {0, 0.0};
    // A random start picks the frame and the progress within it separately, so copies of such an
    // id do not run in step.
    if (random) return {static_cast<int>(engine::Random::uniform(static_cast<std::uint32_t>(frames))), engine::Random::unit()};
    // Time is counted in frames, at no less than 0.1 a second. At 2350 ms and 4 fps elapsed is
    // 9.4, so an animation of 6 frames starts at frame 3 (9 modulo 6) with progress 0.4.
    const double elapsed = static_cast<double>(engine::Clock::ticks_msec()) / 1000.0 * std::max(0.1, fps);
    const double whole = std::floor(elapsed);
    return {static_cast<int>(std::fmod(whole, frames)), elapsed - whole};
}

}  // namespace

std::string SpriteObjectLayer::object_name(std::int32_t id, Vector2i anchor) {
    // For example "obj_12_100_50" for id 12 at anchor (100, 50). Floor and pile position are not
    // part of the name, so two copies of an id at the same x and y share it.
    return "obj_" + std::to_string(id) + "_" + std::to_string(anchor.x) + "_" + std::to_string(anchor.y);
}

SpriteObjectLayer::SpriteObjectLayer() : Node2D(std::string(NODE_NAME)) { set_y_sort_enabled(true); }

SpriteObjectLayer::~SpriteObjectLayer() = default;

SpriteObjectDB* SpriteObjectLayer::object_db() const {
    if (_db_override) return _db_override;
    // A layer that is not in a tree yet falls back to the current one. With no tree, or with a
    // service of another type under that name, the result is null and callers must cope with it.
    engine::SceneTree* tree = get_tree() ? get_tree() : engine::SceneTree::current();
    return tree ? dynamic_cast<SpriteObjectDB*>(tree->get_autoload(SpriteObjectDB::NODE_NAME)) : nullptr;
}

TileStack* SpriteObjectLayer::tile_stack() const {
    if (_stack_override) return _stack_override;
    engine::SceneTree* tree = get_tree() ? get_tree() : engine::SceneTree::current();
    return tree ? dynamic_cast<TileStack*>(tree->get_autoload(TileStack::NODE_NAME)) : nullptr;
}

bool SpriteObjectLayer::is_prop(const Node* node) {
    // Both the type and the group are required. A null node fails both casts, so the group is
    // never asked of it.
    return (dynamic_cast<const engine::Sprite2D*>(node) || dynamic_cast<const engine::AnimatedSprite2D*>(node)) &&
           node->is_in_group(PROP_GROUP);
}

const PlacedObject* SpriteObjectLayer::placed(const Node* sprite) const {
    if (!sprite) return nullptr;
    // Records are found by the picture's instance id. Once remove_chunk() has run this gives null,
    // even while the hidden picture still waits in its band for advance_removals().
    const auto it = _props.find(sprite->get_instance_id());
    return it == _props.end() ? nullptr : it->second.get();
}

std::vector<const PlacedObject*> SpriteObjectLayer::objects_in_chunk(const std::string& key) const {
    std::vector<const PlacedObject*> out;
    // The pointers are borrowed from the layer's shared records, so they should not be kept across
    // a call that removes objects.
    if (const auto it = _by_chunk.find(key); it != _by_chunk.end())
        for (const PlacedPtr& record : it->second) out.push_back(record.get());
    return out;
}

// --- floors and bands ---

SpriteObjectFloor* SpriteObjectLayer::floor_node(int floor_z) const {
    const auto it = _floors.find(floor_z);
    return it == _floors.end() ? nullptr : it->second;
}

SpriteObjectFloor* SpriteObjectLayer::_ensure_floor(int floor_z) {
    if (SpriteObjectFloor* existing = floor_node(floor_z)) return existing;
    // _floor_numbers stays ascending, and a number's place in it serves as the floor node's child
    // index. With floors 5 and 7 present, floor 6 gets index 1 and is moved there from the end of
    // the children.
    const auto at = std::lower_bound(_floor_numbers.begin(), _floor_numbers.end(), floor_z);
    const int index = static_cast<int>(at - _floor_numbers.begin());
    _floor_numbers.insert(at, floor_z);
    auto* floor = static_cast<SpriteObjectFloor*>(
        add_child(std::make_unique<SpriteObjectFloor>(floor_z, "Floor" + std::to_string(floor_z))));
    move_child(floor, index);
    // A floor created after the top visible floor was set must take that limit here, because
    // set_top_visible_floor() only reaches floors that already exist.
    floor->set_drawn(floor_z <= _top_visible_floor);
    _floors[floor_z] = floor;
    return floor;
}

Node2D* SpriteObjectLayer::_ensure_band(int floor_z, std::int64_t key) {
    SpriteObjectFloor* floor = _ensure_floor(floor_z);
    const std::int64_t band = band_of(key);
    // Everything below runs only for a band number the floor does not have yet. Afterwards `bands`
    // and `segments` must hold the same numbers, because the floor looks up each entry of `bands`
    // in `segments` with at().
    if (const auto it = floor->segments.find(band); it != floor->segments.end()) return it->second;
    const auto at = std::lower_bound(floor->bands.begin(), floor->bands.end(), band);
    const int index = static_cast<int>(at - floor->bands.begin());
    floor->bands.insert(at, band);
    // The floor rebuilds its band lookup only when this count differs from the one it last saw. A
    // change to `bands` without the increment would leave holds_band() and band_starts() answering
    // from the old list.
    ++floor->bands_version;
    auto* node = static_cast<Node2D*>(floor->add_child(std::make_unique<Node2D>("Band" + std::to_string(band))));
    floor->move_child(node, index);
    node->set_meta("band", band);
    floor->segments[band] = node;
    return node;
}

SpriteObjectFloor* SpriteObjectLayer::_floor_of_band(const Node* band) const {
    if (!band) return nullptr;
    // The parent must be a floor of this very layer, and that floor must know the node as a band.
    // Another child of a floor, or a band of another layer, gives null.
    auto* floor = dynamic_cast<SpriteObjectFloor*>(band->get_parent());
    if (!floor || floor->get_parent() != this) return nullptr;
    return floor->holds_band(band) ? floor : nullptr;
}

bool SpriteObjectLayer::_is_band(const Node* node) const { return _floor_of_band(node) != nullptr; }

void SpriteObjectLayer::_drop_band_if_empty(Node2D* band) {
    SpriteObjectFloor* floor = _floor_of_band(band);
    // The child count takes in whatever hangs in the band, not only object pictures, so a band
    // that still holds a character or an item stays. A null or foreign node ends here as well.
    if (!floor || band->get_child_count() > 0) return;
    // The number was stored by _ensure_band(). It is read before the node is freed and names the
    // entry to erase from both `segments` and `bands`.
    const std::int64_t number = band->get_meta("band").get<std::int64_t>();
    floor->segments.erase(number);
    std::erase(floor->bands, number);
    ++floor->bands_version;
    band->free();
}

void SpriteObjectLayer::_drop_empty_bands() {
    for (const auto& [z, floor] : _floors) {
        // Empty bands are gathered first because _drop_band_if_empty() erases from `segments`,
        // which must not happen while the loop below walks it.
        std::vector<Node2D*> empty;
        for (const auto& [number, band] : floor->segments)
            if (band->get_child_count() == 0) empty.push_back(band);
        for (Node2D* band : empty) _drop_band_if_empty(band);
    }
}

std::vector<Node*> SpriteObjectLayer::drawing_order() const {
    std::vector<Node*> out;
    // Going by floor number, then band number, then child index gives the order of the tree. The
    // unordered maps are used for lookup only, since their own order means nothing.
    for (const int z : _floor_numbers) {
        const SpriteObjectFloor* floor = _floors.at(z);
        for (const std::int64_t band : floor->bands)
            for (const auto& child : floor->segments.at(band)->children()) out.push_back(child.get());
    }
    return out;
}

// --- the cell index ---

std::vector<SpriteObjectLayer::PlacedPtr> SpriteObjectLayer::_indexed(const Tile& tile) const {
    const auto it = _by_cell.find(tile);
    // The list is returned as a copy, so a caller such as set_cell_stack() can take records out of
    // the index while it walks the result. The copied pointers also keep those records alive
    // meanwhile.
    return it == _by_cell.end() ? std::vector<PlacedPtr>{} : it->second;
}

void SpriteObjectLayer::_index_cells(const PlacedPtr& record) {
    const Rect2& r = record->rect;
    const int x0 = static_cast<int>(std::floor(r.position.x / CELL));
    const int y0 = static_cast<int>(std::floor(r.position.y / CELL));
    // The rectangle's end is exclusive, so one pixel comes off before dividing. A picture from x
    // 64 to 128 covers columns 2 and 3; without the subtraction it would also be indexed under
    // column 4, where nothing of it is painted.
    const int x1 = static_cast<int>(std::floor((r.end().x - 1.0f) / CELL));
    const int y1 = static_cast<int>(std::floor((r.end().y - 1.0f) / CELL));
    std::vector<Tile> chunks;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const Tile tile{x, y, record->floor};
            record->cells.push_back(tile);
            _by_cell[tile].push_back(record);
            const Tile chunk = chunk_of(tile);
            if (std::find(chunks.begin(), chunks.end(), chunk) == chunks.end()) chunks.push_back(chunk);
        }
    // Only a picture that reaches into two or more chunks is entered in _crossing. For the rest
    // `crossing` stays empty, and _forget_cells() then has nothing to do in that index.
    if (chunks.size() < 2) return;
    record->crossing = chunks;
    for (const Tile& chunk : chunks) _crossing[chunk].push_back(record);
}

void SpriteObjectLayer::_forget_cells(const PlacedPtr& record) {
    // Goes by the tiles noted in the record instead of searching the whole index, and erases lists
    // that become empty. `record` must not refer to an element of one of these lists, because the
    // erase would shift or destroy it during the comparison.
    const auto forget = [&record](auto& index, const std::vector<Tile>& tiles) {
        for (const Tile& tile : tiles) {
            const auto it = index.find(tile);
            if (it == index.end()) continue;
            std::erase(it->second, record);
            if (it->second.empty()) index.erase(it);
        }
    };
    forget(_by_cell, record->cells);
    forget(_crossing, record->crossing);
    // With both lists emptied, a second call for the same record finds nothing to do.
    record->cells.clear();
    record->crossing.clear();
}

int SpriteObjectLayer::_objects_anchored_on(Vector2i cell, int floor_z) const {
    int count = 0;
    for (const PlacedPtr& record : _indexed({cell.x, cell.y, floor_z}))
        if (record->cell == cell) ++count;
    return count;
}

std::vector<std::int32_t> SpriteObjectLayer::stack_on_cell(Vector2i cell, int floor_z) const {
    // The ids come in the order the objects were placed, since _index_cells() appends to the
    // cell's list. Pile positions given to set_cell_stack() do not reorder them.
    std::vector<std::int32_t> ids;
    for (const PlacedPtr& record : _indexed({cell.x, cell.y, floor_z}))
        if (record->cell == cell) ids.push_back(record->id);
    return ids;
}

// --- placing ---

int SpriteObjectLayer::add_objects(const std::string& key, Node* /*instance*/, int chunk_x, int chunk_y, int chunk_z,
                                   std::span<const std::int32_t> objects, int from, std::uint64_t deadline_usec) {
    // The cursor counts values, so the map compares it with the list's length; values
    // left over past the last whole triple are skipped by jumping to the end.
    const int length = static_cast<int>(objects.size());
    // A list of 7 values holds two triples and one value left over. The warning key contains the
    // chunk key, so each chunk with such a list is reported by itself.
    if (objects.size() % 3 != 0) {
        if (Log* log = Log::get())
            log->warn_once("sprite_objects_partial_list:" + key, "sprite_objects_partial_list",
                           {{"chunk", key}, {"values", objects.size()}});
    }
    // Too short for a single triple: returning the length tells the map that the chunk is done,
    // without activating the layer.
    if (length < 3) return length;
    if (from <= 0) _activate();
    int next = std::max(0, from);
    while (next + 3 <= length) {
        const std::size_t i = static_cast<std::size_t>(next);
        // CELL serves here as the number of cells along a chunk, which is 32 like the pixels along
        // a cell. Chunk 3 with local x 5 gives world cell 101. An object that cannot be placed is
        // passed over, and the cursor moves on all the same.
        _place_object(objects[i], {chunk_x * CELL + objects[i + 1], chunk_y * CELL + objects[i + 2]}, chunk_z, key,
                      std::nullopt);
        next += 3;
        // The deadline is tested after a placing, so even a call that starts late makes progress
        // and a chunk cannot stall.
        if (now_us() >= deadline_usec) break;
    }
    if (next + 3 > length) next = length;
    // The characters are marked for placing again when the chunk's last triple is done, not after
    // each partial call.
    if (next >= length) _actors_dirty = true;
    return next;
}

bool SpriteObjectLayer::_place_object(std::int32_t id, Vector2i cell, int floor_z, const std::string& chunk,
                                      std::optional<int> stack) {
    // Every return of false below comes before the picture joins a band and before any record
    // exists, so a failed placing leaves no half-registered object behind.
    SpriteObjectDB* db = object_db();
    if (!db) return false;
    // The pictures first: the catalog's summary takes its first frame from them.
    SpriteObjectPictures& pictures = SpriteObjectPictures::of(*db);
    if (!_pictures_hooked) {
        // The sink is set once per layer. It captures nothing, so it does not depend on the layer
        // staying alive.
        _pictures_hooked = true;
        pictures.set_cost_sink([](std::string_view kind, std::int64_t us, bool detail) {
            if (detail) GameMap::note_frame_detail(kind, us);
            else GameMap::note_frame_cost(kind, us);
        });
    }
    const PropSpec* summary = db->prop_spec(id);
    if (!summary) {
        db->warn_once(id, "no definition");
        return false;
    }
    if (!summary->texture) return false;

    std::unique_ptr<Node2D> picture;
    engine::AnimatedSprite2D* animated = nullptr;
    const Vector2 offset = SpriteObjectOrder::sprite_offset(summary->anchor);
    if (summary->frames <= 1) {
        auto still = std::make_unique<engine::Sprite2D>(object_name(id, cell));
        still->set_texture(summary->texture);
        still->set_centered(false);
        still->set_offset(offset);
        still->set_draw_retained(true);  // a still picture: kept on the GPU until it changes
        picture = std::move(still);
    } else {
        std::shared_ptr<engine::SpriteFrames> frames = pictures.sprite_frames_for(id);
        if (!frames) return false;
        auto moving = std::make_unique<engine::AnimatedSprite2D>(object_name(id, cell));
        moving->set_sprite_frames(frames);
        moving->set_centered(false);
        moving->set_offset(offset);
        const auto [frame, progress] =
            start_frame(frames->get_frame_count(engine::SpriteFrames::DEFAULT_ANIMATION), db->fps(id),
                        db->random_start(id));
        moving->play(engine::SpriteFrames::DEFAULT_ANIMATION);
        // Set after play(), so that the computed start is the one that stands.
        moving->set_frame_and_progress(frame, progress);
        animated = moving.get();
        picture = std::move(moving);
    }
    // The raw pointer outlives the move of `picture` into the band further down. From that move on
    // the band owns the node.
    Node2D* sprite = picture.get();
    sprite->set_position({static_cast<float>(cell.x * CELL), static_cast<float>(cell.y * CELL)});
    sprite->set_texture_filter(engine::TextureFilter::NEAREST);
    const bool ground = summary->stance == SpriteObjectOrder::STANCE_GROUND;
    // Each floor has 100 depth levels. On floor 7 a standing object gets 700 and a ground one 696,
    // so ground pictures draw below everything upright on their floor and still above floor 6 at
    // 600.
    sprite->set_z_index(floor_z * FLOOR_Z_BAND + (ground ? FLAT_Z_OFFSET : 0));
    sprite->add_to_group(PROP_GROUP);
    sprite->set_meta("sprite_object_id", id);
    sprite->set_meta("sprite_object_shadow", summary->shadow);
    sprite->set_meta("sprite_object_floor", floor_z);
    // set_chunk_covered() reaches only objects already listed for the chunk, so one placed while
    // the chunk is covered has to start hidden.
    if (_covered.contains(chunk)) sprite->set_visible(false);

    if (summary->water != 0) {
        // Falls take the colour of the master tileset's water; the landing is recorded here.
        const auto tiles = TilesetUtils::loaded_master_tileset();
        sprite->set_material(WaterEffects::prop_material(tiles.get(), summary->water, summary->texture, summary->anchor));
        sprite->set_meta("sprite_object_water", summary->water);
        engine::Value anchor = engine::Value::array();  // where the fall lands, for the foam
        anchor.push_back(summary->anchor.x);
        anchor.push_back(summary->anchor.y);
        sprite->set_meta("sprite_object_anchor", std::move(anchor));
        _falls[chunk].push_back(ObjectFall{sprite, summary->water});
    }
    if (summary->light.exists) {
        auto light = std::make_unique<TileLight>("SpriteObjectLight");
        light->set_floor(floor_z);
        // The light's cell is given within the picture, so the anchor is subtracted to make it
        // relative to the node, and 16 pixels reach the middle of the cell. Light cell (2, 1) with
        // anchor (1, 1) gives (48, 16).
        const Vector2i at = (summary->light.cell - summary->anchor) * CELL + Vector2i{16, 16};
        light->set_position(at.to_float());
        light->configure(summary->light.color, summary->light.energy, TileLight::scale_for_radius(summary->light.reach),
                         summary->light.flicker);
        sprite->add_child(std::move(light));
    }
    if (pictures.glow_frame(id, 0)) {
        std::unique_ptr<Node2D> glow;
        if (!animated) {
            auto still = std::make_unique<engine::Sprite2D>("Glow");
            still->set_texture(pictures.glow_frame(id, 0));
            still->set_centered(false);
            still->set_offset(offset);
            glow = std::move(still);
        } else if (std::shared_ptr<engine::SpriteFrames> glow_frames = pictures.glow_frames_for(id)) {
            auto moving = std::make_unique<engine::AnimatedSprite2D>("Glow");
            moving->set_sprite_frames(glow_frames);
            moving->set_centered(false);
            moving->set_offset(offset);
            // The glow is never played on its own. It takes the picture's present frame here,
            // since that was set before the connection existed, and then follows each
            // frame_changed, so the two cannot drift apart.
            moving->set_frame(animated->get_frame());
            engine::AnimatedSprite2D* follower = moving.get();
            animated->frame_changed.connect(follower, [follower, animated] { follower->set_frame(animated->get_frame()); });
            glow = std::move(moving);
        }
        if (glow) {
            glow->set_texture_filter(engine::TextureFilter::NEAREST);
            glow->set_material(TileLight::emitter_material());
            sprite->add_child(std::move(glow));
        }
    }

    auto record = std::make_shared<PlacedObject>();
    record->sprite = sprite;
    record->id = id;
    record->cell = cell;
    record->floor = floor_z;
    record->stance = summary->stance;
    record->key = SpriteObjectOrder::object_key(cell, summary->stance);
    record->fade = summary->fades;
    record->rect = SpriteObjectOrder::painted_rect(cell, summary->anchor, summary->size);
    record->chunk = chunk;
    // Base cells are given within the picture and become world cells here. With the object at
    // (100, 50) and anchor (1, 1), base cell (0, 1) becomes (99, 50).
    for (const Vector2i stand : summary->stands) record->stands.push_back(cell + stand - summary->anchor);
    // Without a usable position the object goes on top of those already anchored on the cell: the
    // first gets 0, the next 1. The count must come before _index_cells() below, or the object
    // would count itself.
    record->stack = stack && *stack >= 0 ? *stack : _objects_anchored_on(cell, floor_z);

    if (TileStack* piles = tile_stack()) {
        const Tile anchor{cell.x, cell.y, floor_z};
        // The lift is read before put() enters this object, so its own elevation is not yet in the
        // pile.
        record->lift = piles->below(anchor, record->stack);
        TileStack::Places places;
        // The anchor cell is left out of this loop because it is added once afterwards, with the
        // object's real pile position.
        for (const Vector2i base : record->stands)
            if (base != cell) places.push_back({Tile{base.x, base.y, floor_z}, -1});
        places.push_back({anchor, record->stack});
        piles->put(sprite->get_instance_id(), places, summary->elevation, TileStack::object_thing(id, cell, floor_z));
        record->in_stack = true;
        record->lift_by = summary->elevation;
    }
    if (record->lift != Vector2i{}) {
        // The lift moves only the drawn offset: offset (0, -32) with lift (8, 8) becomes (-8,
        // -40). Node position, key and painted rectangle stay as they were, so depth order and
        // cell index still go by the cell the object stands on.
        const Vector2 lifted = offset - record->lift.to_float();
        if (auto* still = dynamic_cast<engine::Sprite2D*>(sprite)) still->set_offset(lifted);
        if (animated) animated->set_offset(lifted);
        // The glow draws with an offset of its own, so it has to be shifted as well or it would
        // stay behind at the unlifted place.
        if (Node* glow = sprite->find_child("Glow", false)) {
            if (auto* still = dynamic_cast<engine::Sprite2D*>(glow)) still->set_offset(lifted);
            if (auto* moving = dynamic_cast<engine::AnimatedSprite2D*>(glow)) moving->set_offset(lifted);
        }
    }

    // Insertion: before the object now at the slot when it shares the band, else at the band's end.
    SpriteObjectFloor* floor = _ensure_floor(floor_z);
    Node2D* band = _ensure_band(floor_z, record->key);
    // The slot counts objects along the whole floor, so it is no child index. With keys 10, 20 and
    // 40000, key 30 gets slot 2, but the object there belongs to band 1 while 30 belongs to band
    // 0. The new picture therefore goes to the end of band 0.
    const int slot = SpriteObjectOrder::key_insert_index(floor->keys, record->key);
    Node2D* before = nullptr;
    if (slot < static_cast<int>(floor->ordered.size())) {
        Node2D* next = floor->ordered[static_cast<std::size_t>(slot)]->sprite.get();
        if (next && next->get_parent() == band) before = next;
    }
    band->add_child(std::move(picture));
    if (before) band->move_child(sprite, before->get_index());
    // `keys` and `ordered` are parallel lists, and both must change at the same slot. Later
    // searches use `keys` to find a place in `ordered`.
    floor->keys.insert(floor->keys.begin() + slot, record->key);
    floor->ordered.insert(floor->ordered.begin() + slot, record);
    _props[sprite->get_instance_id()] = record;
    _by_chunk[chunk].push_back(record);
    _index_cells(record);
    return true;
}

// --- taking out ---

void SpriteObjectLayer::_leave_stack(PlacedObject& record) {
    // The flag makes the call repeatable. remove_chunk() may take an object out of its pile early,
    // and _take_out() calls this again later.
    if (!record.in_stack) return;
    record.in_stack = false;
    if (TileStack* piles = tile_stack())
        if (Node2D* sprite = record.sprite.get()) piles->drop(sprite->get_instance_id());
}

void SpriteObjectLayer::_forget_looks(const PlacedPtr& record) {
    Node2D* sprite = record->sprite.get();
    if (!sprite) return;
    // Looks and fading are filed under the picture's instance id, so this has to run while the
    // picture still exists.
    const std::uint64_t id = sprite->get_instance_id();
    _looks.erase(id);
    _fading.erase(id);
    if (_highlighted.get() == sprite) _highlighted = nullptr;
    if (_cast.get() == sprite) _cast = nullptr;
}

void SpriteObjectLayer::_take_out(const PlacedPtr& record, std::vector<engine::ObjectRef<Node2D>>& bands) {
    _leave_stack(*record);
    if (SpriteObjectFloor* floor = floor_node(record->floor)) {
        // Several objects can share a key, so the search finds the first of them and the loop
        // walks on until it meets this very record.
        auto at = std::lower_bound(floor->keys.begin(), floor->keys.end(), record->key);
        for (auto i = static_cast<std::size_t>(at - floor->keys.begin()); i < floor->ordered.size(); ++i) {
            if (floor->ordered[i] != record) continue;
            floor->ordered.erase(floor->ordered.begin() + static_cast<std::ptrdiff_t>(i));
            floor->keys.erase(floor->keys.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    if (Node2D* sprite = record->sprite.get()) {
        // The parent is noted before the picture is freed. Bands are only collected here, so the
        // caller can drop the empty ones after all its pictures are out.
        if (auto* band = dynamic_cast<Node2D*>(sprite->get_parent())) bands.emplace_back(band);
        sprite->free();  // out of its band at once; the memory goes once the running call returns
    }
}

void SpriteObjectLayer::remove_chunk(const std::string& key) {
    _falls.erase(key);
    _covered.erase(key);
    const auto it = _by_chunk.find(key);
    if (it == _by_chunk.end()) return;
    // The records are moved out before the chunk's entry is erased, so they outlive it. From here
    // on the chunk no longer counts as having objects, while the costly freeing of nodes is left
    // to advance_removals().
    std::vector<PlacedPtr> records = std::move(it->second);
    _by_chunk.erase(it);
    for (const PlacedPtr& record : records) {
        // An object that raises what lies on it leaves the pile at once, so nothing stays lifted
        // by a hidden picture. One without elevation stays entered until _take_out().
        if (record->lift_by != Vector2i{}) _leave_stack(*record);
        _forget_cells(record);
        _forget_looks(record);
        if (Node2D* sprite = record->sprite.get()) {
            _props.erase(sprite->get_instance_id());
            sprite->set_visible(false);
        }
        // Until it is taken out the record also stays in its floor's `ordered` and `keys`,
        // matching the picture that is still in the band.
        _leaving.push_back(record);
    }
    if (!records.empty()) _actors_dirty = true;
}

void SpriteObjectLayer::advance_removals(std::uint64_t deadline_usec) {
    std::vector<engine::ObjectRef<Node2D>> bands;
    while (!_leaving.empty()) {
        // The copy keeps the record alive after pop_back(). Taking from the end spares moving the
        // remaining records.
        const PlacedPtr record = _leaving.back();
        _leaving.pop_back();
        _take_out(record, bands);
        // Tested after the work, so each call takes out at least one waiting object. Whatever is
        // left waits for the next call.
        if (now_us() >= deadline_usec) break;
    }
    // A band is listed once for every picture that left it. Repeats do no harm, as a band dropped
    // earlier is no longer known to its floor.
    for (const auto& band : bands)
        if (Node2D* node = band.get()) _drop_band_if_empty(node);
}

void SpriteObjectLayer::set_cell_stack(const std::string& chunk_key, Vector2i cell, int floor_z,
                                       std::span<const std::int32_t> ids, std::span<const int> positions) {
    std::vector<engine::ObjectRef<Node2D>> bands;
    for (const PlacedPtr& record : _indexed({cell.x, cell.y, floor_z})) {
        // Objects that are merely painted over this cell but anchored on another stay untouched.
        if (record->cell != cell) continue;
        _forget_cells(record);
        _forget_looks(record);
        if (Node2D* sprite = record->sprite.get()) _props.erase(sprite->get_instance_id());
        // The record's own chunk key is used, since that is the list it was entered in. The
        // `chunk_key` argument applies to the new objects only.
        if (const auto list = _by_chunk.find(record->chunk); list != _by_chunk.end()) {
            std::erase(list->second, record);
            if (list->second.empty()) _by_chunk.erase(list);
        }
        _take_out(record, bands);
    }
    for (const auto& band : bands)
        if (Node2D* node = band.get()) _drop_band_if_empty(node);
    // An empty id list only clears the cell and does not activate the layer.
    if (!ids.empty()) _activate();
    // The old objects are gone from the index by now, so ids without a given position are counted
    // afresh. Three ids with no positions get 0, 1 and 2 if all of them can be placed.
    for (std::size_t i = 0; i < ids.size(); ++i)
        _place_object(ids[i], cell, floor_z, chunk_key,
                      i < positions.size() ? std::optional<int>(positions[i]) : std::nullopt);
    _actors_dirty = true;
}

// --- floors and chunks ---

void SpriteObjectLayer::set_top_visible_floor(int floor_z) {
    if (floor_z == _top_visible_floor) return;
    _top_visible_floor = floor_z;
    for (const auto& [z, floor] : _floors) floor->set_drawn(z <= floor_z);
}

void SpriteObjectLayer::set_chunk_covered(const std::string& key, bool covered) {
    // Nothing to do when the state is unchanged, which saves walking all the chunk's pictures.
    if (_covered.contains(key) == covered) return;
    if (covered) _covered.insert(key);
    else _covered.erase(key);
    if (const auto it = _by_chunk.find(key); it != _by_chunk.end())
        for (const PlacedPtr& record : it->second)
            if (Node2D* sprite = record->sprite.get()) sprite->set_visible(!covered);
}

std::vector<ObjectFall> SpriteObjectLayer::falls_for_chunk(const std::string& key) const {
    std::vector<ObjectFall> out;
    // set_cell_stack() can take out a waterfall picture without touching _falls, so entries whose
    // picture is gone are filtered out here.
    if (const auto it = _falls.find(key); it != _falls.end())
        for (const ObjectFall& fall : it->second)
            if (fall.prop) out.push_back(fall);
    return out;
}

void SpriteObjectLayer::clear() {
    _deactivate();
    // The piles are a separate service and keep their entries until told otherwise. Records
    // waiting in _leaving are no longer in _props, so both lists are walked, and that before the
    // floors are freed, because leaving a pile needs the picture's instance id.
    for (const auto& [id, record] : _props) _leave_stack(*record);
    for (const PlacedPtr& record : _leaving) _leave_stack(*record);
    _leaving.clear();
    // Freeing a floor takes its bands and their pictures along. The maps cleared below hold plain
    // pointers or records of those nodes and must not outlast them.
    for (const auto& [z, floor] : _floors) floor->free();
    _floors.clear();
    _floor_numbers.clear();
    _props.clear();
    _looks.clear();
    _highlighted = nullptr;
    _cast = nullptr;
    _by_chunk.clear();
    _by_cell.clear();
    _crossing.clear();
    _fading.clear();
    _covered.clear();
}

}  // namespace game
