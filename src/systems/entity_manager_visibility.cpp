// The registry's view of the floors: what is drawn and touchable given the floors
// the map shows and the local character's floor (the contact floor), the combat
// target and what drops it, the party style, names after a language switch and the
// respawn countdown on the own name plate.

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "src/entities/entity_text.h"
#include "src/entities/local_player.h"
#include "src/entities/monster.h"
#include "src/entities/npc_entity.h"
#include "src/entities/remote_player.h"
#include "src/entities/world_item.h"
#include "src/map/game_map.h"
#include "src/systems/world_ui.h"
#include "src/systems/entity_manager.h"
#include "src/entities/game_scene_links.h"

namespace game {

namespace val = engine::val;

// Drawn and touchable are separate: with floors 0 and 1 shown and the local character on 1, a
// character on 0 is drawn but takes no pointer and shows no overhead display. Without a map or
// local character the node keeps its present state.
void EntityManager::apply_floor_visibility(Entity* node, int entity_z, bool force_hidden) {
    const GameMap* map = game_map.get();
    if (!node || node->is_queued_for_deletion() || !map || !local_player()) return;
    const bool drawn = map->is_floor_visible_to_player(entity_z) && !force_hidden;
    const bool contact = drawn && entity_z == _visibility_player_z;
    node->set_visible(drawn);
    node->set_pickable(contact);
    if (WorldUI* ui = overlay()) ui->set_entity_visibility(node, contact);
    // Leaving the contact floor costs a character its target status even while it is still drawn.
    // A dead monster loses it here too, since force_hidden rules out contact.
    if (!contact && current_target() == node) {
        node->set_targeted(false);
        _set_target(nullptr, "target_lost");
    }
}

// Items follow the same two floor tests but have no overhead display or target to update.
void EntityManager::apply_item_floor_visibility(WorldItem* item) {
    const GameMap* map = game_map.get();
    if (!item || item->is_queued_for_deletion() || !map || !local_player()) return;
    const bool shown = map->is_floor_visible_to_player(item->z());
    item->set_visible(shown);
    item->interactive = shown && item->z() == _visibility_player_z;
}

void EntityManager::_update_entity_visibility(int player_z) {
    // Stored before the loops because both apply functions compare against it; calls made between
    // two updates use this same floor.
    _visibility_player_z = player_z;
    for (auto& [id, ref] : monsters)
        if (Monster* monster = ref.get()) apply_floor_visibility(monster, monster->current_z, monster->is_dead());
    for (auto& [id, ref] : npcs)
        if (NPCEntity* npc = ref.get()) apply_floor_visibility(npc, npc->current_z);
    for (auto& [id, ref] : other_players)
        if (RemotePlayer* player = ref.get()) apply_floor_visibility(player, player->current_z);
    for (auto& [id, ref] : world_items) apply_item_floor_visibility(ref.get());
}

Entity* EntityManager::current_target() const { return _current_target.get(); }

// Going from a target to none with a reason emits target_invalidated and then target_changed;
// switching from one character to another emits only target_changed. The targeted mark on the
// nodes is left to the caller.
void EntityManager::_set_target(Entity* node, const std::string& reason) {
    Entity* old = current_target();
    // Emitted before the reference changes, so a listener that asks for current_target still gets
    // the old one.
    if (old && !node && !reason.empty()) target_invalidated.emit(old, reason);
    _current_target = node;
    target_changed.emit(old, node);
}

void EntityManager::on_party_updated(const Value& party_data) {
    if (!local_player()) return;
    // Anything but an object is read as an empty party, which clears the member table and takes
    // the party style off the other players.
    const Value& party = party_data.is_object() ? party_data : Value::object();
    player_data()["party_name"] = EntityText::plain(val::get_string(party, "name"));
    if (GameSceneLinks* root = GameSceneLinks::of_tree(get_tree())) root->current_party_data = party;
    _party_members.clear();
    for (const Value& member : val::get_array(party, "members")) {
        const std::int64_t id = val::get_int(member, "player_id");
        // An id of 0 marks an entry without a usable player. A repeated id overwrites the earlier
        // record as long as the table is below its cap.
        if (id != 0 && _party_members.size() < MAX_PER_REGISTRY) _party_members[id] = member;
    }
    // The own party plate follows the own world-update entries, not this record.
    WorldUI* ui = overlay();
    // Checked only now, so the party data and member table are kept even when there is no overlay
    // to show them.
    if (!ui) return;
    for (auto& [id, ref] : other_players) {
        RemotePlayer* player = ref.get();
        if (!player) continue;
        auto member = _party_members.find(id);
        // Set for non-members as well, so a player who has left the party loses the style.
        ui->set_entity_party_style(player, member != _party_members.end());
        // A member's mana is known to the party; anyone else's row, and a member without mana, stays empty.
        if (member != _party_members.end() && val::get_float(member->second, "max_mana") > 0.0)
            ui->update_entity_mana(player, val::get_float(member->second, "mana"),
                                   val::get_float(member->second, "max_mana"));
        else
            ui->clear_entity_mana(player);
    }
}

// The locale itself is not needed, as names are looked up afresh. Player names are not translated
// here and keep their plates.
void EntityManager::on_language_changed(const std::string& /*locale*/) {
    for (auto& [id, ref] : monsters) {
        Monster* monster = ref.get();
        if (!monster) continue;
        // The name is rebuilt from the type, not from the previous name, which is in the old
        // language. The plate is sent last because _show_plate passes on whatever plate_name holds
        // then.
        monster->monster_name = monster_display_name(monster->monster_type.empty() ? "unknown" : monster->monster_type);
        monster->apply_overhead_presentation();
        _show_plate(monster);
    }
    for (auto& [id, ref] : npcs) {
        NPCEntity* npc = ref.get();
        if (!npc) continue;
        npc->npc_name = npc->resolve_name();
        npc->plate_name = npc->npc_name;
        _show_plate(npc);
    }
}

// Each call builds the plate from player_name, so countdown texts never pile up. For a player
// named Hero, 5 gives "Hero (...)" with the translated text for 5 seconds in the brackets; zero or
// less restores plain "Hero".
void EntityManager::set_local_respawn_countdown(int seconds_left) {
    LocalPlayer* local = local_player();
    if (!local) return;
    if (seconds_left > 0) {
        const std::string left = engine::TextFormat::format(engine::tr("DEATH_RESPAWN_IN"), engine::Value::array({seconds_left}));
        local->plate_name = engine::TextFormat::format("%s (%s)", engine::Value::array({local->player_name, left}));
    } else {
        local->plate_name = local->player_name;
    }
    _show_plate(local);
}

}  // namespace game
