#include "src/entities/world_item.h"

#include <algorithm>

#include "engine/core/CallQueue.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "src/entities/entity.h"
#include "src/game/sprite_object_layer.h"
#include "src/systems/tile_stack.h"

namespace game {

using engine::Vector2i;

WorldItem::WorldItem(std::int64_t item_id, std::string name)
    : engine::Node2D(std::move(name)), _item_id(item_id) {
    add_new<engine::Sprite2D>(std::string(PICTURE_NODE));
}

WorldItem::~WorldItem() {
    if (TileStack* piles = _piles.get()) piles->drop(get_instance_id());
}

engine::Sprite2D* WorldItem::picture() const {
    return dynamic_cast<engine::Sprite2D*>(find_child(PICTURE_NODE, false));
}

void WorldItem::set_tile(Vector2i tile) {
    _tile = tile;
    _settle();
}

void WorldItem::set_floor(int floor_z) {
    _floor = floor_z;
    _settle();
}

void WorldItem::setup(std::int64_t item_id, const engine::Value& snapshot) {
    _item_id = item_id;
    update_from_delta(snapshot);
}

void WorldItem::update_from_delta(const engine::Value& snapshot) {
    namespace val = engine::val;
    entry = snapshot;
    if (val::has(snapshot, "item_def_id")) item_def_id = val::get_string(snapshot, "item_def_id");
    if (val::has(snapshot, "quantity")) quantity = std::max<std::int64_t>(1, val::get_int(snapshot, "quantity", 1));
    if (val::has(snapshot, "is_floating")) is_floating = val::get_bool(snapshot, "is_floating");
    const engine::Value& position = val::get(snapshot, "position");
    if (!position.is_object()) return;
    constexpr std::int64_t LIMIT = 1 << 24;
    _tile = {static_cast<int>(std::clamp(val::get_int(position, "x"), -LIMIT, LIMIT)),
             static_cast<int>(std::clamp(val::get_int(position, "y"), -LIMIT, LIMIT))};
    _floor = static_cast<int>(std::clamp<std::int64_t>(val::get_int(position, "z"), -64, 64));
    _settle();
}

void WorldItem::_on_tile_changed(int x, int y, int z) {
    if (x == _tile.x && y == _tile.y && z == _floor) _settle();
}

void WorldItem::_settle() {
    set_position(Entity::cell_centre(_tile));
    // Unlifted it draws under the characters and the upright objects of its floor.
    set_z_index(_floor * SpriteObjectLayer::FLOOR_Z_BAND - 1);
    TileStack* piles = TileStack::get();
    if (!piles) return;
    if (_piles.get() != piles) {
        _piles = piles;
        piles->tile_changed.connect(this, [this](Tile changed) { _on_tile_changed(changed.x, changed.y, changed.z); });
    }
    const Tile at{_tile.x, _tile.y, _floor};
    _pile_position = piles->item_position(at, _item_id);
    piles->put(get_instance_id(), {{at, _pile_position}}, {}, TileStack::item_thing(_item_id));
    const Vector2i lift = piles->below(at, _pile_position);
    if (engine::Sprite2D* shown = picture())
        shown->set_position({static_cast<float>(-lift.x), static_cast<float>(-lift.y)});

    // The layer takes it among the objects, or gives it back, at the end of the frame.
    engine::ObjectRef<WorldItem> self(this);
    const bool lifted = lift != Vector2i{};
    const Vector2i tile = _tile;
    const int floor_z = _floor;
    const int position = _pile_position;
    engine::CallQueue::main().push([self, lifted, tile, floor_z, position] {
        WorldItem* item = self.get();
        if (!item) return;
        engine::SceneTree* tree = item->get_tree() ? item->get_tree() : engine::SceneTree::current();
        auto* layer = tree ? dynamic_cast<SpriteObjectLayer*>(tree->get_root()->get_node(LAYER_PATH)) : nullptr;
        if (!layer) return;
        if (lifted)
            layer->adopt_item(item, tile, floor_z, position);
        else
            layer->release_item(item);
    });
}

}  // namespace game
