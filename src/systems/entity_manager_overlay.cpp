// The registry's calls into the overhead display: a display for every character
// it spawns, the vitals of the own character and of other players, monsters'
// titles and frames, name plates with death marks, and removal with the node.

#include <algorithm>

#include "engine/ui/Label.h"
#include "src/entities/entity_ui_record.h"
#include "src/entities/local_player.h"
#include "src/entities/monster.h"
#include "src/entities/npc_entity.h"
#include "src/entities/remote_player.h"
#include "src/systems/world_ui.h"
#include "src/systems/entity_manager.h"

namespace game {

namespace val = engine::val;

WorldUI* EntityManager::overlay() const { return dynamic_cast<WorldUI*>(world_ui.get()); }

void EntityManager::_show_display(Entity* entity, const std::string& name, double max_hp, const std::string& type,
                                  double hp, const std::string& party_name, const std::string& behavior) {
    WorldUI* ui = overlay();
    if (!ui || !entity) return;
    entity->setup_ui_reference(ui->create_entity_ui(entity, name, max_hp, type, hp, party_name, behavior));
}

void EntityManager::_show_plate(Entity* entity) {
    if (WorldUI* ui = overlay()) ui->update_entity_name(entity, entity->plate_name);
}

void EntityManager::_drop_display(Entity* entity) {
    if (WorldUI* ui = overlay()) ui->remove_entity_ui(entity);
}

void EntityManager::_present_monster(Monster* monster, const Value& entry) {
    WorldUI* ui = overlay();
    if (!ui || !monster) return;
    const bool fresh = !ui->record_of(monster);
    if (fresh) {
        _show_display(monster, monster->plate_name, monster->max_hp, "monster", monster->current_hp, "", monster->behavior);
        // A fresh display shows the level even when this entry does not repeat it.
        if (const std::int64_t level = val::get_int(entry, "level"); level > 0)
            ui->set_entity_level(monster, static_cast<int>(std::min<std::int64_t>(level, 100000)));
    }
    // The first second's changes are the snapshot catching up: no damage ghost for them.
    if (val::has(entry, "hp") || val::has(entry, "max_hp"))
        ui->update_entity_hp(monster, monster->current_hp, monster->max_hp, monster->hit_points_silent());
    if (val::has(entry, "behavior")) ui->set_entity_behavior(monster, monster->behavior);
    if (val::has(entry, "level"))
        ui->set_entity_level(monster, static_cast<int>(std::clamp<std::int64_t>(val::get_int(entry, "level"), 0, 100000)));
    // The class as the monster normalised it ("Boss " is a boss), for the frame and the name's colour.
    if (fresh || val::has(entry, "classification")) {
        ui->set_entity_boss(monster, monster->is_boss());
        if (EntityUIRecord* record = ui->record_of(monster))
            Monster::apply_classification_name_style(record->name.get(), monster->classification);
    }
}

void EntityManager::_present_player_titles(Entity* entity, const Value& entry) {
    WorldUI* ui = overlay();
    if (!ui) return;
    if (val::has(entry, "party_name")) ui->update_entity_party_name(entity, val::get_string(entity->player_data, "party_name"));
    if (val::has(entry, "guild_tag")) ui->update_entity_guild_tag(entity, val::get_string(entity->player_data, "guild_tag"));
}

void EntityManager::_present_local_bars(const Value& entry, bool local_hit) {
    WorldUI* ui = overlay();
    LocalPlayer* local = local_player();
    if (!ui || !local) return;
    ui->apply_entity_hp_delta(local, entry);
    ui->apply_entity_mana_delta(local, entry);
    if (val::has(entry, "energy")) ui->update_entity_energy(local, val::get_float(entry, "energy"));
    // A shield lost to a landed hit shows its ghost; one that expires or grows does not.
    if (val::has(entry, "shield")) ui->update_entity_shield(local, val::get_float(entry, "shield"), !local_hit);
}

}  // namespace game
