// The scene's order: sorting the object container by key, the character's sort cell,
// the occlusion vote that gives the character its place, and switching to the plain
// vertical order.

#include <algorithm>
#include <array>

#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/Camera2D.h"
#include "src/dev/render_compare_scene.h"
#include "src/entities/entity.h"

namespace game::render_compare {

using engine::Rect2;
using engine::Vector2;
using engine::Vector2i;
using R = RenderCompareRules;

namespace {

// A key that is not a number counts as 0.
std::int64_t key_of(const engine::Node* node) {
    const engine::Value& key = node->get_meta("key");
    return key.is_number() ? key.get<std::int64_t>() : 0;
}

}  // namespace

// While stepping, the end with the larger character key. Going north from (7, 4) to (7, 3)
// compares 16391 with 12295, so the character sorts from (7, 4) until it arrives.
Vector2i RenderCompare::_character_cell() const {
    return _player.stepping ? R::sort_cell(_player.start_cell, _player.grid) : _player.grid;
}

int RenderCompare::character_index() const { return _entity ? _entity->get_index() : -1; }

// Equal keys keep the order they had, so a re-sort never shuffles objects of one cell.
void RenderCompare::_sort_props() {
    std::vector<engine::Node*> order;
    order.reserve(static_cast<std::size_t>(_props->get_child_count()));
    // Borrowed pointers: _props keeps owning the nodes, and only their order changes.
    for (const auto& child : _props->children()) order.push_back(child.get());
    std::stable_sort(order.begin(), order.end(),
                     [](const engine::Node* a, const engine::Node* b) { return key_of(a) < key_of(b); });
    _props->order_children(order);
}

// The area the character's picture can cover, as a box of _body_size ending at the cell's bottom
// right corner. For cell (7, 4) that corner is (256, 160). During a step the boxes of both ends
// are merged, so the result depends on the cells and not on the progress between them.
Rect2 RenderCompare::_span() const {
    const auto at = [this](Vector2i cell) {
        const Vector2 corner{static_cast<float>((cell.x + 1) * R::TILE), static_cast<float>((cell.y + 1) * R::TILE)};
        return Rect2{corner - _body_size, _body_size};
    };
    Rect2 span = at(_player.grid);
    if (_player.stepping) span = span.merge(at(_player.start_cell));
    return span;
}

// Finds the character's place among the children of _props, which must already be sorted. Each
// object or monster touching the span sets a limit: the character goes after those it covers and
// before the others.
void RenderCompare::_resolve_occlusion() {
    const Vector2i sort = _character_cell();
    const VoteTriple triple{sort, _player.stepping ? _player.start_cell : sort, _player.grid};
    // The same three cells as last time mean no new vote. Whoever changes the order or the objects
    // has to call _forget_vote first.
    if (_last_vote && *_last_vote == triple) return;
    _last_vote = triple;
    ++_votes_taken;
    const int count = _props->get_child_count();
    // With the character last, the other nodes hold indices 0 to count - 2 without a gap, so an
    // index found below can serve directly as the place to insert it.
    _props->move_child(_entity, count - 1);
    const Rect2 span = _span();
    int after = 0;
    int before = count - 1;
    _conflicts = 0;
    const auto vote = [&](const Rect2& rect, Vector2i key_cell, std::string_view stance, const engine::Node* node) {
        if (!rect.has_area() || !rect.intersects(span)) return;
        const int index = node->get_index();
        const std::array<Vector2i, 1> cells{key_cell};
        // Covering a node at index 5 raises after to 6; standing behind one at index 9 lowers
        // before to 9. The character then goes to 6.
        if (SpriteObjectOrder::actor_covers(sort, cells, stance)) after = std::max(after, index + 1);
        else before = std::min(before, index);
    };
    for (const PlacedObject& object : _objects) vote(object.rect, object.key_cell, props_of(object).stance, object.sprite);
    for (const Monster& monster : _monsters)
        vote(monster.rect, monster.key_cell, SpriteObjectOrder::STANCE_UPRIGHT, monster.sprite);
    // The limits contradict each other, as with after = 8 and before = 5. The smaller one wins, so
    // the character is drawn behind the object at 5.
    if (after > before) _conflicts = 1;
    _props->move_child(_entity, std::min(after, before));
}

// Steps, placements and edits all set the position through here, which keeps the drawn position,
// node, camera and order together. _entity must exist. A pending sort runs before the vote, and
// stays pending while the cell order is switched off.
void RenderCompare::_apply_player_position(Vector2 position) {
    _player.drawn = position;
    _entity->set_position(position);
    _entity->set_sprite_base_offset(_player.body_offset);
    if (_camera) _camera->set_position(position);
    if (!_resolve) return;
    if (_needs_sort) {
        _needs_sort = false;
        _sort_props();
    }
    _resolve_occlusion();
}

// Puts the character at rest on a cell, dropping any step in progress. was_idle is set so that a
// first step with a turn gets its lead-in.
void RenderCompare::_place_on_grid(Vector2i cell) {
    _player.grid = cell;
    _player.start_cell = cell;
    _player.stepping = false;
    _player.progress = 0.0;
    _player.was_idle = true;
    _player.lead_in = false;
    _apply_player_position(Entity::cell_centre(cell));
}

void RenderCompare::_toggle_resolve() {
    _resolve = !_resolve;
    _props->set_y_sort_enabled(!_resolve);
    _needs_sort = true;
    // Switching changes no cell, so the old vote would still match and the character would not be
    // placed anew.
    _forget_vote();
    if (!_resolve) _props->move_child(_entity, _props->get_child_count() - 1);
    _apply_player_position(_player.drawn);
}

}  // namespace game::render_compare
