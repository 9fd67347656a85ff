/*
 * Turns the server's records into nodes on the map and keeps those nodes current. A world update
 * is scanned for hits on the own character first, then its players, monsters, NPCs and items are
 * applied in that order. A monster, NPC or item without a live node is spawned from its entry,
 * while other players enter through their own spawn message or a placeholder made from a nearby
 * move. Registries map server ids to nodes held by the scene containers, so a lookup can yield
 * null even where an id is present. Bars and name plates go to the overhead display, and floor
 * changes are followed by a visibility pass.
 */
#include "src/systems/entity_manager.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <tuple>

#include "engine/core/CallQueue.h"
#include "engine/core/SceneTree.h"
#include "engine/physics/PhysicsSpace2D.h"
#include "engine/physics/StaticBody2D.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "src/entities/entity_scenes.h"
#include "src/entities/entity_text.h"
#include "src/entities/local_player.h"
#include "src/entities/monster.h"
#include "src/entities/npc_entity.h"
#include "src/entities/remote_player.h"
#include "src/entities/world_item.h"
#include "src/map/game_map.h"
#include "src/map/sprite_object_layer.h"
#include "src/systems/world_ui.h"
#include "src/stores/collision_service.h"
#include "src/core/log.h"
#include "src/systems/death_screen_view.h"
#include "src/entities/game_scene_links.h"

namespace game {

namespace val = engine::val;
using engine::Value;
using engine::Vector2;
using engine::Vector2i;

namespace {

// The steady clock never runs backwards, so the difference of two readings is a valid duration
// even when the system time is changed.
std::int64_t now_usec() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The clamp is done on 64 bits, before the cast: narrowing first could turn a huge server number
// into an ordinary looking cell.
int clamp_cell(std::int64_t v) {
    return static_cast<int>(std::clamp(v, -EntityManager::MAX_CELL, EntityManager::MAX_CELL));
}

// Floors are held to -64 to 64, which also bounds the z index worked out from them; a floor of 500
// becomes 64.
int clamp_floor(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -64, 64)); }

// A negative duration becomes 0 and anything above ten seconds becomes 10000, so a walk cannot be
// stretched without limit.
int clamp_ms(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, EntityManager::MAX_STEP_MS)); }

Log* log() { return Log::get(); }

// Builds the plate of a dead player: the name "Rook" with a label translated as "Dead" gives "Rook
// (Dead)". The plain name stays in player_name, from which the plate is restored on revival.
std::string death_plate(const std::string& name) {
    return engine::TextFormat::format("%s (%s)", Value::array({name, engine::tr("DEATH_LABEL")}));
}

}  // namespace

EntityManager::EntityManager() : engine::Node(std::string(NODE_NAME)) { set_process(true); }

EntityManager::~EntityManager() = default;

// Without a tile stack at this moment nothing is connected, and pile changes then do not trigger a
// sort by themselves.
void EntityManager::_ready() {
    if (TileStack* piles = TileStack::get()) piles->tile_changed.connect(this, &EntityManager::reorder_tile_items);
}

LocalPlayer* EntityManager::local_player() const { return _local_player.get(); }

// Read from the session record at each call, so it follows a record set later. An id of 0 is
// treated throughout as "no id".
std::int64_t EntityManager::local_id() const { return val::get_int(player_data(), "id"); }

// Takes the size before the insertion: at 4095 one more entry fits, at 4096 it is refused. The
// caller must then give up the spawn before making a node.
bool EntityManager::_room_for(std::size_t size) {
    if (size < MAX_PER_REGISTRY) return true;
    if (Log* l = log()) l->warn_once("entity_registry_full", "entity_registry_full", {{"limit", MAX_PER_REGISTRY}});
    return false;
}

// --- the local character ---

void EntityManager::create_local_player() {
    engine::Node* container = players_container.get();
    // A second call while the character lives is a no-op, so there is one own character at a time.
    if (!container || _local_player.get()) return;
    const Value& record = player_data();
    auto made = EntityScenes::instantiate<LocalPlayer>(get_tree(), LocalPlayer::SCENE);
    // Registry and position are set before add_child, so the character already has both when it
    // enters the tree.
    made->entity_registry = this;
    const Vector2i cell{clamp_cell(val::get_int(record, "pos_x")), clamp_cell(val::get_int(record, "pos_y"))};
    made->set_position(Entity::cell_centre(cell));
    // The container takes ownership through the move; from here on the raw pointer is used, and
    // the registry keeps just a reference.
    auto* player = static_cast<LocalPlayer*>(container->add_child(std::move(made)));
    player->setup_player(record);
    player->current_z = clamp_floor(val::get_int(record, "pos_z"));
    // The floor number times the band width gives a floor its own range of z indices, so
    // characters are layered by floor. The same formula is applied wherever current_z is set here.
    player->set_z_index(player->current_z * SpriteObjectLayer::FLOOR_Z_BAND);
    player->add_to_group("local_player");
    player->player_name = EntityText::plain(val::get_string(record, "name", "Player"));
    player->plate_name = player->player_name;
    player->set_combat_flags(val::get_bool(record, "in_combat"), val::get_bool(record, "pvp_locked"));
    // A record without max_hp counts as 100, and one without current_hp as full health, so missing
    // fields do not show an empty bar.
    const double max_hp = val::get_float(record, "max_hp", 100.0);
    _show_display(player, player->player_name, max_hp, "player", val::get_float(record, "current_hp", max_hp),
                  EntityText::plain(val::get_string(record, "party_name")));
    if (WorldUI* ui = overlay()) {
        ui->update_entity_mana(player, val::get_float(record, "current_mana"), val::get_float(record, "max_mana"));
        ui->update_entity_guild_tag(player, EntityText::plain(val::get_string(record, "guild_tag")));
    }
    // The reference is stored before the visibility pass and the signal, so that code run by
    // either already finds local_player() set. Entities that arrived before the character get
    // their floor visibility from this pass.
    _local_player = player;
    _update_entity_visibility(player->current_z);
    local_player_created.emit(player);
}

// --- one world update ---

void EntityManager::_apply_world_update(const Value& update) {
    // The hit flag must be known before the player entries are applied, since it travels with the
    // own entry down to the bars. Damage that was missed or dodged does not count, and with an own
    // id of 0 no event can match.
    const std::int64_t me = local_id();
    bool local_hit = false;
    for (const Value& event : val::get_array(update, "events")) {
        if (val::get_string(event, "type") != "damage" || val::get_int(event, "target_id") != me || me == 0) continue;
        const Value& data = val::get_object(event, "data");
        if (!val::get_bool(data, "is_missed") && !val::get_bool(data, "is_dodged")) local_hit = true;
    }
    for (const Value& entry : val::get_array(update, "players"))
        if (val::get_int(entry, "id") != 0) _apply_player_entry(entry, local_hit);

    for (const Value& entry : val::get_array(update, "monsters")) {
        const std::int64_t id = val::get_int(entry, "id");
        if (id == 0) continue;
        // Being listed again means the monster is back in view, so its scheduled removal is called
        // off before anything else. The erase returns 0 when none was pending, which keeps the log
        // quiet.
        if (pending_despawn_monsters.erase(id))
            if (Log* l = log()) l->debug("entity", "despawn_cancelled", {{"monster", id}});
        auto it = monsters.find(id);
        // An unknown id and an id whose node is gone both end as null, and both lead to a fresh
        // spawn that overwrites the registry entry.
        Monster* monster = it != monsters.end() ? it->second.get() : nullptr;
        if (!monster) {
            if (Log* l = log()) l->debug("entity", "monster_first_sight", {{"monster", id}});
            _spawn_monster(entry);
            continue;
        }
        // The entry is applied to the monster first; the display, the floor visibility and the
        // death check below then read its new state.
        monster->update_monster(entry);
        _present_monster(monster, entry);
        apply_floor_visibility(monster, monster->current_z, monster->is_dead());
        // A corpse cannot stay the combat target. The mark is taken off the monster before the
        // target is cleared, while it is still known which one carried it.
        if (monster->is_dead() && current_target() == monster) {
            monster->set_targeted(false);
            _set_target(nullptr, "target_lost");
        }
    }
    for (const Value& entry : val::get_array(update, "npcs")) {
        const std::int64_t id = val::get_int(entry, "id");
        if (id == 0) continue;
        // The same recall as for monsters, in the NPCs' own table: the tables are separate, so
        // equal ids of different kinds do not disturb each other.
        if (pending_despawn_npcs.erase(id))
            if (Log* l = log()) l->debug("entity", "despawn_cancelled", {{"npc", id}});
        auto it = npcs.find(id);
        NPCEntity* npc = it != npcs.end() ? it->second.get() : nullptr;
        if (!npc) {
            _spawn_npc(entry);
            continue;
        }
        npc->update_npc(entry);
        apply_floor_visibility(npc, npc->current_z);
    }
    // Items have no grace table, so there is no pending removal to call off here.
    for (const Value& entry : val::get_array(update, "items")) {
        const std::int64_t id = val::get_int(entry, "id");
        if (id == 0) continue;
        auto it = world_items.find(id);
        WorldItem* item = it != world_items.end() ? it->second.get() : nullptr;
        if (!item) {
            _spawn_item(entry);
            continue;
        }
        item->update_from_delta(entry);
        apply_item_floor_visibility(item);
    }
}

// Handles one player's entry. Zone, profession and combat flags are written to the session record
// even while the own character has no node yet; everything that needs a node comes after that.
void EntityManager::_apply_player_entry(const Value& entry, bool local_hit) {
    const std::int64_t id = val::get_int(entry, "id");
    const bool is_local = id == local_id();
    LocalPlayer* local = local_player();
    auto found = other_players.find(id);
    // The own id is kept out of the remote lookup, so at most one of `local` and `other` is acted
    // upon for an entry.
    RemotePlayer* other = !is_local && found != other_players.end() ? found->second.get() : nullptr;

    if (val::has(entry, "pvp_zone")) {
        const std::string zone = val::get_string(entry, "pvp_zone");
        if (is_local) {
            player_data()["pvp_zone"] = zone;
            pvp_zone_changed.emit(zone);
        } else if (other) {
            other->player_data["pvp_zone"] = zone;
        }
    }
    if (val::has(entry, "profession")) {
        const std::string profession = val::get_string(entry, "profession");
        if (is_local) {
            player_data()["profession"] = profession;
            if (local) local->player_data["profession"] = profession;
        } else if (other) {
            other->player_data["profession"] = profession;
        }
    }
    // The two flags are handled as a pair: if either is present both are read, stored and sent in
    // one signal.
    if (is_local && (val::has(entry, "in_combat") || val::has(entry, "pvp_locked"))) {
        const bool combat = val::get_bool(entry, "in_combat");
        const bool locked = val::get_bool(entry, "pvp_locked");
        player_data()["in_combat"] = combat;
        player_data()["pvp_locked"] = locked;
        if (local) local->set_combat_flags(combat, locked);
        combat_status_changed.emit(combat, locked);
    }
    // The own character ends here, as the despawn grace and the remote vitals concern other
    // players.
    if (is_local && local) {
        local->_on_world_update_for_player(entry);
        _apply_local_vitals(entry, local_hit);
        return;
    }
    if (pending_despawn.erase(id))
        if (Log* l = log()) l->debug("entity", "despawn_cancelled", {{"player_id", id}});
    // An unknown player is not spawned from such an entry, unlike a monster; that is left to the
    // spawn and move messages.
    if (other) _apply_remote_vitals(other, entry);
}

// Requires a living own character, which the caller has checked. An absent field leaves its value
// as it was, because the entry holds changes and not the full state.
void EntityManager::_apply_local_vitals(const Value& entry, bool local_hit) {
    // The bars (health, mana, energy, shield) belong to the overhead display and
    // wait for it; what the character itself keeps is applied now.
    LocalPlayer* local = local_player();
    if (val::has(entry, "energy")) local->energy = static_cast<int>(val::get_int(entry, "energy"));
    if (val::has(entry, "light")) _apply_light(local, val::get(entry, "light"));
    // The respawn time is bounded to -1 to 3600 seconds: 5000 becomes 3600, and a missing value
    // becomes -1, the mark for unknown.
    if (val::has(entry, "is_dead"))
        _apply_local_death(val::get_bool(entry, "is_dead"),
                           static_cast<int>(std::clamp<std::int64_t>(val::get_int(entry, "respawn_in_seconds", -1), -1,
                                                                     MAX_RESPAWN_S)));
    if (val::has(entry, "is_playing_dead")) local->set_playing_dead(val::get_bool(entry, "is_playing_dead"));
    if (val::has(entry, "is_sitting")) local->is_sitting = val::get_bool(entry, "is_sitting");
    if (val::has(entry, "party_name")) local->player_data["party_name"] = EntityText::plain(val::get_string(entry, "party_name"));
    if (val::has(entry, "guild_tag")) local->player_data["guild_tag"] = EntityText::plain(val::get_string(entry, "guild_tag"));
    _present_local_bars(entry, local_hit);
    _present_player_titles(local, entry);
}

// Plain fields are applied first and the life state last, so the early returns below skip nothing
// but the change between living and dead.
void EntityManager::_apply_remote_vitals(RemotePlayer* player, const Value& entry) {
    if (val::has(entry, "is_playing_dead")) player->set_playing_dead(val::get_bool(entry, "is_playing_dead"));
    if (val::has(entry, "is_sitting")) player->is_sitting = val::get_bool(entry, "is_sitting");
    if (val::has(entry, "light")) _apply_light(player, val::get(entry, "light"));
    if (val::has(entry, "party_name")) player->player_data["party_name"] = EntityText::plain(val::get_string(entry, "party_name"));
    if (val::has(entry, "guild_tag")) player->player_data["guild_tag"] = EntityText::plain(val::get_string(entry, "guild_tag"));
    if (WorldUI* ui = overlay()) ui->apply_entity_hp_delta(player, entry);
    _present_player_titles(player, entry);
    if (!val::has(entry, "is_dead")) return;
    const bool dead = val::get_bool(entry, "is_dead");
    // A repeated state is ignored, so the death or revival steps run once for each change.
    if (dead == player->is_dead()) return;
    const Value& position = val::get(entry, "position");
    if (dead) {
        // With a position the body is put exactly there; without one the player settles on what it
        // already knows. Either way this happens before set_dead, so the character dies in its
        // final place.
        if (position.is_object()) _snap_player(player, position);
        else player->settle_authoritative_death_position();
        player->set_dead(true);
        player->plate_name = death_plate(player->player_name);
        _show_plate(player);
        if (current_target() == player) {
            player->set_targeted(false);
            _set_target(nullptr, "target_lost");
        }
    } else {
        // A revival moves the character just when the server marks the position as authoritative;
        // otherwise it rises where it lies.
        if (val::get_bool(entry, "position_authoritative") && position.is_object()) _snap_player(player, position);
        player->set_dead(false);
        player->plate_name = player->player_name;
        _show_plate(player);
    }
}

// Places the player at once, without a walk. The floor and its z index change together with the
// position, so the body is not layered by its old floor.
void EntityManager::_snap_player(RemotePlayer* player, const Value& position) {
    player->current_z = clamp_floor(val::get_int(position, "z"));
    player->set_z_index(player->current_z * SpriteObjectLayer::FLOOR_Z_BAND);
    player->reset_position(Entity::cell_centre({clamp_cell(val::get_int(position, "x")), clamp_cell(val::get_int(position, "y"))}));
}

void EntityManager::_apply_light(Entity* entity, const Value& light) {
    // Anything but an object is read as an empty record, so the fields fall back to their
    // defaults. The record is static because `l` is a reference and must not outlive what it
    // names.
    static const Value none = Value::object();
    const Value& l = light.is_object() ? light : none;
    entity->set_light(std::clamp(val::get_float(l, "radius"), 0.0, MAX_LIGHT_RADIUS), val::get_string(l, "color"),
                      val::get_float(l, "energy"), val::get_bool(l, "flicker"));
}

// Called for each entry that carries the life state, not just on a change, so every step has to
// bear repetition. The own character must exist.
void EntityManager::_apply_local_death(bool dead, int respawn_in_seconds) {
    LocalPlayer* local = local_player();
    if (dead && current_target()) {
        current_target()->set_targeted(false);
        _set_target(nullptr, "");
    }
    if (local->is_dead() != dead) local->set_dead(dead);
    if (!dead) set_local_respawn_countdown(0);
    GameSceneLinks* root = GameSceneLinks::of_tree(get_tree());
    auto* screen = root ? dynamic_cast<DeathScreenView*>(root->death_screen.get()) : nullptr;
    if (!screen) return;
    // An open screen is left alone, so a repeated "dead" does not show it a second time with
    // another countdown.
    if (dead && !screen->is_death_shown()) screen->show_death(respawn_in_seconds);
    else if (!dead) screen->cancel_death();
}

// --- first sights ---

std::string EntityManager::monster_display_name(const std::string& type) {
    // The type "cave_rat" is looked up as "MONSTER_CAVE_RAT". Getting the key itself back is taken
    // as "no translation", and the type is then spelled out as "Cave Rat".
    std::string key = "MONSTER_" + type;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
    const std::string translated = engine::tr(key);
    if (translated != key) return EntityText::plain(translated);
    std::string words;
    bool start = true;
    for (char c : type) {
        if (c == '_') {
            words += ' ';
            start = true;
            continue;
        }
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can hold. Letters inside a word keep their case.
        words += start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        start = false;
    }
    return EntityText::plain(words);
}

void EntityManager::_spawn_monster(const Value& entry) {
    const std::int64_t id = val::get_int(entry, "id");
    const std::string type = val::get_string(entry, "monster_id");
    engine::Node* container = monsters_container.get();
    // An entry without a type is a change to a monster this client has not seen; there is nothing
    // to build it from, so it is dropped with a single warning.
    if (type.empty()) {
        if (Log* l = log())
            l->warn_once("unseen_monster_delta", "delta_for_unseen_entity", {{"type", "monster"}, {"id", id}});
        return;
    }
    if (!container || !_room_for(monsters.size())) return;
    const std::int64_t started = now_usec();
    // A copy, because the update itself is read-only and monster_id is written back as the string
    // read above.
    Value setup = entry;
    setup["monster_id"] = type;
    auto* monster = static_cast<Monster*>(
        container->add_child(EntityScenes::instantiate<Monster>(get_tree(), Monster::SCENE)));
    monster->setup_monster(setup);
    monster->set_z_index(monster->current_z * SpriteObjectLayer::FLOOR_Z_BAND);
    // The name is set before the overhead presentation is applied, so that step does not run with
    // the name still unset.
    monster->monster_name = monster_display_name(type);
    monster->apply_overhead_presentation();
    // The scene root is looked up at the click and not captured at the spawn, so a click without a
    // root does nothing.
    monster->monster_clicked.connect(this, [this](std::int64_t monster_id, const std::string& button) {
        if (GameSceneLinks* root = GameSceneLinks::of_tree(get_tree())) root->_on_monster_clicked(monster_id, button);
    });
    monster->death_visual_requested.connect(this, [this](Monster* m) { monster_death_visual_requested.emit(m); });
    // Registered before the display is filled, so the monster can already be found by id. Floor
    // visibility waits for the own character, whose creation runs a pass of its own.
    monsters[id] = monster;
    _present_monster(monster, entry);
    if (local_player()) apply_floor_visibility(monster, monster->current_z, monster->is_dead());
    if (Log* l = log()) l->debug("entity", "monster_spawned", {{"monster", id}, {"type", type}, {"z", monster->current_z}});
    GameMap::note_frame_detail("spawn monster", now_usec() - started);
}

void EntityManager::_spawn_npc(const Value& entry) {
    const std::int64_t id = val::get_int(entry, "id");
    // As with monsters, an entry without its type id cannot make an NPC and is skipped.
    if (val::get_string(entry, "npc_id").empty()) {
        if (Log* l = log()) l->warn_once("unseen_npc_delta", "delta_for_unseen_entity", {{"type", "npc"}, {"id", id}});
        return;
    }
    // NPCs share the monsters' container but are counted in their own registry, so the limit
    // applies to each kind separately.
    engine::Node* container = monsters_container.get();
    if (!container || !_room_for(npcs.size())) return;
    const std::int64_t started = now_usec();
    auto made = EntityScenes::instantiate<NPCEntity>(get_tree(), NPCEntity::SCENE);
    made->set_name("NPC_" + std::to_string(id));
    auto* npc = static_cast<NPCEntity*>(container->add_child(std::move(made)));
    npc->setup_npc(entry);
    npc->set_z_index(npc->current_z * SpriteObjectLayer::FLOOR_Z_BAND);
    npc->npc_clicked.connect(this, [this](NPCEntity* clicked, const std::string& button) {
        if (GameSceneLinks* root = GameSceneLinks::of_tree(get_tree())) root->_on_npc_clicked(clicked, button);
    });
    npcs[id] = npc;
    // NPCs are shown with a fixed 100 of 100 health; nothing from the entry goes into their bar
    // here.
    _show_display(npc, npc->plate_name, 100.0, "npc", 100.0);
    if (local_player()) apply_floor_visibility(npc, npc->current_z);
    if (Log* l = log()) l->debug("entity", "npc_spawned", {{"npc", id}, {"z", npc->current_z}});
    GameMap::note_frame_detail("spawn npc", now_usec() - started);
}

void EntityManager::_spawn_item(const Value& entry) {
    engine::Node* container = world_items_container.get();
    if (!container || !_room_for(world_items.size())) return;
    const std::int64_t started = now_usec();
    const std::int64_t id = val::get_int(entry, "id");
    auto made = EntityScenes::instantiate<WorldItem>(get_tree(), EntityScenes::WORLD_ITEM);
    made->set_name("WorldItem_" + std::to_string(id));
    auto* item = static_cast<WorldItem*>(container->add_child(std::move(made)));
    const Value& position = val::get_object(entry, "position");
    // The numbers are bounded on the way in: cells and floor by the clamps, sockets to 0 up to
    // MAX_SOCKETS. A missing quantity counts as one piece.
    item->setup(id, val::get_string(entry, "item_def_id"),
                {clamp_cell(val::get_int(position, "x")), clamp_cell(val::get_int(position, "y"))},
                clamp_floor(val::get_int(position, "z")), val::get_int(entry, "quantity", 1),
                val::get_bool(entry, "is_floating"),
                static_cast<int>(std::clamp<std::int64_t>(val::get_int(entry, "sockets"), 0, WorldItem::MAX_SOCKETS)),
                val::get(entry, "socketed"), val::get_int(entry, "reserved_for"), entry);
    world_items[id] = item;
    apply_item_floor_visibility(item);
    // Registration with the overhead display comes after setup, because is_floating is read from
    // the finished item.
    if (item->is_floating)
        if (WorldUI* ui = overlay()) ui->register_floating_item(item);
    GameMap::note_frame_detail("spawn item", now_usec() - started);
}

// The one way in for other players, placeholders included. The own id, an id of 0 and an id
// already registered are refused, so an existing player is not rebuilt by a second message.
void EntityManager::on_other_player_spawned(const Value& spawn) {
    const std::int64_t id = val::get_int(spawn, "id");
    engine::Node* container = players_container.get();
    if (id == 0 || id == local_id() || other_players.contains(id) || !container) return;
    if (!_room_for(other_players.size())) return;
    if (Log* l = log()) l->debug("entity", "player_spawned", {{"player_id", id}});
    const Vector2i cell{clamp_cell(val::get_int(spawn, "pos_x")), clamp_cell(val::get_int(spawn, "pos_y"))};
    auto made = EntityScenes::instantiate<RemotePlayer>(get_tree(), RemotePlayer::SCENE);
    // Position, floor and z index are set before the node enters the tree, so it does not appear
    // at the origin first.
    made->set_position(Entity::cell_centre(cell));
    made->current_z = clamp_floor(val::get_int(spawn, "pos_z"));
    made->set_z_index(made->current_z * SpriteObjectLayer::FLOOR_Z_BAND);
    auto* player = static_cast<RemotePlayer*>(container->add_child(std::move(made)));
    player->add_to_group("other_players");
    player->setup_player(spawn);

    const int remaining = clamp_ms(val::get_int(spawn, "step_remaining_ms"));
    const std::string facing = val::get_string(spawn, "facing");
    static const std::pair<std::string_view, Vector2i> FACINGS[] = {
        {"up", {0, -1}}, {"down", {0, 1}}, {"left", {-1, 0}}, {"right", {1, 0}}};
    // For cell (10, 5), facing "right" with 150 ms left, the player starts at the centre of (9, 5)
    // and walks to (10, 5) in 150 ms. With no time left or an unknown facing it simply stands on
    // its cell.
    for (const auto& [name, step] : FACINGS) {
        if (remaining <= 0 || facing != name) continue;
        // Joining mid-step: one tile back against the facing, then the rest of the step.
        player->apply_facing(facing);
        player->set_position(Entity::cell_centre(cell) - Vector2(step.to_float()) * Entity::TILE_SIZE);
        player->move_remote(Entity::cell_centre(cell), remaining);
    }

    player->player_name = EntityText::plain(val::get_string(spawn, "name", engine::tr("UNKNOWN_PLAYER")));
    // The default above covers a missing name; this covers one that is empty, or becomes so once
    // reduced to plain text.
    if (player->player_name.empty()) player->player_name = engine::tr("UNKNOWN_PLAYER");
    const double max_hp = val::get_float(spawn, "max_hp", 100.0);
    const double hp = val::get_float(spawn, "current_hp", max_hp);
    player->plate_name = player->player_name;
    // Someone already dead on arrival gets the state and the plate here, before the display is
    // made with that plate.
    if (hp <= 0) {
        player->set_dead(true);
        player->plate_name = death_plate(player->player_name);
    }
    if (val::get_bool(spawn, "is_playing_dead")) player->set_playing_dead(true);
    player->is_sitting = val::get_bool(spawn, "is_sitting");
    _apply_light(player, val::get(spawn, "light"));
    _show_display(player, player->plate_name, max_hp, "player", hp, val::get_string(spawn, "party_name"));
    if (WorldUI* ui = overlay()) {
        ui->update_entity_guild_tag(player, val::get_string(spawn, "guild_tag"));
        if (is_party_member(id)) ui->set_entity_party_style(player, true);
    }
    other_players[id] = player;
    if (local_player()) apply_floor_visibility(player, player->current_z);
}

// Stands in for a player whose move arrived before any spawn. The made-up record has full health,
// so the player counts as alive, and no remaining step, so it stands still. It passes the same
// checks as a real spawn.
void EntityManager::_spawn_placeholder(std::int64_t player_id, WireCell cell) {
    if (Log* l = log()) l->debug("entity", "player_placeholder", {{"player_id", player_id}});
    on_other_player_spawned({{"id", player_id},
                             {"name", "Player"},
                             {"pos_x", cell.x},
                             {"pos_y", cell.y},
                             {"pos_z", cell.z},
                             {"level", 1},
                             {"current_hp", 100},
                             {"max_hp", 100}});
}

// --- moves, facings, outfits, stalls and trade ---

void EntityManager::on_other_player_moved(std::int64_t player_id, WireCell wire, std::int64_t move_duration_ms) {
    // Clamped once at the top, so the target, the floor and a possible placeholder all use the
    // same bounded cell.
    const WireCell cell{clamp_cell(wire.x), clamp_cell(wire.y), clamp_floor(wire.z)};
    LocalPlayer* local = local_player();
    const std::int64_t me = local ? local->player_id() : local_id();
    const Vector2 target = Entity::cell_centre({static_cast<int>(cell.x), static_cast<int>(cell.y)});
    if (player_id == me && me != 0) {
        // For the own character a move message corrects the floor alone; x and y are not applied
        // here. If the record already has that floor nothing happens, which spares a full
        // visibility pass.
        const std::int64_t from = val::get_int(player_data(), "pos_z");
        if (from == cell.z) return;
        if (Log* l = log()) l->debug("move", "floor_corrected", {{"from", from}, {"to", cell.z}});
        player_data()["pos_z"] = cell.z;
        if (local) local->current_z = static_cast<int>(cell.z);
        _update_entity_visibility(static_cast<int>(cell.z));
        return;
    }
    auto it = other_players.find(player_id);
    RemotePlayer* player = it != other_players.end() ? it->second.get() : nullptr;
    if (!player) {
        // Without an own character there is no point to measure from. Within 800 px a stranger
        // gets a placeholder; farther away the move is dropped.
        if (!local) return;
        const Vector2 d = target - local->get_position();
        if (std::hypot(d.x, d.y) <= PLACEHOLDER_RANGE_PX) _spawn_placeholder(player_id, cell);
        return;
    }
    // The floor is taken over before the distance is judged, so a change of floor on the same spot
    // counts even though the move itself is then ignored.
    player->current_z = static_cast<int>(cell.z);
    player->set_z_index(player->current_z * SpriteObjectLayer::FLOOR_Z_BAND);
    if (local) apply_floor_visibility(player, player->current_z);
    // The dead do not walk: the body is put on the target directly, whatever the distance.
    if (player->is_dead()) {
        player->reset_position(target);
        return;
    }
    const Vector2 d = target - player->get_position();
    const float distance = std::hypot(d.x, d.y);
    // Below 2 px the player is as good as there, above 100 px it jumps, and from 2 to 100 px
    // inclusive it walks. A target 32 px away is walked to in the given time, 150 px away is a
    // jump.
    if (distance < MOVE_IGNORE_PX) return;
    if (distance > MOVE_SNAP_PX) player->reset_position(target);
    else player->move_remote(target, clamp_ms(move_duration_ms));
}

void EntityManager::on_other_player_faced(std::int64_t player_id, const std::string& facing) {
    if (facing.empty()) return;
    auto it = other_players.find(player_id);
    if (it == other_players.end()) return;
    if (RemotePlayer* player = it->second.get()) player->apply_facing(facing);
}

void EntityManager::on_player_outfit_updated(std::int64_t player_id, const Value& outfit) {
    // An empty outfit is taken as no news, so it does not strip the character.
    if (!outfit.is_object() || outfit.empty()) return;
    Entity* player = find_player_by_id(player_id);
    if (player) player->apply_outfit_from_data(outfit);
}

void EntityManager::on_player_shop_updated(std::int64_t player_id, const Value& shop) {
    Entity* player = find_player_by_id(player_id);
    if (!player) return;
    const bool open = val::get_bool(shop, "open");
    // The name is cut to plain text of limited length before it is stored, so the record and the
    // sign over the head show the same.
    const std::string name = EntityText::plain(val::get_string(shop, "name"), WorldUI::MAX_SHOP_NAME_CHARS);
    player->player_data["shop"] = {{"open", open}, {"name", name}};
    if (WorldUI* ui = overlay()) ui->set_entity_shop(player, player_id, name, open);
    // The own character is held still while its stall is open and let go when it closes; other
    // players get just the sign.
    if (player == local_player()) local_player()->set_busy_frozen(val::get_bool(shop, "open"));
}

void EntityManager::on_trade_opened(const Value& /*data*/) {
    if (LocalPlayer* local = local_player()) local->set_busy_frozen(true);
}

void EntityManager::on_trade_closed(const Value& /*data*/) {
    if (LocalPlayer* local = local_player()) local->set_busy_frozen(false);
}

// --- lookups ---

Entity* EntityManager::find_player_by_id(std::int64_t player_id) const {
    LocalPlayer* local = local_player();
    // The own character wins for its id. An id of 0 matches no one, as neither this branch nor the
    // spawn accepts it.
    if (local && player_id == local_id() && player_id != 0) return local;
    auto it = other_players.find(player_id);
    return it != other_players.end() ? it->second.get() : nullptr;
}

// Asks the sources in turn and stops at the first hit: the collision service, static bodies at the
// cell's centre, then the monsters, whose scan grows with their number.
bool EntityManager::has_collision_at(int x, int y, std::optional<int> z) const {
    LocalPlayer* local = local_player();
    const int floor = z.value_or(local ? local->current_z : 0);
    const Vector2 centre = Entity::cell_centre({x, y});
    // The map's own walls are kept by the collision service, not as bodies.
    if (const CollisionService* walls = CollisionService::get(); walls && walls->has_collision(x, y, floor)) return true;
    if (engine::PhysicsSpace2D* space = engine::PhysicsSpace2D::of_tree(get_tree()))
        for (engine::CollisionObject2D* body : space->intersect_point(centre, 1, true, false))
            if (dynamic_cast<engine::StaticBody2D*>(body)) return true;
    // A monster blocks the cell its position falls in at this moment, so during a step it holds
    // one cell and not both.
    for (const auto& [id, ref] : monsters) {
        const Monster* monster = ref.get();
        if (monster && monster->current_z == floor && Entity::cell_at(monster->get_position()) == Vector2i{x, y})
            return true;
    }
    return false;
}

// --- ground items' order ---

void EntityManager::reorder_tile_items(const Tile& /*tile*/) {
    // Many pile changes in a row lead to one sort: the first queues it, the others find the flag
    // set and return.
    if (_resort_due) return;
    _resort_due = true;
    // The queued call holds a reference and not `this`, because the manager may be gone before the
    // queue runs; get() then gives null and the call does nothing.
    engine::ObjectRef<EntityManager> self(this);
    engine::CallQueue::main().push([self] {
        if (EntityManager* manager = self.get()) {
            // The flag is cleared before the sort, so a pile change raised while sorting can queue
            // another run.
            manager->_resort_due = false;
            manager->sort_world_items();
        }
    });
}

// Compares row, then column, then pile place. An item at x 9, y 4 comes before one at x 2, y 5,
// and on one cell place 0 comes before place 1.
bool EntityManager::item_draw_order(const WorldItem* a, const WorldItem* b) {
    return std::make_tuple(a->grid_pos().y, a->grid_pos().x, a->stack_pos()) <
           std::make_tuple(b->grid_pos().y, b->grid_pos().x, b->stack_pos());
}

void EntityManager::sort_world_items() {
    engine::Node* container = world_items_container.get();
    if (!container) return;
    std::vector<WorldItem*> items;
    for (const auto& child : container->children())
        if (auto* item = dynamic_cast<WorldItem*>(child.get())) items.push_back(item);
    // With fewer than two items there is nothing to order, and the run is not counted in
    // item_sorts.
    if (items.size() < 2) return;
    ++item_sorts;
    // The stable sort keeps items with equal keys in their present order, so they do not swap
    // places from one sort to the next.
    std::stable_sort(items.begin(), items.end(), &EntityManager::item_draw_order);
    // One pass: moving each item on its own costs a scan of the layer per item.
    container->order_children(std::vector<engine::Node*>(items.begin(), items.end()));
}

}  // namespace game
