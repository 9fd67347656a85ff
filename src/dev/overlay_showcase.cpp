/*
 * Feeds the world overlay made-up states for the scenario's characters, bypassing the events that
 * would normally cause them. set_scene lays down the starting values, and land_hit then lowers the
 * same shield and health, so it belongs after it. still_texts stands apart, and borrows a global
 * setting while it runs. A character that is not in the registry is left out.
 */
#include "src/dev/overlay_showcase.h"

#include "src/entities/local_player.h"
#include "src/entities/monster.h"
#include "src/entities/remote_player.h"
#include "src/game/game_root.h"
#include "src/systems/world_ui.h"
#include "src/core/global.h"
#include "src/systems/entity_manager.h"

namespace game {

namespace {

WorldUI* overlay_of(GameRoot& root) { return dynamic_cast<WorldUI*>(root.get_node("WorldUI")); }

// Uses find, so asking for an unknown id does not add an entry. The result is null for that case,
// for a missing registry and for an empty reference.
Entity* player(GameRoot& root, long long id) {
    EntityManager* registry = root.entity_manager();
    if (!registry) return nullptr;
    auto it = registry->other_players.find(id);
    return it == registry->other_players.end() ? nullptr : it->second.get();
}

Entity* monster(GameRoot& root, long long id) {
    EntityManager* registry = root.entity_manager();
    if (!registry) return nullptr;
    auto it = registry->monsters.find(id);
    return it == registry->monsters.end() ? nullptr : it->second.get();
}

}  // namespace

void OverlayShowcase::set_scene(GameRoot& root) {
    WorldUI* ui = overlay_of(root);
    LocalPlayer* me = root.local_player();
    if (!ui || !me) return;
    if (Entity* member = player(root, PARTY_MEMBER)) {
        ui->set_entity_party_style(member, true);
        ui->update_entity_mana(member, 35, 50);
    }
    // Full health and a shield of 30 are the baseline that land_hit lowers.
    ui->update_entity_hp(me, 100, 100, true);
    ui->update_entity_shield(me, 30);
    // Long casts: the channels run on the process clock, and a capture run's frames outpace it.
    ui->show_progress_bar(me, 600.0, 240.0, "skill:local:1");  // known mana: the action row
    if (Entity* quiet = player(root, QUIET_PLAYER)) ui->show_progress_bar(quiet, 600.0, 420.0, "skill:103:1");  // the mana row
    if (Entity* guild = player(root, GUILD_PLAYER)) {
        ui->show_entity_chat(guild, "Anyone up for the cellar?");
        ui->show_entity_chat(guild, "Bring torches.");
    }
}

void OverlayShowcase::land_hit(GameRoot& root) {
    WorldUI* ui = overlay_of(root);
    LocalPlayer* me = root.local_player();
    if (!ui || !me) return;
    // The shield falls from 30 to 10 and, below, health from 100 to 72; without the earlier values
    // there would be no drop to show.
    ui->update_entity_shield(me, 10, false);
    ui->update_entity_hp(me, 72, 100);
}

void OverlayShowcase::still_texts(GameRoot& root) {
    WorldUI* ui = overlay_of(root);
    Global* global = Global::get();
    if (!ui || !global) return;
    // Reduced motion only for these texts: the player's own setting is put back at once.
    const engine::Value before = global->setting("general", "reduced_motion");
    // Both floating texts must be made between this line and the restoring one to get reduced
    // motion.
    global->save_general_setting("reduced_motion", true);
    if (Entity* member = player(root, PARTY_MEMBER)) ui->show_floating_text(member, "-14", {1, 0, 0, 1}, 16);
    if (LocalPlayer* me = root.local_player()) ui->show_floating_text(me, "+9", {0, 1, 0, 1}, 16);
    // A stored value that is not a boolean, such as a setting not yet present, is put back as
    // false.
    global->save_general_setting("reduced_motion", before.is_boolean() ? before : engine::Value(false));
    // Comes after the restore, so the starburst runs under the player's own motion setting.
    if (Entity* target = monster(root, TARGET_MONSTER)) ui->show_crit_damage(target, 57);
}

}  // namespace game
