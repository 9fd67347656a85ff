// What each player is told at every tick: the entities near it that are new or changed
// since it last heard, those that left its view and the tick's events around it, with what
// every viewer shares built and encoded once a pass.

#include <algorithm>

#include "server/world/world_sim.h"
#include "server/world/entry_fields.h"
#include "server/world/update_list.h"
#include "server/world/world_sim_known.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

std::uint64_t block_key(int z, int bx, int by) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(z) & 0xFFFFF) << 40) |
           (static_cast<std::uint64_t>(static_cast<std::uint32_t>(bx) & 0xFFFFF) << 20) |
           (static_cast<std::uint32_t>(by) & 0xFFFFF);
}

// An object with room for its keys made up front: one that grows copies what it holds
// (the ordered record's key is const, so its entries are copied, never moved, as it grows).
Value object_with_room(std::size_t keys) {
    Value v = Value::object();
    v.get_ref<Value::object_t&>().reserve(keys);
    return v;
}

const char* type_name(int kind) {
    static constexpr const char* NAMES[] = {"player", "monster", "npc", "item"};
    return NAMES[kind];
}

}  // namespace

Value WorldSim::entry_for(const Entity& e, bool full, bool own) const {
    thread_local EntryFields fields;
    fill_entry(e, full, own, fields);
    return fields.to_value(24 + (full ? e.full.size() : 0));
}

void WorldSim::fill_entry(const Entity& e, bool full, bool own, EntryFields& entry) const {
    using K = EntryKey;
    entry.clear();
    entry.number(K::ID, e.id);
    if (full)
        for (auto it = e.full.begin(); it != e.full.end(); ++it) entry.borrow(K::NAMED, it.value(), it.key());
    // What changes after the first sight goes out with every entry.
    else if (e.kind == Kind::ITEM && val::has(e.full, "active")) entry.borrow(K::ACTIVE, e.full["active"]);
    else if (e.kind == Kind::PLAYER && val::has(e.full, "is_dead")) entry.borrow(K::IS_DEAD, e.full["is_dead"]);
    // Said on every entry of a player, so a viewer sees it get up again too.
    if (e.kind == Kind::PLAYER) entry.flag(K::IS_PLAYING_DEAD, e.playing_dead);
    // A stall that opened or closed since the first sight.
    if (!full && e.kind == Kind::PLAYER && val::has(e.full, "shop")) entry.borrow(K::SHOP, e.full["shop"]);
    // Only a look changed in the world rides on later entries; the first sight carries it anyway.
    if (!full && e.kind == Kind::PLAYER && e.outfit_changed) entry.borrow(K::OUTFIT, e.full["outfit"]);
    if (!full && e.kind == Kind::PLAYER && e.guild_tag_changed) entry.borrow(K::GUILD_TAG, e.full["guild_tag"]);
    if (e.kind == Kind::ITEM && val::has(e.full, "remaining_ms")) entry.borrow(K::REMAINING_MS, e.full["remaining_ms"]);
    entry.cell(K::POSITION, e.cell);
    if (e.kind != Kind::ITEM) entry.text(K::FACING, e.facing);
    if (Value cast = cast_snapshot(e); !cast.is_null()) entry.own(K::ACTIVE_SKILL_CAST, std::move(cast));
    // Mostly none: an empty list then, with no value made for it.
    const auto conditions = [&] {
        if (e.conditions.empty()) entry.empty_list(K::ACTIVE_CONDITIONS);
        else entry.own(K::ACTIVE_CONDITIONS, conditions_value(e));
    };
    // The bars: every entry of a fighter carries its health.
    if (e.kind == Kind::MONSTER) {
        entry.number(K::HP, e.hp);
        entry.number(K::MAX_HP, e.max_hp);
        if (e.dead) entry.flag(K::IS_DEAD, true);
        conditions();
    } else if (e.kind == Kind::PLAYER && !_stalls.contains(e.id)) {
        const DerivedStats d = derived(e);
        entry.number(K::HP, e.hp);
        entry.number(K::MAX_HP, d.max_hp);
        entry.number(K::MANA, e.mana);
        entry.number(K::MAX_MANA, d.max_mana);
        entry.number(K::LEVEL, e.progress.level);
        conditions();
        entry.text(K::PVP_ZONE, safe(e.cell) ? "safe" : "normal");
        if (own) entry.flag(K::IN_COMBAT, e.was_in_combat);
    }
    // The own entry answers the steps: the last one handled, and how long the step it took lasts.
    if (own) {
        if (e.teleported) {
            entry.flag(K::POSITION_AUTHORITATIVE, true);
            entry.flag(K::TELEPORT, true);
        }
        entry.number(K::LAST_PROCESSED_SEQ, e.last_seq);
        if (e.last_step_ms > 0) entry.number(K::MOVE_DURATION_MS, e.last_step_ms);
    }
}

std::optional<Value> WorldSim::view_update(std::int64_t viewer_id, bool encoded) {
    const auto viewer_it = _players.find(viewer_id);
    if (viewer_it == _players.end()) return std::nullopt;
    const Entity& viewer = viewer_it->second;
    const Cell centre = view_centre(viewer);  // the viewer's own cell, unless it watches someone
    const auto known_it = _known.find(viewer_id);
    if (known_it == _known.end()) return std::nullopt;
    Known& known = *known_it->second;
    // A change of map empties the client's world: everything in view is told afresh.
    Value map = nullptr;
    if (viewer_it->second.map_changed) {
        viewer_it->second.map_changed = false;
        known.forget_all();
        map = {{"id", _map_id}, {"name", _map.name()}, {"x", viewer.cell.x}, {"y", viewer.cell.y}, {"z", viewer.cell.z}};
    }
    // A world changed since the last pass is indexed afresh here (updates then run one at a time).
    if (!near_current()) index_near();
    const std::uint64_t round = ++known.round;
    // For a binary wire the lists are built as bytes; each thread keeps its lists' room.
    const EntryEncoder* encode = encoded && _encode ? &_encode : nullptr;
    const FieldsEncoder* encode_fields = encode && _encode_fields ? &_encode_fields : nullptr;
    thread_local UpdateList lists[EVENT_LIST + 1];
    for (int k = 0; k <= EVENT_LIST; ++k) lists[k].reset(encode, k, encode_fields);
    // An entry made for this viewer: from its fields straight to bytes when it can be.
    thread_local EntryFields made;
    const auto add_made = [&](UpdateList& list, const Entity& e, bool full, bool own) {
        if (!encode_fields) return list.add_entry(entry_for(e, full, own));
        fill_entry(e, full, own, made);
        list.add_fields(made, 24 + (full ? e.full.size() : 0));
    };
    std::vector<Cell> pile_cells;  // cells whose ground items this viewer sees for the first time
    std::vector<Key> gone_keys;    // what left the view
    auto consider = [&](const Entity& e, const Delta* delta) {
        const bool own = e.kind == Kind::PLAYER && e.id == viewer_id;
        if (e.hidden) return;  // a corpse cleared away: it leaves every view
        if (!own && (e.cell.z != centre.z || std::abs(e.cell.x - centre.x) > VIEW_RADIUS_X ||
                     std::abs(e.cell.y - centre.y) > VIEW_RADIUS_Y))
            return;
        const Key key = key_of(e.kind, e.id);
        Known::Seen& seen = known.at(e.slot);
        const std::uint32_t generation = _slots.generation[e.slot];
        const bool added = seen.key != key || seen.generation != generation;
        if (added) {
            if (seen.key == NO_KEY) known.held.push_back(e.slot);
            else if (seen.key != key) gone_keys.push_back(seen.key);  // the slot was given again: what it held left the world
            seen.key = key;
            seen.generation = generation;
        }
        seen.round = round;
        if (!added && seen.version == e.version) return;
        seen.version = e.version;
        UpdateList& list = lists[static_cast<int>(e.kind)];
        if (added && !own && delta && encode_fields) {
            if (const Value* full = full_of(*delta, e)) list.add_shared(*full);
            else add_made(list, e, true, false);
        } else if (added || own) {
            add_made(list, e, added, own);
        }
        else if (const Value* shared = delta ? shared_of(delta, e, encoded) : nullptr) list.add_shared(*shared);
        else add_made(list, e, false, false);
        if (added && e.kind == Kind::ITEM && std::find(pile_cells.begin(), pile_cells.end(), e.cell) == pile_cells.end())
            pile_cells.push_back(e.cell);
    };
    consider(viewer, nullptr);  // the own entry first: the client reads its confirmation there
    viewer_it->second.teleported = false;  // the correction goes out once
    // Only the blocks the view overlaps, in the order of the whole lists: the update comes out the same.
    thread_local std::vector<Nearby> gathered;
    for (const Nearby& n : near_of(centre, gathered))
        if (n.entity != &viewer) consider(*n.entity, n.delta);
    // Piles of map objects changed by shoves: told when they come into view and at every change.
    const std::vector<MapObjects::ChangedCell>& changed_piles = _objects_now.changed();
    for (std::size_t i = 0; i < changed_piles.size(); ++i) {
        const Cell& at = changed_piles[i].cell;
        if (at.z != centre.z || std::abs(at.x - centre.x) > VIEW_RADIUS_X ||
            std::abs(at.y - centre.y) > VIEW_RADIUS_Y)
            continue;
        Known::Seen& seen = known.piles[key_of(Kind::PILE, static_cast<std::int64_t>(i))];
        seen.round = round;
        if (seen.version == changed_piles[i].version) continue;
        seen.version = changed_piles[i].version;
        if (std::find(pile_cells.begin(), pile_cells.end(), at) == pile_cells.end()) pile_cells.push_back(at);
    }
    // What left the view, by kind and id. One that left the world and came back under another
    // slot within the same pass was told afresh just now: it did not leave.
    for (std::size_t i = 0; i < known.held.size();) {
        Known::Seen& seen = known.by_slot[known.held[i]];
        if (seen.round == round) {
            ++i;
            continue;
        }
        gone_keys.push_back(seen.key);
        seen = {};
        known.held[i] = known.held.back();
        known.held.pop_back();
    }
    std::erase_if(gone_keys, [&](Key key) {
        const auto slot = _slots.of.find(key);
        return slot != _slots.of.end() && slot->second < known.by_slot.size() &&
               known.by_slot[slot->second].key == key && known.by_slot[slot->second].round == round;
    });
    boost::unordered::erase_if(known.piles, [round](const auto& pile) { return pile.second.round != round; });  // a client keeps a pile it was told of
    std::sort(gone_keys.begin(), gone_keys.end());
    Value removals = Value::array();
    for (const Key key : gone_keys) {
        const std::int64_t id = key & ((std::int64_t{1} << 56) - 1);
        const int kind = static_cast<int>(key >> 56);
        const Entity* gone = kind == static_cast<int>(Kind::MONSTER) ? find_const(Kind::MONSTER, id) : nullptr;
        removals.push_back({{"id", id}, {"type", type_name(kind)},
                            {"reason", gone && gone->hidden ? "death_cleanup" : "out_of_view"}});
    }
    UpdateList& events = lists[EVENT_LIST];
    // Encoded once for every viewer when prepare_views() could (and nothing was added since).
    const bool event_bytes = encoded && _event_bytes.size() == _tick_events.size();
    for (std::size_t i = 0; i < _tick_events.size(); ++i) {
        const auto& [at, event] = _tick_events[i];
        if (at.z == centre.z && std::abs(at.x - centre.x) <= VIEW_RADIUS_X &&
            std::abs(at.y - centre.y) <= VIEW_RADIUS_Y)
            events.add_shared(event_bytes && !_event_bytes[i].is_null() ? _event_bytes[i] : event);
    }
    const bool fields_changed = known.fields_version != _fields_version;
    known.fields_version = _fields_version;
    const bool empty = lists[0].empty() && lists[1].empty() && lists[2].empty() && lists[3].empty() &&
                       removals.empty() && events.empty() && pile_cells.empty() && !fields_changed;
    if (empty && known.greeted) return std::nullopt;
    known.greeted = true;
    Value update = object_with_room(9);
    if (!map.is_null()) update["map"] = std::move(map);
    if (!pile_cells.empty()) update["tiles"] = piles_at(pile_cells);
    update["players"] = lists[0].take();
    update["monsters"] = lists[1].take();
    update["npcs"] = lists[2].take();
    update["items"] = lists[3].take();
    update["removals"] = std::move(removals);
    if (!events.empty()) update["events"] = events.take();
    update["healing_fields"] = healing_fields_on(centre.z);
    return update;
}

const Value* WorldSim::shared_of(const Delta* delta, const Entity& e, bool encoded) {
    if (delta->version != e.version) return nullptr;
    if (encoded && !delta->bytes.is_null()) return &delta->bytes;
    return delta->entry.is_null() ? nullptr : &delta->entry;
}

const Value* WorldSim::full_of(const Delta& delta, const Entity& e) const {
    std::lock_guard lock(_full_locks[e.slot % _full_locks.size()]);
    if (delta.full_pass != _slots.passes || delta.full_version != e.version) {
        delta.full_pass = _slots.passes;
        delta.full_version = e.version;
        thread_local EntryFields made;
        thread_local std::string bytes;
        fill_entry(e, true, false, made);
        bytes.clear();
        delta.full = _encode_fields(static_cast<int>(e.kind), made, bytes)
                         ? Value::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()))
                         : Value();
    }
    return delta.full.is_null() ? nullptr : &delta.full;
}

const std::vector<WorldSim::Nearby>& WorldSim::near_of(Cell centre, std::vector<Nearby>& scratch) const {
    const NearRange range = near_range(centre);
    if (const auto made = _near.views.find(range); made != _near.views.end()) {
        std::call_once(made->second.gathered, [&] { gather_near(range, made->second.near); });
        return made->second.near;
    }
    gather_near(range, scratch);
    return scratch;
}

WorldSim::NearRange WorldSim::near_range(Cell centre) {
    return {centre.z, (centre.x - VIEW_RADIUS_X) >> NEAR_BLOCK_SHIFT, (centre.x + VIEW_RADIUS_X) >> NEAR_BLOCK_SHIFT,
            (centre.y - VIEW_RADIUS_Y) >> NEAR_BLOCK_SHIFT, (centre.y + VIEW_RADIUS_Y) >> NEAR_BLOCK_SHIFT};
}

void WorldSim::gather_near(const NearRange& range, std::vector<Nearby>& out) const {
    out.clear();
    for (int by = range[3]; by <= range[4]; ++by)
        for (int bx = range[1]; bx <= range[2]; ++bx)
            if (const auto block = _near.blocks.find(block_key(range[0], bx, by)); block != _near.blocks.end())
                out.insert(out.end(), block->second.begin(), block->second.end());
    std::sort(out.begin(), out.end(), [](const Nearby& a, const Nearby& b) { return a.order < b.order; });
}

void WorldSim::prepare_views(const EntryEncoder& encode, const FieldsEncoder& fields, bool values) {
    _encode = encode;
    _encode_fields = encode ? fields : FieldsEncoder();
    EntryFields made;
    std::string bytes_made;
    auto ready = [&](const Entity& e) {
        if (e.hidden) return;
        Delta& delta = _deltas[key_of(e.kind, e.id)];
        // Unchanged since the last pass: every viewer that had it in view then knows it already
        // (one that does not, such as a reader skipped then, gets it made afresh).
        if (delta.version == e.version) return;
        delta.version = e.version;
        delta.bytes = nullptr;
        if (_encode_fields) {
            fill_entry(e, false, false, made);
            bytes_made.clear();
            if (_encode_fields(static_cast<int>(e.kind), made, bytes_made))
                delta.bytes = Value::binary(std::vector<std::uint8_t>(bytes_made.begin(), bytes_made.end()));
            // A value only for a reader of values, or for the value encoder to try.
            delta.entry = values || delta.bytes.is_null() ? made.to_value(24) : Value();
            if (!delta.bytes.is_null()) return;
        } else {
            delta.entry = entry_for(e, false, false);
        }
        if (!encode) return;
        const std::string bytes = encode(static_cast<int>(e.kind), delta.entry);
        if (!bytes.empty()) delta.bytes = Value::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    };
    for (const auto& [id, p] : _players) ready(p);
    for (const Entity& e : _others) ready(e);
    _event_bytes.clear();
    if (encode)
        for (const auto& [at, event] : _tick_events) {
            const std::string bytes = encode(EVENT_LIST, event);
            _event_bytes.push_back(bytes.empty() ? Value() : Value::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
        }
    index_near();
}

std::uint32_t WorldSim::slot_for(Key key) {
    auto [it, added] = _slots.of.try_emplace(key, 0);
    if (!added) return it->second;
    if (_slots.free.empty()) {
        it->second = static_cast<std::uint32_t>(_slots.keys.size());
        _slots.keys.push_back(NO_KEY);
        _slots.pass.push_back(0);
        _slots.generation.push_back(0);
    } else {
        it->second = _slots.free.back();
        _slots.free.pop_back();
    }
    _slots.keys[it->second] = key;
    return it->second;
}

void WorldSim::release_slot(Key key) {
    const auto it = _slots.of.find(key);
    if (it == _slots.of.end()) return;
    _slots.keys[it->second] = NO_KEY;
    ++_slots.generation[it->second];
    _slots.free.push_back(it->second);
    _slots.of.erase(it);
}

void WorldSim::index_near() {
    for (auto& [key, block] : _near.blocks) block.clear();
    const std::uint64_t pass = ++_slots.passes;
    std::uint32_t order = 0;
    const auto add = [&](Entity& e) {
        const Key key = key_of(e.kind, e.id);
        e.slot = slot_for(key);
        _slots.pass[e.slot] = pass;
        const auto delta = _deltas.find(key);
        _near.blocks[block_key(e.cell.z, e.cell.x >> NEAR_BLOCK_SHIFT, e.cell.y >> NEAR_BLOCK_SHIFT)].push_back(
            {order++, &e, delta == _deltas.end() ? nullptr : &delta->second});
    };
    for (auto& [id, p] : _players) add(p);
    for (Entity& e : _others) add(e);
    // The slots of what left the world are free to be given again.
    for (std::uint32_t slot = 0; slot < _slots.keys.size(); ++slot)
        if (_slots.keys[slot] != NO_KEY && _slots.pass[slot] != pass) release_slot(_slots.keys[slot]);
    _near.players = _players.size();
    _near.others = _others.size();
    // The entities near each view, gathered and put in order once for all the viewers whose
    // views overlap the same blocks (a crowd shares a few).
    _near.views.clear();
    for (const auto& [id, p] : _players) _near.views.try_emplace(near_range(view_centre(p)));
    _near.ready = true;
}

Value WorldSim::piles_at(const std::vector<Cell>& cells) const {
    Value tiles = Value::array();
    for (const Cell& cell : cells) {
        // The whole pile, bottom first: the map's objects anchored there, then the items as they were laid.
        Value stack = Value::array();
        for (const std::int32_t object_id : _objects_now.objects_at(cell)) stack.push_back({{"o", object_id}});
        for (const Entity& e : _others)
            if (e.kind == Kind::ITEM && e.cell == cell) stack.push_back({{"i", e.id}});
        tiles.push_back({{"x", cell.x}, {"y", cell.y}, {"z", cell.z}, {"stack", std::move(stack)}});
    }
    return tiles;
}

}  // namespace lw
