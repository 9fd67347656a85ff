/*
 * Brings the community and party windows into set states for captures. Some calls go through the
 * interface by emitting button and text signals, others switch tabs directly, and two feed
 * invented data: a guild into `GuildState` and a party of five into the party panel. The HUD is
 * the root of every panel lookup, and a missing panel ends the call without effect. The invitation
 * calls act on a party panel that already shows its action buttons, so a party has to exist first.
 */
#include "src/dev/community_showcase.h"

#include <ctime>

#include "engine/core/SceneTree.h"
#include "engine/ui/Button.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/TabContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/game/game_root.h"
#include "src/entities/remote_player.h"
#include "src/stores/guild_state.h"
#include "src/systems/entity_manager.h"
#include "src/ui/hud/community_panel.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_menu_bar.h"
#include "src/ui/hud/party_panel.h"
#include "src/ui/overlays/trade_invite_dialog.h"

namespace game {

namespace {

HUD* hud_of(const GameRoot& root) {
    engine::SceneTree* tree = root.get_tree();
    return tree ? dynamic_cast<HUD*>(tree->get_first_node_in_group("hud")) : nullptr;
}

CommunityPanel* community(const GameRoot& root) {
    HUD* hud = hud_of(root);
    return hud ? hud->get_node_as<CommunityPanel>("Control/CommunityPanel") : nullptr;
}

// The party window opened, `button` pressed, `name` typed into the dialog it opens, and confirmed.
void party_press(const GameRoot& root, const char* name, const char* button) {
    HUD* hud = hud_of(root);
    auto* panel = hud ? hud->get_node_as<PartyPanel>("Control/PartyPanel") : nullptr;
    if (!panel) return;
    if (!panel->is_visible()) panel->set_open(true, true);
    // The `std::string` makes this a comparison of text; two `const char*` would be compared by
    // address.
    const bool create = std::string(button) == "CreatePartyButton";
    // The create button sits in the panel's empty state and the invite button among the party
    // actions, so the path depends on which one is asked for.
    const std::string path = create ? "Column/Content/Body/EmptyState/" : "Column/Content/Body/Actions/";
    auto* pressed = panel->get_node_as<engine::Button>(path + button);
    if (!pressed) return;
    // The press comes before the text because it opens the dialog that the name is typed into.
    pressed->pressed.emit();
    engine::LineEdit* input = create ? panel->create_input() : panel->invite_input();
    input->set_text(name);
    // The submit signal is emitted by hand in place of the Enter key and carries the name itself.
    input->text_submitted.emit(name);
}

// Lyra's trade invitation, which she sends newcomers, answered no so it does not cover the window.
void decline_trade_invite(const GameRoot& root) {
    HUD* hud = hud_of(root);
    auto* dialog = hud ? dynamic_cast<TradeInviteDialog*>(hud->find_child(TradeInviteDialog::NODE_NAME)) : nullptr;
    if (dialog && dialog->is_visible()) dialog->decline();
}

}  // namespace

void CommunityShowcase::open_community(GameRoot& root) {
    if (HUD* hud = hud_of(root))
        if (engine::Button* button = hud->menu_bar().button("CommunityButton")) button->pressed.emit();
}

void CommunityShowcase::accept_first_request(GameRoot& root) {
    CommunityPanel* panel = community(root);
    engine::VBoxContainer* invites = panel ? panel->rows_of(0) : nullptr;
    // Without a pending request there is no child 0 to look into.
    if (!invites || invites->get_child_count() == 0) return;
    if (auto* accept = invites->get_child(0)->get_node_as<engine::Button>("ActionsContainer/AcceptButton"))
        accept->pressed.emit();
}

void CommunityShowcase::show_ranking(GameRoot& root) {
    if (CommunityPanel* panel = community(root)) panel->tab_container()->set_current_tab(CommunityPanel::TAB_RANKING);
}

void CommunityShowcase::show_guild(GameRoot& root) {
    decline_trade_invite(root);
    if (CommunityPanel* panel = community(root)) panel->tab_container()->set_current_tab(CommunityPanel::TAB_GUILD);
}

void CommunityShowcase::show_guild_members(GameRoot& root) {
    CommunityPanel* panel = community(root);
    GuildState* guild = GuildState::get();
    const Global* global = Global::get();
    if (!panel || !guild || !global) return;
    // The invitation is answered before the tab changes, so its dialog does not lie over the guild
    // view in the capture.
    decline_trade_invite(root);
    using engine::Value;
    const auto member = [](std::int64_t id, const char* name, int level, int rank, bool online, std::int64_t xp,
                           bool stash) {
        // Presence decides two more fields: an online member gets channel 1 and a `last_seen` of
        // 0, an absent one channel 0 and a time 3 * 3600 = 10800 seconds before now.
        return Value{{"player_id", id},      {"name", name},   {"level", level},
                     {"rank", rank},         {"online", online}, {"channel_id", online ? 1 : 0},
                     {"contributed_experience", xp}, {"can_withdraw_stash", stash},
                     {"last_seen", online ? 0 : static_cast<std::int64_t>(std::time(nullptr)) - 3 * 3600}};
    };
    panel->tab_container()->set_current_tab(CommunityPanel::TAB_GUILD);
    // The figures agree with one another: the four contributions, 3100 + 2400 + 500 + 200, add up
    // to the guild's 6200 experience, and `my_rank` 2 equals the rank in the player's own row.
    // Change them together. The player's row uses the real `player_id`, while the other ids are
    // made up.
    guild->apply_guild_update(
        {{"id", 9},
         {"name", "Wolves of the North"},
         {"tag", "WOLF"},
         {"description", "We hunt together."},
         {"level", 2},
         {"experience", 6200},
         {"next_level_experience", 25000},
         {"capacity", 15},
         {"my_contribution_percent", 10},
         {"my_rank", 2},
         {"members", Value::array({member(global->player_id, "Scout", 4, 2, true, 3100, true),
                                   member(9101, "Lyra", 6, 1, true, 2400, true),
                                   member(9102, "Bran", 3, 0, true, 500, false),
                                   member(9103, "Mira", 5, 0, false, 200, false)})}});
    // The view is switched after the update, when the store already has the members to list.
    panel->_set_guild_view(CommunityPanel::GuildView::MEMBERS);
}

void CommunityShowcase::show_party(GameRoot& root) {
    decline_trade_invite(root);
    if (CommunityPanel* panel = community(root)) panel->tab_container()->set_current_tab(CommunityPanel::TAB_PARTY);
}

void CommunityShowcase::create_party(GameRoot& root) { party_press(root, "Wolves", "CreatePartyButton"); }

void CommunityShowcase::invite_lyra(GameRoot& root) { party_press(root, "Lyra", "InviteButton"); }

void CommunityShowcase::open_invite_dialog(GameRoot& root) {
    HUD* hud = hud_of(root);
    auto* panel = hud ? hud->get_node_as<PartyPanel>("Control/PartyPanel") : nullptr;
    if (!panel) return;
    if (!panel->is_visible()) panel->set_open(true, true);
    if (auto* invite = panel->get_node_as<engine::Button>("Column/Content/Body/Actions/InviteButton")) invite->pressed.emit();
    panel->invite_input()->set_text("Ly");
    // The signal is emitted explicitly after `set_text`, so the search handler runs for "Ly"
    // without relying on the setter to announce the change.
    panel->invite_input()->text_changed.emit("Ly");
}

void CommunityShowcase::show_party_of_five(GameRoot& root) {
    HUD* hud = hud_of(root);
    auto* panel = hud ? hud->get_node_as<PartyPanel>("Control/PartyPanel") : nullptr;
    const Global* global = Global::get();
    EntityManager* registry = root.entity_manager();
    if (!panel || !global || !registry) return;
    // Zero means that Lyra was not found among the nearby players. Her row is still built, with id
    // 0, but the support target is then left alone.
    std::int64_t lyra = 0;
    for (const auto& [id, ref] : registry->other_players)
        if (const RemotePlayer* player = ref.get(); player && player->player_name == "Lyra") lyra = id;
    using engine::Value;
    // A sustained condition is written with 0 ms remaining, so the flag and not the time tells
    // that it is still active.
    const auto condition = [](int id, int ms, bool sustained = false) {
        return Value{{"effect_id", id}, {"remaining_ms", ms}, {"sustained", sustained}};
    };
    const Value seven = Value::array({condition(1, 4200), condition(2, 300), condition(3, 9000), condition(5, 0, true),
                                      condition(6, 12000), condition(8, 30000), condition(9, 2500)});
    const auto member = [](std::int64_t id, const char* name, int level, bool online, int hp, int max_hp, int mana,
                           int max_mana, const Value& conditions) {
        return Value{{"player_id", id}, {"name", name},   {"level", level},     {"online", online},
                     {"hp", hp},        {"max_hp", max_hp}, {"mana", mana},     {"max_mana", max_mana},
                     {"active_conditions", conditions}};
    };
    // The rows cover different states. Lyra carries seven conditions, Bran is low on health (30 of
    // 210) with no mana, and Mira is offline. Oswin has a long name, more health than his maximum
    // (250 of 200) and a maximum mana of 0, so the row meets an overfull bar and an empty range.
    const Value party{{"id", 1},
                      {"name", "Wolves"},
                      {"leader_id", global->player_id},
                      {"members", Value::array({member(global->player_id, "Scout", 1, true, 150, 150, 90, 90, Value::array()),
                                                member(lyra, "Lyra", 3, true, 96, 140, 40, 120, seven),
                                                member(9001, "Bran", 7, true, 30, 210, 0, 60,
                                                       Value::array({condition(4, 6000)})),
                                                member(9002, "Mira", 5, false, 80, 160, 50, 100, Value::array()),
                                                member(9003, "Oswin the Unusually Long-Named", 2, true, 250, 200, 10, 0,
                                                       Value::array({condition(10, 0, true)}))})}};
    if (!panel->is_visible()) panel->set_open(true, true);
    // The party goes straight to the panel and not through the local world, so its rows need no
    // matching entities.
    panel->set_party(party);
    // Lyra's id came from the entity registry, so the target is a player present in the world.
    if (lyra != 0) root.toggle_support_target_by_id(lyra);
}

}  // namespace game
