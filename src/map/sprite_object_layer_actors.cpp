// Characters and lifted ground items among the map objects: adoption from the actor
// sources, release, and the per-frame placing by a vote of the objects and actors
// that overlap each actor whose cell changed.

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/render/AnimatedSprite2D.h"
#include "engine/core/CallQueue.h"
#include "engine/core/Clock.h"
#include "engine/core/ObjectRef.h"
#include "src/map/game_map.h"
#include "src/map/sprite_object_floor.h"
#include "src/map/sprite_object_layer.h"
#include "src/map/sprite_object_order.h"

namespace game {

using engine::Node;
using engine::Node2D;
using engine::Rect2;
using engine::Vector2;
using engine::Vector2i;

namespace {

// Floor, not a bare cast: a position one pixel left of the origin belongs to cell -1, while a cast
// would cut it to cell 0.
Vector2i visual_cell(const Node2D& node) {
    const Vector2 p = node.get_position();
    return {static_cast<int>(std::floor(p.x / SpriteObjectLayer::CELL)),
            static_cast<int>(std::floor(p.y / SpriteObjectLayer::CELL))};
}

}  // namespace

// Finds the record by instance id with a linear search. The pointer leads into _actors, so it must
// not be kept across a push, an erase or the partition in _advance_actors.
SpriteObjectLayer::Actor* SpriteObjectLayer::_actor(const Node* node) {
    if (!node) return nullptr;
    for (Actor& actor : _actors)
        if (actor.node.id() == node->get_instance_id()) return &actor;
    return nullptr;
}

// Replaces the list but connects nothing; _activate reads it when it turns the layer on.
void SpriteObjectLayer::set_actor_sources(const std::vector<Node*>& sources) {
    _sources.clear();
    for (Node* source : sources) _sources.emplace_back(source);
}

// --- activation ---

void SpriteObjectLayer::_activate() {
    if (_active) return;
    _active = true;
    // From here the child order set by _place_actor decides what is drawn over what, so sorting by
    // y has to be off until _deactivate.
    set_y_sort_enabled(false);
    set_process(true);
    for (const auto& ref : _sources) {
        Node* source = ref.get();
        if (!source) continue;
        // The queued call may run after the layer or the child is gone. Both are held as
        // references and asked again at that time, and _adopt_character accepts a null node.
        engine::ObjectRef<SpriteObjectLayer> self(this);
        const engine::ConnectionId id = source->child_entered_tree.connect(this, [self](Node* child) {
            engine::ObjectRef<Node> entered(child);
            // Never while the node is entering: at the end of the frame.
            engine::CallQueue::main().push([self, entered] {
                if (SpriteObjectLayer* layer = self.get()) layer->_adopt_character(entered.get());
            });
        });
        _watched.emplace_back(source, id);
        // The children are copied first because adoption moves a child out of the source, which
        // would change the list being looped over.
        std::vector<Node*> children;
        for (const auto& child : source->children()) children.push_back(child.get());
        for (Node* child : children) _adopt_character(child);
    }
    // Adoption puts a node in a provisional band; this flag makes the next _advance_actors place
    // each actor by the full vote.
    _actors_dirty = true;
}

void SpriteObjectLayer::_deactivate() {
    if (!_active) return;
    // The watches end before the nodes go home, so that their return to a source is not taken for
    // a new arrival.
    for (const auto& [source, id] : _watched)
        if (Node* node = source.get()) node->child_entered_tree.disconnect(id);
    _watched.clear();
    std::vector<Actor> actors = std::move(_actors);
    _actors.clear();
    _actor_cells_stale = true;
    for (const Actor& actor : actors) {
        Node2D* node = actor.node.get();
        Node* origin = actor.origin.get();
        if (!node || !origin) continue;
        auto* band = dynamic_cast<Node2D*>(node->get_parent());
        // An actor that no longer sits in a band was moved elsewhere by other code, and stays
        // where it is.
        if (!_is_band(band)) continue;
        node->reparent(origin);
        _drop_band_if_empty(band);
    }
    _active = false;
    set_y_sort_enabled(true);
    set_process(false);
}

// --- adoption ---

void SpriteObjectLayer::_adopt_character(Node* node) {
    auto* entity = dynamic_cast<Node2D*>(node);
    const auto* character = dynamic_cast<const SpriteObjectActor*>(node);
    // A node may be offered twice, once from the child list in _activate and once from a queued
    // arrival. The search by _actor and the band test make the second offer do nothing.
    if (!_active || !entity || !character || !entity->is_alive() || _actor(entity) || !entity->get_parent() ||
        _is_band(entity->get_parent()))
        return;
    // Must be read before the reparent below: afterwards the parent is a band, and the way back
    // for _deactivate would be lost.
    Node* origin = entity->get_parent();
    Node2D* band = _ensure_band(character->actor_floor(), SpriteObjectOrder::object_key(visual_cell(*entity)));
    entity->reparent(band);
    Actor actor;
    actor.node = entity;
    actor.origin = origin;
    // A plain pointer to the same object as node, so it may be followed only after node.get() has
    // given a non-null result, as _advance_actors and _picture_size do.
    actor.character = character;
    _actors.push_back(actor);
    _actors_dirty = true;
}

void SpriteObjectLayer::adopt_item(Node2D* item, Vector2i tile, int floor_z, int stack) {
    if (!_active || !item || !item->is_alive()) return;
    // A repeated call for a held item only updates its place, and unchanged values cost no new
    // placing. The cell index is not touched here: the dirty flag makes the next pass mark it
    // stale and rebuild it.
    if (Actor* actor = _actor(item)) {
        if (actor->cell != tile || actor->floor != floor_z || actor->stack != stack) {
            actor->cell = tile;
            actor->floor = floor_z;
            actor->stack = stack;
            _actors_dirty = true;
        }
        return;
    }
    Node* origin = item->get_parent();
    if (!origin) return;
    item->reparent(_ensure_band(floor_z, SpriteObjectOrder::object_key(tile)));
    Actor actor;
    actor.node = item;
    actor.origin = origin;
    actor.item = true;
    actor.cell = tile;
    actor.floor = floor_z;
    actor.stack = stack;
    _actors.push_back(actor);
    _actors_dirty = true;
}

void SpriteObjectLayer::release_item(Node2D* item) {
    if (!item || !item->is_alive()) return;
    const auto it = std::find_if(_actors.begin(), _actors.end(),
                                 [item](const Actor& a) { return a.node.id() == item->get_instance_id(); });
    if (it == _actors.end()) return;
    // The origin is taken out before the erase, which ends the iterator.
    Node* origin = it->origin.get();
    _actors.erase(it);
    // _actor_cells stores positions in _actors, and an erase shifts those of the later actors, so
    // the index has to be rebuilt before its next use.
    _actor_cells_stale = true;
    auto* band = dynamic_cast<Node2D*>(item->get_parent());
    // An item that has left its band, or whose origin is gone, is forgotten by the layer but not
    // moved.
    if (!_is_band(band) || !origin) return;
    item->reparent(origin);
    _drop_band_if_empty(band);
}

// --- per frame ---

void SpriteObjectLayer::_process(double delta) {
    if (!_active) return;
    const std::uint64_t start = engine::Clock::ticks_usec();
    // Actors go before fading, which reads the cell and floor that this pass writes to the local
    // player's record.
    _advance_actors();
    _advance_fading(delta);
    GameMap::note_frame_cost("sprite objects", static_cast<std::int64_t>(engine::Clock::ticks_usec() - start));
}

// Gives the drawn size used for overlaps. Items, and characters without a current frame, count as
// one cell. A 64 by 64 frame at scale 0.5 counts as 32 by 32.
Vector2 SpriteObjectLayer::_picture_size(const Actor& actor) const {
    const Vector2 fallback{static_cast<float>(CELL), static_cast<float>(CELL)};
    if (actor.item) return fallback;
    const engine::AnimatedSprite2D* anim = actor.node.get() ? actor.character->actor_picture() : nullptr;
    // The sprite keeps its animation found: no lookup by name for each of a crowd each frame.
    // No frames, an unknown animation or a frame past its end all give no picture here.
    const engine::TextureRef frame = anim ? anim->get_frame_texture() : nullptr;
    if (!frame) return fallback;
    const Vector2 size = frame->get_size();
    const Vector2 scale = anim->get_scale();
    return {size.x * scale.x, size.y * scale.y};
}

Vector2 SpriteObjectLayer::_size_this_pass(Actor& actor) const {
    // The size is worked out at most once a pass, however many neighbours ask for it. The counter
    // raised in _advance_actors is what makes the stored value old.
    if (actor.sized_in != _placing_pass) {
        actor.size = _picture_size(actor);
        actor.sized_in = _placing_pass;
    }
    return actor.size;
}

void SpriteObjectLayer::_advance_actors() {
    ++_placing_pass;
    if (_actors_dirty) {
        // Items are placed before characters. An item ignores characters in its vote, while a
        // character votes against items, so the items must already have their final slots. Within
        // both groups the order stays as it was.
        std::stable_partition(_actors.begin(), _actors.end(), [](const Actor& a) { return a.item; });
        _actor_cells_stale = true;
    }
    bool lost = false;
    for (std::size_t i = 0; i < _actors.size();) {
        Actor& actor = _actors[i];
        Node2D* node = actor.node.get();
        // Catches nodes that were freed and nodes that other code took out of their band. After
        // the erase the next actor has index i, hence no increment on this path.
        if (!node || !_is_band(node->get_parent())) {
            _actors.erase(_actors.begin() + static_cast<std::ptrdiff_t>(i));
            _actor_cells_stale = true;
            lost = true;
            continue;
        }
        Vector2i cell = actor.cell;
        int floor_z = actor.floor;
        if (!actor.item) {
            // Characters report no changes, so their cell is derived anew each pass from the cell
            // they are seen on and the one they are heading for.
            cell = SpriteObjectOrder::sort_cell(visual_cell(*node), actor.character->actor_target_cell());
            floor_z = actor.character->actor_floor();
        }
        // An actor whose cell and floor stay the same is not voted on again unless the whole list
        // is dirty, which keeps a standing crowd cheap.
        if (_actors_dirty || cell != actor.cell || floor_z != actor.floor) {
            // The move needs the old cell, so it comes before the record is updated. A stale index
            // is skipped: its rebuild, reached through _place_actor, reads the new cells, so the
            // record must be updated before that call.
            if (!_actor_cells_stale)
                _actor_cells.move(Tile{actor.cell.x, actor.cell.y, actor.floor}, Tile{cell.x, cell.y, floor_z},
                                  static_cast<std::uint32_t>(i));
            actor.cell = cell;
            actor.floor = floor_z;
            _place_actor(actor);
        }
        ++i;
    }
    _actors_dirty = false;
    // A freed node leaves its band without passing through _drop_band_if_empty, so the bands are
    // swept once after the loop.
    if (lost) _drop_empty_bands();
}

// Gathers the overlapping objects and actors as voters, lets insert_index choose a slot among
// them, and has _put_actor_at turn it into a band and a child index. Slots number the children of
// all the floor's bands in one sequence, with this actor left out.
void SpriteObjectLayer::_place_actor(Actor& actor) {
    Node2D* node = actor.node.get();
    const Vector2i from = actor.item ? actor.cell : visual_cell(*node);
    const Vector2i to = actor.item ? actor.cell : actor.character->actor_target_cell();
    const Vector2 size = _size_this_pass(actor);
    const Rect2 span = SpriteObjectOrder::actor_span(from, to, size);
    const Vector2i sort = actor.cell;
    SpriteObjectFloor* floor = _ensure_floor(actor.floor);

    // Where each band starts in the floor's sequence (tables kept by the floor).
    const std::vector<int>& starts = floor->band_starts();
    const int total = starts.back();
    const auto start_of = [&](const Node* band) {
        const int ordinal = floor->band_ordinal(band);
        return ordinal < 0 ? -1 : starts[static_cast<std::size_t>(ordinal)];
    };
    auto* own_band = dynamic_cast<Node2D*>(node->get_parent());
    const int own_ordinal = floor->band_ordinal(own_band);
    const int own_start = own_ordinal < 0 ? -1 : starts[static_cast<std::size_t>(own_ordinal)];
    if (own_start < 0) own_band = nullptr;
    // An actor coming from another floor has no position here. It is set past the end, so that
    // position_of shifts nothing.
    const int own = own_band ? own_start + node->get_index() : total;
    const int count = own_band ? total - 1 : total;
    const auto position_of = [&](const Node* child, int band_start) {
        // Closes the gap the actor leaves. With the actor at 5, a child at 7 counts as 6 and a
        // child at 3 stays 3.
        const int at = band_start + child->get_index();
        return at > own ? at - 1 : at;
    };

    std::vector<OrderVoter>& voters = _voters;
    voters.clear();
    std::vector<const PlacedObject*>& seen = _seen;
    seen.clear();
    const int x0 = static_cast<int>(std::floor(span.position.x / CELL));
    const int y0 = static_cast<int>(std::floor(span.position.y / CELL));
    // The end is exclusive: a span from 0 to exactly 2 * CELL ends in cell 1 and does not ask cell
    // 2.
    const int x1 = static_cast<int>(std::floor((span.end().x - 1.0f) / CELL));
    const int y1 = static_cast<int>(std::floor((span.end().y - 1.0f) / CELL));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const auto it = _by_cell.find(Tile{x, y, actor.floor});
            if (it == _by_cell.end()) continue;
            for (const PlacedPtr& object : it->second) {
                // Only what overlaps the actor's span votes (see insert_index): the rest is not looked up.
                if (!object->rect.intersects(span)) continue;
                Node2D* sprite = object->sprite.get();
                // An object indexed under several cells of the span votes once.
                if (!sprite || std::find(seen.begin(), seen.end(), object.get()) != seen.end()) continue;
                seen.push_back(object.get());
                const int band_start = start_of(sprite->get_parent());
                if (band_start < 0) continue;
                OrderVoter voter;
                voter.index = position_of(sprite, band_start);
                voter.rect = object->rect;
                voter.cells = object->stands;
                voter.stance = object->stance;
                const auto holds = [&object](Vector2i c) {
                    return std::find(object->stands.begin(), object->stands.end(), c) != object->stands.end();
                };
                // For a character, an object counts as on its cell when it stands on either end of
                // the step.
                voter.on_cell = !actor.item && (holds(from) || holds(to));
                if (actor.item && holds(actor.cell)) {
                    // Stacks compare only between things on the same home cell. For an item at
                    // stack 3, an object there at stack 2 is below and one at 4 is not. A large
                    // object reaching in from another home cell gets -1 and so lies below an item
                    // of stack 0 or more.
                    const int pos = object->cell == actor.cell ? object->stack : -1;
                    const bool below = pos < actor.stack;
                    voter.covers = below;
                    voter.on_cell = below;
                }
                voters.push_back(voter);
            }
        }
    // The index to skip comes from pointer arithmetic, so actor has to be an element of _actors
    // and not a copy.
    _ask_actors_near(span, actor.floor, static_cast<std::uint32_t>(&actor - _actors.data()));
    for (const std::uint32_t near : _near) {
        Actor& other = _actors[near];
        if (other.floor != actor.floor || (actor.item && !other.item)) continue;
        const Rect2 other_rect = SpriteObjectOrder::actor_rect(other.cell, _size_this_pass(other));
        if (!other_rect.intersects(span)) continue;
        const Node2D* other_node = other.node.get();
        if (!other_node) continue;
        const int band_start = start_of(other_node->get_parent());
        if (band_start < 0) continue;
        const std::int64_t mine = SpriteObjectOrder::character_key(sort);
        const std::int64_t theirs = SpriteObjectOrder::character_key(other.cell);
        std::optional<bool> covers;
        // The higher key covers. On equal keys the stack decides between two items, and a
        // character covers an item. Two characters, or two items of equal stack, give no answer
        // and cast no vote.
        if (mine != theirs) covers = mine > theirs;
        else if (actor.item && other.item) {
            if (actor.stack != other.stack) covers = actor.stack > other.stack;
        } else if (!actor.item && other.item) {
            covers = true;
        }
        if (!covers) continue;
        OrderVoter voter;
        voter.index = position_of(other_node, band_start);
        voter.rect = other_rect;
        voter.covers = covers;
        voter.on_cell = *covers && other.item && (other.cell == from || other.cell == to);
        voters.push_back(voter);
    }

    // The slot by key alone, handed to insert_index with the votes: the position of the object
    // that key_insert_index points at, or the end if there is none or its sprite is in no band of
    // this floor.
    int natural = count;
    const int next = SpriteObjectOrder::key_insert_index(floor->keys, SpriteObjectOrder::object_key(sort));
    if (next < static_cast<int>(floor->ordered.size()))
        if (const Node2D* sprite = floor->ordered[static_cast<std::size_t>(next)]->sprite.get())
            if (const int band_start = sprite ? start_of(sprite->get_parent()) : -1; band_start >= 0)
                natural = position_of(sprite, band_start);
    const int slot = SpriteObjectOrder::insert_index(voters, sort, span, count + 1, natural).index;
    _put_actor_at(*floor, starts, node, slot, own_band, own_band ? own_ordinal : -1, sort);
}

// Fills _near with candidates, not with confirmed overlaps. The fallback at the end lists actors
// of other floors too, so the caller has to test floor and rectangle itself.
void SpriteObjectLayer::_ask_actors_near(const Rect2& span, int floor_z, std::uint32_t skip) {
    _near.clear();
    if (_actor_cells_stale) {
        // The crowd mostly stands where it stood: its cells keep their room.
        _actor_cells.clear(2 * _actors.size() + 64);
        for (std::size_t i = 0; i < _actors.size(); ++i)
            _actor_cells.put(Tile{_actors[i].cell.x, _actors[i].cell.y, _actors[i].floor},
                             static_cast<std::uint32_t>(i));
        _actor_cells_stale = false;
    }
    // A picture can reach beyond its actor's cell, so the search is widened by the largest width
    // and height in the list. Sizes 32 by 64 and 96 by 32 give 96 by 64. Computed once a pass.
    if (_reach_in != _placing_pass) {
        _reach_back = {};
        for (Actor& other : _actors) {
            const Vector2 size = _size_this_pass(other);
            _reach_back = {std::max(_reach_back.x, size.x), std::max(_reach_back.y, size.y)};
        }
        _reach_in = _placing_pass;
    }
    SpriteActorCells::Area area;
    if (SpriteActorCells::area_of(span, _reach_back, _actors.size(), area)) {
        _actor_cells.each_in(area, floor_z, [this, skip](std::uint32_t near) {
            if (near != skip) _near.push_back(near);
        });
        // The order the list has, as when every actor was asked.
        std::sort(_near.begin(), _near.end());
        return;
    }
    for (std::uint32_t i = 0; i < _actors.size(); ++i)
        if (i != skip) _near.push_back(i);
}

// Walks the bands until the slot falls inside one. Take bands of 3 and 4 children, starts 0, 3, 7,
// and the actor in the first: it counts 2 without the actor, so slot 4 lies in the second band at
// place 2.
void SpriteObjectLayer::_put_actor_at(SpriteObjectFloor& floor, const std::vector<int>& starts, Node2D* node,
                                      int slot, Node2D* own_band, int own, Vector2i sort_cell) {
    // Each band's count from the starts, the actor left out of its own.
    const int bands = static_cast<int>(floor.bands.size());
    int start = 0;
    Node2D* target = nullptr;
    int place = 0;
    int at = 0;
    for (; at < bands; ++at) {
        const std::size_t i = static_cast<std::size_t>(at);
        const int count = starts[i + 1] - starts[i] - (at == own ? 1 : 0);
        if (slot < start + count) break;
        start += count;
    }
    if (at == bands) {
        target = floor.bands.empty() ? _ensure_band(floor.floor, SpriteObjectOrder::object_key(sort_cell))
                                     : floor.segments.at(floor.bands.back());
        // The slot is past the last child, so the actor goes to the end of the last band. If it is
        // already there, it must not count itself.
        place = target->get_child_count() - (target == own_band ? 1 : 0);
    } else if (slot == start && at > 0 && at - 1 == own) {
        // The slot on the border after the actor's own band is also that band's end. Staying there
        // keeps the order and saves a reparent.
        target = own_band;
        place = own_band->get_child_count() - 1;
    } else {
        target = floor.band_at(at);
        place = slot - start;
    }
    if (target == own_band) {
        target->move_child(node, place);
        return;
    }
    // The old band is noted before the reparent and dropped last, since target and place were
    // worked out from the bands as they stood.
    Node* left = node->get_parent();
    node->reparent(target);
    target->move_child(node, place);
    if (auto* band = dynamic_cast<Node2D*>(left)) _drop_band_if_empty(band);
}

}  // namespace game
