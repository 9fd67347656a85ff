/*
 * Runs the living world on top of a map: it places the content, carries out what players ask for
 * and moves monsters and villagers on each tick. Players live in a table by id, while monsters,
 * NPCs and ground items share one list that is searched in order. Requests change entities
 * directly between ticks and queue events; tick() takes over those events, lands casts, moves the
 * list's entities, then runs the fights and the fields. A change viewers must hear of raises the
 * entity's version, and a change to who stands where also goes through views_moved() or place().
 */
#include "server/world/world_sim.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "server/game/step_directions.h"
#include "server/world/world_sim_known.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

// Each kind numbers its entities from a base of its own. Counters are raised before use, so the
// first monster is 1000001.
constexpr std::int64_t MONSTER_BASE_ID = 1'000'000;
constexpr std::int64_t NPC_BASE_ID = 2'000'000;
constexpr std::int64_t ITEM_BASE_ID = 3'000'000;
// Stall keepers are players: their ids stay far from the store's characters.
constexpr std::int64_t STALL_KEEPER_BASE_ID = 4'000'000;
constexpr std::size_t MAX_STALLS = 8;
// Bounds both stall_view() and keeper_ware(), so each slot that is shown can also be looked up.
constexpr std::size_t MAX_WARES = 32;
// How far an aggressive monster notices prey by itself; one that was struck follows its leash
// instead.
constexpr int MONSTER_CHASE_RADIUS = 6;
constexpr int MONSTER_WANDER_RADIUS = 5;
// Both the pause between two steps and the move duration written into the monster's description.
constexpr std::int64_t MONSTER_STEP_MS = 800;
// Compared with the size of the whole list, which works because populate() places monsters before
// NPCs and items.
constexpr std::size_t MAX_MONSTERS = 64;

// An offset that is no single step, such as (0, 0), falls back to "S".
std::string_view direction_name(int dx, int dy) {
    for (const StepDirection& d : STEP_DIRECTIONS)
        if (d.dx == dx && d.dy == dy) return d.name;
    return "S";
}

int sign(int v) { return (v > 0) - (v < 0); }

// A player's facing is one of four; a diagonal faces the way it leans sideways.
std::string four_way_facing(int dx, int dy) {
    // A tie goes sideways: (1, -1) gives "right", and so does (1, 1).
    if (std::abs(dx) >= std::abs(dy)) return dx > 0 ? "right" : "left";
    return dy > 0 ? "down" : "up";
}

// Push codes 0..7 clockwise from east, as the client sends them.
constexpr std::array<std::pair<int, int>, 8> PUSH_STEPS = {
    {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}}};

}  // namespace

// Returns the base itself when there is no bonus, which includes a null base. Otherwise the entity
// keeps a pointer to the new copy, so _scaled_kinds has to leave its elements in place as it
// grows.
const MonsterKind* WorldSim::scaled_kind(const MonsterKind* base, std::int64_t distance) {
    // The farther from town, the stronger and the richer: a level for every SCALE_CELLS.
    const std::int64_t bonus = base ? std::min<std::int64_t>(distance / SCALE_CELLS, 20) : 0;
    if (bonus == 0) return base;
    MonsterKind k = *base;
    k.level = std::min(GameRules::MAX_LEVEL, k.level + bonus);
    // Multiplies before dividing, since these are whole numbers: 40 hp with a bonus of 2 becomes
    // 40 * 6 / 4 = 60. The smaller the divisor, the faster a value grows, so gold rises quickest
    // and defence slowest.
    k.hp = k.hp * (4 + bonus) / 4;
    k.attack = k.attack * (6 + bonus) / 6;
    k.defence = k.defence * (8 + bonus) / 8;
    k.experience = k.experience * (3 + bonus) / 3;
    k.gold_max = k.gold_max * (2 + bonus) / 2;
    return &_scaled_kinds.emplace_back(std::move(k));
}

// Placement, idling and strolling draw from the one generator, so an added or reordered draw
// shifts all that follow.
WorldSim::WorldSim(const WorldMap& map, std::uint64_t seed, GameRules rules)
    : _map(map), _random(seed), _rules(std::move(rules)) {}

// Defined here, where world_sim_known.h is included, because destroying a unique_ptr<Known> needs
// the complete type.
WorldSim::~WorldSim() = default;

std::optional<std::pair<int, int>> WorldSim::direction_offset(std::string_view direction) { return step_offset(direction); }

// Monsters come first, then NPCs, items, portals and stalls. Counts and caps are clamped, and an
// entry that finds no spot is left out without an error.
void WorldSim::populate(const Value& content, Cell around) {
    views_moved();
    // An offset that is not two whole numbers leaves the wish at `around`. The result is the
    // nearest walkable cell within 12, or nothing. Inside populate() this lambda hides the member
    // place().
    auto place = [&](const Value& entry) -> std::optional<Cell> {
        const Value& offset = val::get_array(entry, "offset");
        Cell wanted = around;
        if (offset.size() == 2 && offset[0].is_number_integer() && offset[1].is_number_integer()) {
            wanted.x += offset[0].get<int>();
            wanted.y += offset[1].get<int>();
        }
        return _map.nearest_walkable(wanted, 12);
    };
    std::int64_t next_monster = MONSTER_BASE_ID, next_npc = NPC_BASE_ID, next_item = ITEM_BASE_ID;
    const auto add_monster = [&](const Value& kind, Cell cell) {
        Entity e;
        e.kind = Kind::MONSTER;
        e.id = ++next_monster;
        // Home stays fixed afterwards: wandering and the leash are both measured from it.
        e.cell = e.home = cell;
        // An entry may take its rules from another kind than its looks ("kind"): a boss that wears a wolf.
        const std::string look = val::get_string(kind, "monster_id");
        e.monster_kind = scaled_kind(_rules.monster(val::get_string(kind, "kind", look)), cell_distance(cell, around));
        // A kind the rules do not know takes its hp from the entry, or 30, and stands at level 1.
        const std::int64_t hp = e.monster_kind ? e.monster_kind->hp : val::get_int(kind, "hp", 30);
        e.hp = e.max_hp = hp;
        const std::string behavior = val::get_string(kind, "behavior", "passive");
        e.full = {{"monster_id", look}, {"name", val::get_string(kind, "name")},
                  {"hp", hp}, {"max_hp", hp}, {"level", e.monster_kind ? e.monster_kind->level : 1},
                  {"behavior", behavior},
                  {"classification", val::get_string(kind, "classification", "normal")},
                  {"disposition", val::get_string(kind, "disposition", behavior == "aggressive" ? "aggressive" : "passive")},
                  {"move_duration_ms", MONSTER_STEP_MS}, {"pushable", val::get_bool(kind, "pushable")}};
        _others.push_back(std::move(e));
    };
    // A map with areas of its own has its monsters spread over named places; any other map
    // has them at the content's offsets from the spawn.
    const Value& areas = val::get_array(val::get_object(content, "monster_areas"), _map.name());
    for (const Value& area : areas) {
        // The limit of 1048576 equals the cells of 1024 full chunks, so in practice the draw is
        // from the whole place.
        const std::vector<Cell> cells = _map.zone_cells(val::get_string(area, "zone"), 1u << 20);
        const std::int64_t count = std::clamp<std::int64_t>(val::get_int(area, "count", 1), 0, 32);
        // Only a successful placement raises `i`, so the tries are bounded as well: a count of 4
        // gets at most 32 draws. Without that, a place whose cells are all taken would loop
        // forever.
        for (std::int64_t i = 0, tries = 0; i < count && !cells.empty() && tries < count * 8 &&
                                            _others.size() < MAX_MONSTERS;
             ++tries) {
            const Cell cell = cells[_random() % cells.size()];
            if (occupied_by_blocker(cell)) continue;
            add_monster(area, cell);
            ++i;
        }
    }
    for (const Value& kind : areas.empty() ? val::get_array(content, "monsters") : Value::array()) {
        const std::int64_t count = std::clamp<std::int64_t>(val::get_int(kind, "count", 1), 0, 16);
        for (std::int64_t i = 0; i < count && _others.size() < MAX_MONSTERS; ++i) {
            Value spot = kind;
            const Value& offset = val::get_array(kind, "offset");
            // Copies of one entry are set two cells apart going east: an offset x of 5 gives 5, 7,
            // 9. place() may still shift each to the nearest walkable cell.
            if (offset.size() == 2) spot["offset"] = {offset[0].get<int>() + static_cast<int>(i) * 2, offset[1]};
            if (const std::optional<Cell> cell = place(spot)) add_monster(kind, *cell);
        }
    }
    for (const Value& npc : val::get_array(content, "npcs")) {
        const std::optional<Cell> cell = place(npc);
        if (!cell) continue;
        Entity e;
        e.kind = Kind::NPC;
        e.id = ++next_npc;
        e.cell = *cell;
        e.home = *cell;
        // At 0 the NPC stays put, since move_npc() leaves at once.
        e.wander = static_cast<int>(std::clamp<std::int64_t>(val::get_int(npc, "wander"), 0, 4));
        e.full = {{"npc_id", val::get_string(npc, "npc_id")},
                  {"name_key", val::get_string(npc, "name_key")},
                  {"has_trade", val::get_bool(npc, "has_trade")},
                  {"has_travel", val::get_bool(npc, "has_travel")},
                  {"has_bank", val::get_bool(npc, "has_bank")},
                  {"move_duration_ms", NPC_STEP_MS}};
        if (const Value& outfit = val::get(npc, "outfit"); outfit.is_object()) e.full["outfit"] = outfit;
        _others.push_back(std::move(e));
    }
    for (const Value& item : val::get_array(content, "items")) {
        const std::optional<Cell> cell = place(item);
        if (!cell) continue;
        Entity e;
        e.kind = Kind::ITEM;
        e.id = ++next_item;
        e.cell = *cell;
        // The optional keys below are copied only when present, because having "remaining_ms" is
        // what makes an item one that toggle_light() accepts.
        e.full = {{"item_def_id", val::get_string(item, "item_def_id")},
                  {"quantity", val::get_int(item, "quantity", 1)},
                  {"quality", val::get_string(item, "quality", "common")}};
        // Loot drops float; torches and bonfires carry their charge and whether they burn.
        for (const char* key : {"is_floating", "reserved_for", "remaining_ms", "active"})
            if (val::has(item, key)) e.full[key] = val::get(item, key);
        _others.push_back(std::move(e));
    }
    for (const Value& portal : val::get_array(content, "portals")) {
        const std::optional<Cell> at = place(portal);
        // The far end is wrapped as an "offset" so that the same lambda can place it.
        const std::optional<Cell> to = place({{"offset", val::get_array(portal, "to_offset")}});
        // Both searches can settle on the same cell, and a portal onto itself would lead nowhere,
        // so it is dropped.
        if (at && to && *at != *to) _portals.push_back({*at, *to});
    }
    std::int64_t next_keeper = STALL_KEEPER_BASE_ID;
    for (const Value& stall : val::get_array(content, "stalls")) {
        if (_stalls.size() >= MAX_STALLS) break;
        const std::optional<Cell> cell = place(stall);
        if (!cell) continue;
        PlayerInfo keeper;
        keeper.id = ++next_keeper;
        keeper.name = val::get_string(stall, "name");
        keeper.level = val::get_int(stall, "level", 1);
        if (const Value& outfit = val::get(stall, "outfit"); outfit.is_object()) keeper.outfit = outfit;
        keeper.cell = *cell;
        // Has to come before the shop is written: add_player() replaces the whole entity, and the
        // shop would be lost.
        add_player(keeper);
        _players[keeper.id].full["shop"] = {{"open", true}, {"name", val::get_string(stall, "stall_name")}};
        // Being listed here marks a keeper: monsters ignore it on their hunt, and
        // set_player_shop() refuses it.
        _stalls[keeper.id] = stall;
    }
}

// Nothing for an id that keeps no content stall; a player's own open shop is not answered here.
std::optional<Value> WorldSim::stall_view(std::int64_t owner_id) const {
    const auto it = _stalls.find(owner_id);
    if (it == _stalls.end()) return std::nullopt;
    // A keeper's wares never run out: each slot offers one catalog item, made for the buyer.
    Value slots = Value::array();
    for (const Value& ware : val::get_array(it->second, "wares")) {
        if (slots.size() >= MAX_WARES) break;
        // The slot number is the size before the push, so it equals the index in "wares" that
        // keeper_ware() uses.
        slots.push_back({{"slot", static_cast<std::int64_t>(slots.size())}, {"item_id", val::get_string(ware, "id")},
                         {"price", val::get_int(ware, "price")}, {"count", 1}, {"quality", "common"}});
    }
    return Value{{"owner_id", owner_id}, {"name", val::get_string(it->second, "stall_name")}, {"slots", slots}};
}

std::optional<std::pair<std::string, std::int64_t>> WorldSim::keeper_ware(std::int64_t owner_id, std::int64_t slot) const {
    const auto it = _stalls.find(owner_id);
    if (it == _stalls.end()) return std::nullopt;
    const Value& wares = val::get_array(it->second, "wares");
    // With 40 wares, slots 0 to 31 are valid, the same ones stall_view() lists.
    if (slot < 0 || slot >= static_cast<std::int64_t>(std::min(wares.size(), MAX_WARES))) return std::nullopt;
    const Value& ware = wares[static_cast<std::size_t>(slot)];
    return std::pair{val::get_string(ware, "id"), val::get_int(ware, "price")};
}

// Keepers from the content cannot be changed this way. While the shop is open, step() refuses to
// move its owner.
bool WorldSim::set_player_shop(std::int64_t player_id, bool open, const std::string& name) {
    const auto it = _players.find(player_id);
    if (it == _players.end() || _stalls.contains(player_id)) return false;
    it->second.full["shop"] = {{"open", open}, {"name", open ? name : std::string()}};
    ++it->second.version;
    return true;
}

// Also false when the tag is unchanged, so true means there is something new to tell.
bool WorldSim::set_player_guild_tag(std::int64_t player_id, const std::string& tag) {
    const auto it = _players.find(player_id);
    if (it == _players.end() || val::get_string(it->second.full, "guild_tag") == tag) return false;
    // Kept even when empty: a viewer who saw a tag must hear that it is gone.
    it->second.full["guild_tag"] = tag;
    it->second.guild_tag_changed = true;
    ++it->second.version;
    return true;
}

// Unlike the guild tag, the outfit is not compared: each call for a known player counts as a
// change.
bool WorldSim::set_player_outfit(std::int64_t player_id, const Value& outfit) {
    const auto it = _players.find(player_id);
    if (it == _players.end()) return false;
    it->second.full["outfit"] = outfit;
    it->second.outfit_changed = true;
    ++it->second.version;
    return true;
}

bool WorldSim::has_open_shop(std::int64_t player_id) const {
    const auto it = _players.find(player_id);
    return it != _players.end() && val::get_bool(val::get(it->second.full, "shop"), "open");
}

// A held player is refused by step(). Only known players can be held, but releasing works for any
// id.
void WorldSim::set_player_held(std::int64_t player_id, bool held) {
    if (held && _players.contains(player_id)) _held.insert(player_id);
    else _held.erase(player_id);
}

void WorldSim::set_player_weapons(std::int64_t player_id, Wielded wielded) {
    if (auto it = _players.find(player_id); it != _players.end()) it->second.wielded = std::move(wielded);
}

// Builds the entity from scratch and replaces one with the same id. Progress, attributes and
// skills must be filled in before derived() is asked, since the caps on hp and mana come from its
// result.
void WorldSim::add_player(const PlayerInfo& info) {
    Entity e;
    e.kind = Kind::PLAYER;
    e.id = info.id;
    e.cell = info.cell;
    e.facing = "down";
    e.profession = info.profession;
    e.progress = info.progress;
    // The higher of the two levels wins, then it is clamped: 5 and 3 give 5. Experience is raised
    // to that level's threshold if it lies below.
    e.progress.level = std::clamp<std::int64_t>(std::max(info.level, info.progress.level), 1, _rules.max_level());
    e.progress.experience = std::max(e.progress.experience, _rules.experience_for(e.progress.level));
    e.attributes = info.attributes.empty() ? _rules.profession(info.profession).attributes : info.attributes;
    e.skills = info.skills;
    const DerivedStats d = derived(e);
    // A negative value means nothing is stored and fills up to the maximum; a stored 500 with a
    // maximum of 120 becomes 120. Zero is kept and enters as dead.
    e.hp = info.hp < 0 ? d.max_hp : std::min(info.hp, d.max_hp);
    e.mana = info.mana < 0 ? d.max_mana : std::min(info.mana, d.max_mana);
    // A character stored dead enters as one: it still asks to respawn.
    e.dead = e.hp <= 0;
    e.full = {{"name", info.name}, {"outfit", info.outfit}, {"move_duration_ms", MOVE_DURATION_MS}};
    if (!info.guild_tag.empty()) e.full["guild_tag"] = info.guild_tag;
    if (e.dead) e.full["is_dead"] = true;
    _players[info.id] = std::move(e);
    // A new record, so nothing carries over from an earlier stay under the same id.
    _known[info.id] = std::make_unique<Known>();
    views_moved();
}

// Raises the flag that a portal or a respawn also sets, without moving the player.
void WorldSim::announce_map(std::int64_t player_id) {
    if (Entity* player = find(Kind::PLAYER, player_id)) {
        player->map_changed = true;
        ++player->version;
    }
}

void WorldSim::remove_player(std::int64_t id) {
    _deltas.erase(key_of(Kind::PLAYER, id));  // one who comes back starts at version 1 again
    release_slot(key_of(Kind::PLAYER, id));   // and is told whole, however soon it comes back
    views_moved();
    // The tables below are keyed by the same id. An entry left in one, such as _held, would still
    // act on the player after a return.
    _players.erase(id);
    _known.erase(id);
    _focus.erase(id);
    _casts.erase(id);
    _actions.erase(id);
    _held.erase(id);
    _godmode.erase(id);
}

std::optional<Cell> WorldSim::player_cell(std::int64_t id) const {
    const auto it = _players.find(id);
    if (it == _players.end()) return std::nullopt;
    return it->second.cell;
}

bool WorldSim::player_dead(std::int64_t id) const {
    const auto it = _players.find(id);
    return it != _players.end() && it->second.dead;
}

// Living monsters and NPCs block; corpses and items do not. Players are left out on purpose of the
// callers: free_for_step() adds them, while step() lets players share a cell.
bool WorldSim::occupied_by_blocker(Cell cell) const {
    for (const Entity& e : _others)
        if (((e.kind == Kind::MONSTER && !e.dead) || e.kind == Kind::NPC) && e.cell == cell) return true;
    return false;
}

// A refused step answers with the cell the player is really on, and an unknown id with an empty
// outcome. Checks run from dead, to direction, to shop or hold, to budget and ground.
WorldSim::StepOutcome WorldSim::step(std::int64_t id, std::string_view direction, std::int64_t seq,
                                     std::int64_t now_ms) {
    const auto it = _players.find(id);
    if (it == _players.end()) return {};
    Entity& p = it->second;
    // Every answered step is reported, applied or not: the client matches its prediction by seq.
    p.last_seq = std::max(p.last_seq, seq);
    ++p.version;
    if (p.dead) return {false, p.cell};  // the dead do not walk
    stand_up(p);                            // one who plays dead gets up to walk
    // A slowed character's steps take longer, and its pace refills slower.
    const auto duration = static_cast<std::int64_t>(static_cast<double>(MOVE_DURATION_MS) / pace_factor(p));
    const double elapsed = static_cast<double>(now_ms - p.budget_at_ms) / static_cast<double>(duration);
    // The budget is counted in steps: half a duration earns 0.5, up to STEP_BURST. The max with 0
    // keeps a clock that went back from taking budget away.
    p.step_budget = std::min(STEP_BURST, p.step_budget + std::max(0.0, elapsed));
    // Moved along with the refill even if the step is refused later; otherwise the same time would
    // be credited twice.
    p.budget_at_ms = now_ms;
    const auto offset = direction_offset(direction);
    if (!offset) return {false, p.cell};
    // A character keeping an open stall stays where it stands.
    if (has_open_shop(p.id) || _held.contains(p.id)) return {false, p.cell};
    const Cell to{p.cell.x + offset->first, p.cell.y + offset->second, p.cell.z};
    // Set before the walk is judged, so walking against a wall still turns the character.
    p.facing = four_way_facing(offset->first, offset->second);
    // Stays 0 when the step is refused and gets the real duration only after the move.
    p.last_step_ms = 0;
    if (p.step_budget < 1.0 || !walkable(to) || occupied_by_blocker(to)) return {false, p.cell};
    p.step_budget -= 1.0;
    // Walking away ends a channelled action still under way.
    if (auto action = _actions.find(id); action != _actions.end()) {
        // Sent only when the action's end still lies ahead; an entry whose time has passed is
        // removed quietly. It is queued before the move, so it carries the cell the player leaves.
        if (action->second > now_ms) queue_event(p.cell, {{"type", "action_cancelled"}, {"source_id", id}});
        _actions.erase(action);
    }
    cancel_cast_on_move(p);
    place(p, to);
    p.last_step_ms = duration;
    // A way to another floor takes the character there, onto the same cell, when it can stand there.
    if (const int way = _map.transition_at(to); way != 0) {
        // Whatever the size of the value, one floor is crossed. The landing cell's own transition
        // is not followed, so stairs do not chain within a step.
        const Cell landing{to.x, to.y, to.z + (way > 0 ? 1 : -1)};
        if (walkable(landing) && !occupied_by_blocker(landing)) place(p, landing);
    }
    for (const Portal& portal : _portals)
        if (portal.at == p.cell) {
            // Compared with the cell after any change of floor. The loop stops after one jump, as
            // the exit may itself be the entrance of another portal.
            place(p, portal.to);
            p.map_changed = true;
            break;
        }
    return {true, p.cell};
}

// The same cell counts as beside, and so do diagonals; another floor does not.
bool WorldSim::beside(const Entity& a, const Entity& b) const {
    return a.cell.z == b.cell.z && std::abs(a.cell.x - b.cell.x) <= 1 && std::abs(a.cell.y - b.cell.y) <= 1;
}

// A quantity of 0 takes the whole pile, more than there is takes what is there, and a negative one
// is refused. The player must be beside the item.
std::optional<Value> WorldSim::take_ground_item(std::int64_t player_id, std::int64_t item_id, std::int64_t quantity) {
    const Entity* player = find(Kind::PLAYER, player_id);
    if (!player || quantity < 0) return std::nullopt;
    const auto it = std::find_if(_others.begin(), _others.end(), [&](const Entity& e) {
        return e.kind == Kind::ITEM && e.id == item_id && beside(e, *player);
    });
    if (it == _others.end() || val::get_bool(it->full, "active")) return std::nullopt;  // a fire is not carried off
    // A stored quantity below 1 still counts as one piece.
    const std::int64_t pile = std::max<std::int64_t>(1, val::get_int(it->full, "quantity", 1));
    const std::int64_t taken = quantity == 0 ? pile : std::min(quantity, pile);
    Value took = {{"item_def_id", val::get_string(it->full, "item_def_id")}, {"quantity", taken},
                  {"quality", val::get_string(it->full, "quality", "common")}};
    // Copied first, because the erase invalidates the iterator.
    Entity rest = *it;
    _others.erase(it);
    views_moved();
    if (taken < pile) {
        // What stays behind becomes a new entity: taking 3 of 10 returns 3 and leaves 7 under a
        // fresh id, starting at version 1.
        rest.id = DROPPED_ITEM_BASE_ID + ++_next_dropped_item;
        rest.full["quantity"] = pile - taken;
        rest.version = 1;
        _others.push_back(std::move(rest));
    }
    return took;
}

// Describes an item without taking it. It need only lie on the same floor within the view
// rectangle, not beside the player, and a burning one is answered too.
std::optional<Value> WorldSim::seen_ground_item(std::int64_t player_id, std::int64_t item_id) const {
    const auto found = _players.find(player_id);
    if (found == _players.end()) return std::nullopt;
    const Cell& viewer = found->second.cell;
    const auto it = std::find_if(_others.begin(), _others.end(), [&](const Entity& e) {
        return e.kind == Kind::ITEM && e.id == item_id && e.cell.z == viewer.z &&
               std::abs(e.cell.x - viewer.x) <= VIEW_RADIUS_X && std::abs(e.cell.y - viewer.y) <= VIEW_RADIUS_Y;
    });
    if (it == _others.end()) return std::nullopt;
    return Value{{"item_def_id", val::get_string(it->full, "item_def_id")},
                 {"quantity", std::max<std::int64_t>(1, val::get_int(it->full, "quantity", 1))},
                 {"quality", val::get_string(it->full, "quality", "common")}};
}

// An empty text means the drop is allowed. Distance is judged first, then the ground, then the
// limits per cell and for all dropped items together.
std::string WorldSim::drop_refusal(std::int64_t player_id, Cell cell) const {
    const auto found = _players.find(player_id);
    const Entity* player = found == _players.end() ? nullptr : &found->second;
    if (!player || cell.z != player->cell.z ||
        cell_distance(cell, player->cell) > DROP_REACH)
        return "too_far";
    if (!walkable(cell)) return "drop_blocked";
    std::size_t here = 0, dropped = 0;
    for (const Entity& e : _others) {
        if (e.kind != Kind::ITEM) continue;
        here += e.cell == cell;
        // Ids above DROPPED_ITEM_BASE_ID count as dropped, which includes the remainders of split
        // piles.
        dropped += e.id > DROPPED_ITEM_BASE_ID;
    }
    return here >= MAX_PILE_ITEMS || dropped >= MAX_DROPPED_ITEMS ? "tile_full" : "";
}

// Makes no check of its own apart from raising the quantity to 1, so ask drop_refusal() first. The
// id counter is shared with take_ground_item(), which keeps the two from giving out the same id.
std::int64_t WorldSim::drop_item(Cell cell, const std::string& def, std::int64_t quantity, const std::string& quality) {
    Entity e;
    e.kind = Kind::ITEM;
    e.id = DROPPED_ITEM_BASE_ID + ++_next_dropped_item;
    e.cell = cell;
    e.full = {{"item_def_id", def}, {"quantity", std::max<std::int64_t>(1, quantity)}, {"quality", quality}};
    _others.push_back(std::move(e));
    views_moved();
    return _others.back().id;
}

// Only an item that carries "remaining_ms" can be switched. Putting out works even with nothing
// left, lighting does not.
bool WorldSim::toggle_light(std::int64_t player_id, std::int64_t item_id) {
    const Entity* player = find(Kind::PLAYER, player_id);
    Entity* item = find(Kind::ITEM, item_id);
    if (!player || !item || !beside(*item, *player) || !val::has(item->full, "remaining_ms")) return false;
    const bool lit = val::get_bool(item->full, "active");
    if (!lit && val::get_int(item->full, "remaining_ms") <= 0) return false;  // nothing left to burn
    item->full["active"] = !lit;
    ++item->version;
    return true;
}

bool WorldSim::respawn(std::int64_t player_id, Cell cell) {
    Entity* player = find(Kind::PLAYER, player_id);
    if (!player) return false;
    place(*player, cell);
    // The flag in the description and `dead` must change together: the rules here read only
    // `dead`.
    player->full["is_dead"] = false;
    player->dead = false;
    player->target = 0;
    player->combat_until_ms = 0;
    // Hp and mana are refilled from freshly derived maxima, not from those at the time of death.
    const DerivedStats d = derived(*player);
    player->hp = d.max_hp;
    player->mana = d.max_mana;
    player->stats_dirty = true;
    player->map_changed = true;  // a respawn is a journey: the client rebuilds the map around the new cell
    ++player->version;
    return true;
}

// Changes only the facing, at no cost in step budget. A diagonal is reduced to one of the four
// facings.
bool WorldSim::turn(std::int64_t id, std::string_view direction) {
    const auto it = _players.find(id);
    const auto offset = direction_offset(direction);
    if (it == _players.end() || !offset) return false;
    it->second.facing = four_way_facing(offset->first, offset->second);
    ++it->second.version;
    return true;
}

// Picks a prey, then does one thing at most: swing, start a charge or take a step. The one who
// struck it comes before any nearer player.
void WorldSim::move_monster(Entity& m, std::int64_t now_ms) {
    if (m.dead) return;
    // Beside its prey it swings at its kind's pace, between its steps.
    Entity* prey = nullptr;
    // One above the radius, so that the strict comparison below still accepts a prey exactly 6
    // cells away.
    std::int64_t best = MONSTER_CHASE_RADIUS + 1;
    if (m.target != 0) {
        // Provoked: it keeps after the one who struck it, on a leash from home, unless it plays dead.
        Entity* p = find(Kind::PLAYER, m.target);
        // The leash runs from home to the prey, not to the monster. Once a condition fails the
        // target is forgotten, and the monster does not take it up again by itself unless it is
        // aggressive.
        if (p && !p->dead && !p->playing_dead && p->cell.z == m.cell.z && cell_distance(p->cell, m.home) <= LEASH_CELLS && !safe(p->cell)) {
            prey = p;
            best = cell_distance(p->cell, m.cell);
        } else {
            m.target = 0;
        }
    }
    if (!prey && val::get_string(m.full, "behavior") == "aggressive")
        for (auto& [id, p] : _players) {
            if (p.dead || p.playing_dead || p.cell.z != m.cell.z) continue;
            const std::int64_t d = cell_distance(p.cell, m.cell);
            // Stall keepers and those playing dead are left in peace, and no one is hunted into
            // town (asked only of the nearer ones: the town's cells are looked up in the map).
            if (d >= best || _stalls.contains(id) || safe(p.cell)) continue;
            // Narrows the search as it goes, so the nearest player wins and the first one met wins
            // a tie.
            best = d;
            prey = &p;
        }
    // Checked after the target was updated, so a monster in mid-cast still loses a prey that got
    // away.
    if (_casts.contains(m.id)) return;  // winding up a charge
    // Sharing the cell counts too. It returns even while the next swing is not due, so the monster
    // stays beside its prey instead of stepping.
    if (prey && best <= 1) {
        if (now_ms >= m.next_swing_ms) {
            m.next_swing_ms = now_ms + swing_interval(m);
            ++m.swings;
            swing(m, *prey, now_ms);
        }
        return;
    }
    if (now_ms < m.next_move_ms) return;
    // Spent before the outcome is known: idling, a charge or a blocked step costs the same 800 ms.
    m.next_move_ms = now_ms + MONSTER_STEP_MS;
    int dx = 0, dy = 0;
    if (prey) {
        if (val::get_string(m.full, "behavior") == "aggressive" && start_charge(m, *prey, static_cast<int>(best), now_ms))
            return;
        // One step straight towards the prey, without a path around obstacles: a prey 4 east and 1
        // north gives (1, -1).
        dx = sign(prey->cell.x - m.cell.x);
        dy = sign(prey->cell.y - m.cell.y);
    } else {
        if (_random() % 3 == 0) return;  // idles now and then
        const StepDirection& d = STEP_DIRECTIONS[_random() % STEP_DIRECTIONS.size()];
        dx = d.dx;
        dy = d.dy;
        // Judged on each axis, as a square around home. At home + 5, a roll to the east turns into
        // a step back west.
        if (std::abs(m.cell.x + dx - m.home.x) > MONSTER_WANDER_RADIUS ||
            std::abs(m.cell.y + dy - m.home.y) > MONSTER_WANDER_RADIUS) {
            dx = sign(m.home.x - m.cell.x);
            dy = sign(m.home.y - m.cell.y);
        }
    }
    // A monster already inside town may still move there; only the step from outside is refused
    // below.
    const Cell to{m.cell.x + dx, m.cell.y + dy, m.cell.z};
    // A monster keeps out of town: the chase ends at its edge.
    if ((dx == 0 && dy == 0) || !walkable(to) || occupied_by_blocker(to) || (safe(to) && !safe(m.cell))) return;
    // Players are not part of occupied_by_blocker(), so a monster has to look for them separately.
    for (const auto& [id, p] : _players)
        if (p.cell == to) return;
    m.cell = to;
    m.facing = std::string(direction_name(dx, dy));
    ++m.version;
}

// The strict test, for strolling NPCs and pushes: walkable, no monster or NPC, and no player
// either.
bool WorldSim::free_for_step(Cell to) const {
    if (!walkable(to) || occupied_by_blocker(to)) return false;
    for (const auto& [id, p] : _players)
        if (p.cell == to) return false;
    return true;
}

void WorldSim::move_npc(Entity& n, std::int64_t now_ms) {
    if (n.wander <= 0 || now_ms < n.next_move_ms) return;
    // A few steps, then a pause: a villager strolling about its spot.
    n.next_move_ms = now_ms + NPC_STEP_MS + (_random() % 3 == 0 ? 3000 : 0);
    const StepDirection& d = STEP_DIRECTIONS[(_random() % 4) * 2];  // N, E, S, W only
    // A step that would leave the wander square is replaced by one towards home: with a wander of
    // 2, at home + 2, a roll to the east leads to home + 1.
    Cell to{n.cell.x + d.dx, n.cell.y + d.dy, n.cell.z};
    if (std::abs(to.x - n.home.x) > n.wander || std::abs(to.y - n.home.y) > n.wander)
        to = {n.cell.x + sign(n.home.x - n.cell.x), n.cell.y + sign(n.home.y - n.cell.y), n.cell.z};
    // The pause is already set, so a blocked villager waits its turn before trying again.
    if (to == n.cell || !free_for_step(to)) return;
    n.facing = std::string(direction_name(to.x - n.cell.x, to.y - n.cell.y));
    n.cell = to;
    ++n.version;
}

// The order matters: old corpses go, queued events are taken over, casts land, entities move, and
// only then do fights and fields run.
void WorldSim::tick(std::int64_t now_ms) {
    // An event's corpses cleared away last tick (their viewers have heard so) are gone for good.
    std::erase_if(_others, [this](const Entity& e) {
        const bool gone = e.kind == Kind::MONSTER && e.hidden && !e.respawns;
        if (gone) _deltas.erase(key_of(e.kind, e.id));
        return gone;
    });
    // A tick's entries are built afresh (some fields change with time alone); the versions they
    // were built for stay, so prepare_views() builds only the entities changed since.
    for (auto& [key, delta] : _deltas) delta.entry = delta.bytes = nullptr;
    views_moved();
    // What players did since the last tick goes out first.
    _tick_events = std::move(_queued_events);
    _event_bytes.clear();
    // A moved-from container is left in an unspecified state, so it is emptied explicitly before
    // new events are queued.
    _queued_events.clear();
    _in_tick = true;
    // Before any monster or NPC has moved in this tick, so a cast meets them where the last tick
    // or a push left them.
    land_due_casts(now_ms);
    // Nothing reached from this loop may add to or remove from _others, since that would
    // invalidate the reference and the iteration.
    for (Entity& e : _others) {
        if (e.kind == Kind::MONSTER) move_monster(e, now_ms);
        else if (e.kind == Kind::NPC) move_npc(e, now_ms);
    }
    fight_tick(now_ms);
    fields_tick(now_ms);
    _in_tick = false;
}

// Shoves a neighbour by one cell. Both must be alive and on the same floor, and no one can push
// themselves.
bool WorldSim::push(std::int64_t pusher_id, bool monster, std::int64_t target_id, std::int64_t direction_code) {
    const auto pusher = _players.find(pusher_id);
    if (pusher == _players.end() || direction_code < 0 || direction_code >= 8) return false;
    Entity* target = find(monster ? Kind::MONSTER : Kind::PLAYER, target_id);
    if (pusher->second.dead || !target || target->dead || target == &pusher->second || target->cell.z != pusher->second.cell.z) return false;
    if (cell_distance(target->cell, pusher->second.cell) > 1)
        return false;
    // Code 2 gives (0, 1), one cell towards larger y. The range was checked above, so the index
    // fits the table.
    const auto [dx, dy] = PUSH_STEPS[static_cast<std::size_t>(direction_code)];
    const Cell to{target->cell.x + dx, target->cell.y + dy, target->cell.z};
    if (!free_for_step(to)) return false;
    // Players go through place(), as in step(); a monster's cell is simply written, with its home
    // left as it was.
    if (target->kind == Kind::PLAYER) place(*target, to);
    else target->cell = to;
    views_moved();
    ++target->version;
    return true;
}

// Leads from the running id to the content's "npc_id"; empty when there is no such NPC.
std::string WorldSim::npc_kind(std::int64_t npc_id) const {
    for (const Entity& e : _others)
        if (e.kind == Kind::NPC && e.id == npc_id) return val::get_string(e.full, "npc_id");
    return {};
}

std::optional<Cell> WorldSim::npc_cell(std::int64_t npc_id) const {
    for (const Entity& e : _others)
        if (e.kind == Kind::NPC && e.id == npc_id) return e.cell;
    return std::nullopt;
}

// Casting const away is sound because find() changes nothing, and the result is const again.
const WorldSim::Entity* WorldSim::find_const(Kind kind, std::int64_t id) const {
    return const_cast<WorldSim*>(this)->find(kind, id);
}

// Players are found by key, the others by a walk through the list. A pointer into that list holds
// only until an item is dropped or taken or a corpse is cleared. Dead entities are found too, so
// callers check `dead` where it matters.
WorldSim::Entity* WorldSim::find(Kind kind, std::int64_t id) {
    if (kind == Kind::PLAYER) {
        const auto it = _players.find(id);
        return it == _players.end() ? nullptr : &it->second;
    }
    for (Entity& e : _others)
        if (e.kind == kind && e.id == id) return &e;
    return nullptr;
}

}  // namespace lw
