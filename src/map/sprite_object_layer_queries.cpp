// Cell queries on the layer's index, the object a cell means (picking), the hover
// and action looks, and the fading of objects that hide the local character.

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/render/Shader.h"
#include "engine/render/ShaderMaterial.h"
#include "src/map/sprite_object_floor.h"
#include "src/map/sprite_object_layer.h"
#include "src/map/sprite_object_order.h"
#include "src/world/sprite_object_db.h"
#include "src/world/tileset_utils.h"

namespace game {

using engine::Node2D;
using engine::Rect2;
using engine::Vector2;
using engine::Vector2i;

// --- cell queries ---

bool SpriteObjectLayer::occupies_cell(Vector2i cell, int floor_z) const {
    SpriteObjectDB* db = object_db();
    if (!db) return false;
    // Being listed under a cell is not enough: the offsets from the database are compared exactly.
    // An object at (10, 10) with an offset of (-1, 0) occupies (9, 10).
    for (const PlacedPtr& record : _indexed({cell.x, cell.y, floor_z}))
        for (const OccupancyCell& occupied : db->occupancy(record->id))
            if (record->cell + occupied.offset == cell) return true;
    return false;
}

bool SpriteObjectLayer::blocks_cell(Vector2i cell, int floor_z) const {
    SpriteObjectDB* db = object_db();
    if (!db) return false;
    // The same test as occupies_cell, narrowed to offsets marked as blocking, so an object can
    // occupy a cell without blocking it.
    for (const PlacedPtr& record : _indexed({cell.x, cell.y, floor_z}))
        for (const OccupancyCell& occupied : db->occupancy(record->id))
            if (occupied.blocks && record->cell + occupied.offset == cell) return true;
    return false;
}

bool SpriteObjectLayer::covers_cell(Vector2i cell, int floor_z) const {
    // Uses the cells kept on the record and needs no database. Objects with the ground stance
    // never cover.
    for (const PlacedPtr& record : _indexed({cell.x, cell.y, floor_z}))
        if (record->stance != SpriteObjectOrder::STANCE_GROUND &&
            std::find(record->stands.begin(), record->stands.end(), cell) != record->stands.end())
            return true;
    return false;
}

std::vector<Vector2i> SpriteObjectLayer::seam_cells(int chunk_x, int chunk_y, int chunk_z) const {
    std::vector<Vector2i> cells;
    SpriteObjectDB* db = object_db();
    const auto it = _crossing.find(Tile{chunk_x, chunk_y, chunk_z});
    if (!db || it == _crossing.end()) return cells;
    for (const PlacedPtr& record : it->second) {
        // Chunks are 32 cells wide. An object at x 31 with an offset of 1 reaches x 32, which is
        // chunk 1 and not its home chunk 0, so that cell is returned. The shift also rounds down
        // for negatives: -1 gives chunk -1. Cells shared by several objects appear more than once.
        const Vector2i home{record->cell.x >> 5, record->cell.y >> 5};
        for (const OccupancyCell& occupied : db->occupancy(record->id)) {
            const Vector2i at = record->cell + occupied.offset;
            if (Vector2i{at.x >> 5, at.y >> 5} != home) cells.push_back(at);
        }
    }
    return cells;
}

// --- picking ---

SpriteObjectLayer::PlacedPtr SpriteObjectLayer::_meant(Vector2i cell, int floor_z) const {
    // Objects on floors above the highest visible one cannot be picked.
    if (floor_z > _top_visible_floor) return nullptr;
    SpriteObjectDB* db = object_db();
    // Higher key first, then having an action, then the later child, which is drawn over its
    // earlier siblings. A missing sprite ranks as -1, and a full tie keeps the one found first.
    const auto better = [db](const PlacedPtr& a, const PlacedPtr& b) {  // a beats b
        if (!b) return true;
        if (a->key != b->key) return a->key > b->key;
        const bool a_acts = db && db->action_id(a->id) != 0;
        const bool b_acts = db && db->action_id(b->id) != 0;
        if (a_acts != b_acts) return a_acts;
        const Node2D* sa = a->sprite.get();
        const Node2D* sb = b->sprite.get();
        return (sa ? sa->get_index() : -1) > (sb ? sb->get_index() : -1);
    };
    PlacedPtr standing;
    PlacedPtr overhanging;
    for (const PlacedPtr& record : _indexed({cell.x, cell.y, floor_z})) {
        const bool stands = std::find(record->stands.begin(), record->stands.end(), cell) != record->stands.end();
        // Two contests run side by side, and standing on the cell outranks merely reaching over
        // it: an object standing there with key 5 wins against an overhanging one with key 9.
        PlacedPtr& best = stands ? standing : overhanging;
        if (better(record, best)) best = record;
    }
    return standing ? standing : overhanging;
}

SpriteObjectHit SpriteObjectLayer::object_at(Vector2i cell, int floor_z) const {
    const PlacedPtr record = _meant(cell, floor_z);
    return record ? SpriteObjectHit{record->id, record->cell, record->floor} : SpriteObjectHit{};
}

// --- looks ---

void SpriteObjectLayer::_apply_look(std::uint64_t sprite_id) {
    // Chooses the one material to show: a cast shader before the hover highlight, and that before
    // the base. A record lives only while a look is on, and the last branch erases it, so callers
    // must not use a Look reference after this call.
    const auto it = _looks.find(sprite_id);
    if (it == _looks.end()) return;
    Look& look = it->second;
    Node2D* sprite = look.sprite.get();
    if (!sprite) {
        _looks.erase(it);
        return;
    }
    if (look.cast) {
        sprite->set_material(look.cast);
    } else if (look.hover) {
        std::shared_ptr<engine::Material> highlight = TilesetUtils::highlight_tile_material();
        // Without a highlight material the sprite keeps its base look, though the hover still
        // counts as set.
        sprite->set_material(highlight ? highlight : look.base);
    } else {
        sprite->set_material(look.base);
        _looks.erase(it);
    }
}

bool SpriteObjectLayer::highlight_at(Vector2i cell, int floor_z) {
    const PlacedPtr record = _meant(cell, floor_z);
    Node2D* sprite = record ? record->sprite.get() : nullptr;
    if (!sprite) {
        clear_highlight();
        return false;
    }
    if (_highlighted.get() == sprite) return true;
    // Has to run before the reference below is taken, since it can erase from _looks.
    clear_highlight();
    const std::uint64_t id = sprite->get_instance_id();
    // An existing record is kept as it is. If a cast shader is already on the sprite, base stays
    // the material from before the cast and is not overwritten by the shader's.
    Look& look = _looks.try_emplace(id, Look{sprite, sprite->get_material(), false, nullptr}).first->second;
    look.hover = true;
    _highlighted = sprite;
    _apply_look(id);
    return true;
}

void SpriteObjectLayer::clear_highlight() {
    Node2D* sprite = _highlighted.get();
    // The reference is reset even when the sprite is gone, so a later highlight_at starts afresh.
    _highlighted = nullptr;
    if (!sprite) return;
    const std::uint64_t id = sprite->get_instance_id();
    if (const auto it = _looks.find(id); it != _looks.end()) {
        it->second.hover = false;
        _apply_look(id);
    }
}

bool SpriteObjectLayer::cast_shader_at(Vector2i cell, int floor_z, const std::string& shader_path) {
    const PlacedPtr record = _meant(cell, floor_z);
    Node2D* sprite = record ? record->sprite.get() : nullptr;
    if (!sprite || shader_path.empty()) return false;
    std::shared_ptr<engine::Shader> shader = engine::Shader::load(shader_path);
    if (!shader) return false;
    // Reached only once the new shader has loaded: a miss, an empty path or a failed load returns
    // false and leaves the running cast alone.
    clear_cast_shader();
    auto material = engine::ShaderMaterial::create(std::move(shader));
    // The rectangle is in the space of the sprite's parent, while the shader gets global heights,
    // so the corner goes through the parent's transform. A top of 100 and a height of 64 give a
    // bottom of 164.
    const Vector2 top = sprite->get_parent() ? static_cast<Node2D*>(sprite->get_parent())->get_global_transform().xform(
                                                   record->rect.position)
                                             : record->rect.position;
    material->set_shader_parameter("shake_top_y", top.y);
    material->set_shader_parameter("shake_bottom_y", top.y + record->rect.size.y);
    const std::uint64_t id = sprite->get_instance_id();
    Look& look = _looks.try_emplace(id, Look{sprite, sprite->get_material(), false, nullptr}).first->second;
    look.cast = std::move(material);
    _cast = sprite;
    _apply_look(id);
    return true;
}

void SpriteObjectLayer::clear_cast_shader() {
    Node2D* sprite = _cast.get();
    _cast = nullptr;
    if (!sprite) return;
    const std::uint64_t id = sprite->get_instance_id();
    if (const auto it = _looks.find(id); it != _looks.end()) {
        // Only the cast is taken away. If the sprite is still hovered, _apply_look brings the
        // highlight back, and otherwise the base material.
        it->second.cast = nullptr;
        _apply_look(id);
    }
}

// --- fading ---

void SpriteObjectLayer::set_local_player(Node2D* player) { _local_player = player; }

// Works in two steps: first the objects hiding the local player get the faded target, then
// everything in _fading moves towards its target.
void SpriteObjectLayer::_advance_fading(double delta) {
    std::unordered_set<const PlacedObject*> covering;
    Node2D* player = _local_player.get();
    // Without a player adopted into a band nothing is marked, and the objects still faded return
    // to full opacity below.
    const Actor* record = player ? _actor(player) : nullptr;
    if (record && _is_band(player->get_parent())) {
        const Vector2 centre = player->get_position();
        const Rect2 body{centre - FADE_BODY_SIZE * 0.5f, FADE_BODY_SIZE};
        const int x0 = static_cast<int>(std::floor(body.position.x / CELL));
        const int y0 = static_cast<int>(std::floor(body.position.y / CELL));
        const int x1 = static_cast<int>(std::floor((body.end().x - 1.0f) / CELL));
        const int y1 = static_cast<int>(std::floor((body.end().y - 1.0f) / CELL));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const auto it = _by_cell.find(Tile{x, y, record->floor});
                if (it == _by_cell.end()) continue;
                for (const PlacedPtr& object : it->second) {
                    Node2D* sprite = object->sprite.get();
                    if (!sprite || !object->fade || covering.contains(object.get())) continue;
                    // An object that the character is drawn over does not hide him, even where the
                    // rectangles overlap.
                    if (SpriteObjectOrder::actor_covers(record->cell, object->stands, object->stance)) continue;
                    if (!object->rect.intersects(body)) continue;
                    object->fade_target = FADED_ALPHA;
                    covering.insert(object.get());
                    // Keyed by sprite, so an object already on its way back is taken up again and
                    // not added a second time.
                    _fading[sprite->get_instance_id()] = object;
                }
            }
    }
    const double step = FADE_SPEED * delta;
    for (auto it = _fading.begin(); it != _fading.end();) {
        PlacedObject& object = *it->second;
        // The target is reset on each pass, so an object turns back as soon as it stops hiding the
        // player.
        if (!covering.contains(&object)) object.fade_target = 1.0;
        Node2D* sprite = object.sprite.get();
        if (!sprite) {
            it = _fading.erase(it);
            continue;
        }
        engine::Color modulate = sprite->get_modulate();
        const double alpha = modulate.a;
        // Starts from the sprite's present alpha, so a reversal midway does not jump, and is
        // clamped at the target: with a step of 0.2, an alpha of 0.9 heading for 1.0 ends at 1.0
        // and not at 1.1.
        const double moved = alpha < object.fade_target ? std::min(object.fade_target, alpha + step)
                                                        : std::max(object.fade_target, alpha - step);
        modulate.a = static_cast<float>(moved);
        // Both tests are needed. An object at full alpha whose target is the faded value has yet
        // to fade and must stay in the list.
        if (std::abs(moved - 1.0) < 1e-6 && std::abs(object.fade_target - 1.0) < 1e-6) {
            modulate.a = 1.0f;
            sprite->set_modulate(modulate);
            it = _fading.erase(it);
            continue;
        }
        sprite->set_modulate(modulate);
        ++it;
    }
}

}  // namespace game
