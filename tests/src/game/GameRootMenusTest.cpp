// The scene root's context menus in the real game scene: what each right click
// offers, and what the picks send to the stand-in world.

#include <string>
#include <vector>

#include "engine/input/InputEventMouseButton.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/IconFont.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourcePackSet.h"
#include "src/entities/npc_entity.h"
#include "src/entities/world_item.h"
#include "src/stores/skill_catalog.h"
#include "tests/src/game/menus_fixture.h"

namespace {

using engine::Value;
using engine::Vector2i;
using game::RadialMenuTarget;
using Actions = std::vector<std::string>;

// The tests work from two ends: _handle_right_click opens a menu whose action ids are compared,
// and _on_radial_menu_option plays a pick without any menu open. In the second way a test sets
// stored_click_position itself where the picked point matters.
class GameRootMenus : public menustest::MenusFixture {};

TEST_F(GameRootMenus, EachRightClickOffersWhatLiesThere) {
    // Triples of an object and its cell offset from SPAWN. Three cells get a rope, so the same
    // rope can be met under the own character, under a live monster and under a dead one.
    place({menustest::ROPE, 0, 0, menustest::ROPE, -2, 0, menustest::CRATE, 0, -3, menustest::ROPE, 2, -3});
    game::Monster* wolf = monster(60, {-2, 0});
    game::Monster* dead = monster(61, {2, -3});
    game::RemotePlayer* bo = player(21, {3, 0});
    ASSERT_TRUE(wolf && dead && bo);
    // A monster that can't be picked is passed over, so the click at (2, -3) finds the rope
    // beneath it.
    dead->set_pickable(false);  // as the dead are

    struct Case {
        const char* what;
        Vector2i cell;
        Actions actions;
    };
    // The lists are compared in order as well as content. The rope's tile_action leads when the
    // own character or the rope itself is the target, but comes last for a monster, after the
    // monster's own entries.
    const Case cases[] = {
        {"self on a rope: its action first", {0, 0}, {"tile_action", "change_outfit", "look"}},
        {"a monster on a rope: the rope last", {-2, 0}, {"inspect", "attack", "goto", "tile_action"}},
        {"a player, no party, pvp not told", {3, 0}, {"look", "attack_player", "select_support", "follow_player", "goto",
                                                     "trade", "invite_party"}},
        {"an object without an action", {0, -3}, {"look", "goto"}},
        {"a dead monster on a rope: the rope's menu", {2, -3}, {"tile_action", "look", "goto"}},
        {"bare ground", {-4, 4}, {"look", "goto"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->_handle_right_click(centre_of(c.cell));
        EXPECT_EQ(offered(), c.actions);
        // The exact point is kept, not its cell; gm_teleport later works its cell out from this
        // point.
        EXPECT_EQ(scene->stored_click_position, centre_of(c.cell));
        close_menu();
    }

    // The monster's rope entry carries the rope as its own target; the menu's stays the monster.
    scene->_handle_right_click(centre_of({-2, 0}));
    EXPECT_EQ(menu->target_object().object(), wolf);
    // Fatal, because the next line reads through the optional.
    ASSERT_TRUE(menu->options().back().target.has_value());
    const Value& rope = menu->options().back().target->record;
    // The position is the rope's absolute map cell, SPAWN plus the offset (-2, 0), and action_id 5
    // is the one the climbing job gates further down.
    EXPECT_EQ(rope, (Value{{"action_id", 5}, {"object_id", menustest::ROPE}, {"object_name", std::to_string(menustest::ROPE)},
                           {"x", SPAWN.x - 2}, {"y", SPAWN.y}, {"z", 0}}));
    EXPECT_EQ(menu->options().back().label, "Climb");
    EXPECT_EQ(menu->options().back().icon, "fa:solid/hand-pointer") << "an action without an icon";
    close_menu();

    // Every glyph the menus name is in the icon font's table.
    engine::ResourcePackSet files(engine::Paths::data_root());
    engine::FontLibrary library(files);
    const engine::IconFont icons(library);
    // These cells bring up the menus of the own character, a monster, a player and a plain object.
    for (const Vector2i cell : {Vector2i{0, 0}, Vector2i{-2, 0}, Vector2i{3, 0}, Vector2i{0, -3}}) {
        scene->_handle_right_click(centre_of(cell));
        for (const auto& option : menu->options()) {
            SCOPED_TRACE(option.icon);
            ASSERT_TRUE(option.icon.starts_with("fa:solid/"));
            // The prefix "fa:solid/" has nine characters, so substr(9) leaves the bare icon name:
            // "fa:solid/hand-pointer" gives "hand-pointer". The check above is fatal so that a
            // shorter string is never cut.
            EXPECT_FALSE(icons.glyph("solid", option.icon.substr(9)).empty());
        }
        close_menu();
    }

    // A job gates the climb: locked until the own character has learned it.
    auto* skills = tree->add_autoload_new<game::SkillCatalog>("SkillCatalog");
    // Ties action 5, the rope's, to the job. Until now no job gated it, which is why the same cell
    // offered tile_action in the table above.
    skills->apply_catalog(Value::array({{{"id", "job_climbing"}, {"is_job", true}, {"gated_action_ids", Value::array({5})}}}));
    // No skills at all and a level of 0 both count as not learned; level 1 brings the entry back.
    // A locked action is left out of the menu altogether, leaving look and goto.
    for (const auto& [learned, expected] : {std::pair{Value(), Actions{"look", "goto"}},
                                            std::pair{Value{{"job_climbing", 0}}, Actions{"look", "goto"}},
                                            std::pair{Value{{"job_climbing", 1}}, Actions{"tile_action", "look", "goto"}}}) {
        scene->player_data()["skills"] = learned;
        scene->_handle_right_click(centre_of({2, -3}));
        EXPECT_EQ(offered(), expected) << learned.dump();
        close_menu();
    }

    // A game master also may teleport to objects and the ground.
    global->is_gm = true;
    scene->_handle_right_click(centre_of({0, -3}));
    // The extra entry goes at the end, so the order of the usual ones doesn't change.
    EXPECT_EQ(offered(), (Actions{"look", "goto", "gm_teleport"}));
    EXPECT_EQ(menu->options()[0].label, "Look: 902");
}

TEST_F(GameRootMenus, AttackAndPartyEntriesFollowTheZoneAndTheParty) {
    // Only bo comes with a zone; that of cy stays unknown, which the first check below depends on.
    game::RemotePlayer* bo = player(21, {3, 0}, {{"pvp_zone", "pvp"}});
    game::RemotePlayer* cy = player(22, {0, 3});
    ASSERT_TRUE(bo && cy);
    // Look comes first in a player's menu, so the second entry tells whether attacking is offered:
    // attack_player or stop_attack if it is, otherwise select_support moves up.
    auto second = [&](game::RemotePlayer* who) {
        scene->_handle_right_click(who->get_global_position());
        const Actions all = offered();
        close_menu();
        return all.size() > 1 ? all[1] : "";
    };
    // A party entry, if there is one, comes last; without one the last entry is trade. The menu
    // must not be empty, since back() needs an element.
    auto party_entry = [&](game::RemotePlayer* who) {
        scene->_handle_right_click(who->get_global_position());
        const Actions all = offered();
        close_menu();
        return all.back();
    };
    // A reference to the scene's own data, so each write below changes what the next right click
    // offers.
    Value& own = scene->player_data();
    own["pvp_zone"] = "pvp";
    EXPECT_EQ(second(cy), "attack_player") << "the other's zone not told yet keeps Attack";
    own["pvp_zone"] = "safe";
    // The own safe zone is enough to drop Attack, although bo stands in a pvp zone.
    EXPECT_EQ(second(bo), "select_support");
    scene->set_current_target(bo);
    EXPECT_EQ(second(bo), "stop_attack") << "the current target can always be let go";
    scene->set_current_target(nullptr);

    // Party entries: no party invites; a leader kicks members and invites others; a member offers neither.
    EXPECT_EQ(party_entry(bo), "invite_party");
    own["party_name"] = "Wolves";
    EXPECT_EQ(party_entry(bo), "trade") << "a party name before the party data: no entry";
    // The own character is 7, here the leader. Bo (21) is a member and can be kicked; cy (22) is
    // not and can be invited.
    scene->current_party_data = {{"leader_id", 7}, {"members", Value::array({{{"player_id", 7}}, {{"player_id", 21}}})}};
    EXPECT_EQ(party_entry(bo), "kick_party");
    EXPECT_EQ(party_entry(cy), "invite_party");
    // With 21 as leader the own character is a plain member, so even cy, who is in no party here,
    // gets no invite entry.
    scene->current_party_data["leader_id"] = 21;
    EXPECT_EQ(party_entry(cy), "trade");
}

TEST_F(GameRootMenus, PicksSendTheirRequests) {
    game::Monster* wolf = monster(60, {-2, 0});
    game::RemotePlayer* bo = player(21, {3, 0});
    ASSERT_TRUE(wolf && bo);
    // Counts run from the start of the test, so the second attack message is awaited with n = 2.
    auto await = [&](const char* name, std::size_t n) { return pump_until([&] { return servers[0]->count(name) >= n; }); };

    // A left click targets, a second left click on the target lets it go and tells the server.
    scene->_on_monster_clicked(60, "left");
    ASSERT_TRUE(await("attack", 1));
    EXPECT_EQ(servers[0]->last("attack"), (Value{{"target_id", 60}, {"target_type", "monster"}}));
    EXPECT_EQ(scene->current_target(), wolf);
    scene->_on_monster_clicked(60, "left");
    ASSERT_TRUE(await("attack", 2));
    // Letting go uses the same attack message, with id 0 and an empty type.
    EXPECT_EQ(servers[0]->last("attack"), (Value{{"target_id", 0}, {"target_type", ""}}));
    EXPECT_EQ(scene->current_target(), nullptr);
    scene->_on_monster_clicked(99, "left");  // not held: nothing

    // Go to walks to the monster's cell at the time of the pick, not the point clicked.
    scene->stored_click_position = centre_of({5, 5});
    scene->_on_radial_menu_option("goto", RadialMenuTarget::of(wolf));
    EXPECT_EQ(me->final_target_grid, (SPAWN + Vector2i{-2, 0}));

    scene->_on_radial_menu_option("trade", RadialMenuTarget::of(bo));
    scene->_on_radial_menu_option("invite_party", RadialMenuTarget::of(bo));
    ASSERT_TRUE(await("trade_request", 1) && await("party_invite_request", 1));
    EXPECT_EQ(servers[0]->last("trade_request"), (Value{{"target_id", 21}}));
    // A trade names the player by id, a party invite by name.
    EXPECT_EQ(servers[0]->last("party_invite_request"), (Value{{"target_name", "P21"}}));
    EXPECT_EQ(last_line(), "Party invite sent to P21");

    // Teleport only for game masters, to the floored cell of the click.
    scene->stored_click_position = {-1.0f, -33.0f};
    // Picked before is_gm is set, so it must send nothing. The count of exactly 1 after settling
    // proves that, as a message from this pick would make it 2.
    scene->_on_radial_menu_option("gm_teleport", {});
    global->is_gm = true;
    scene->_on_radial_menu_option("gm_teleport", {});
    ASSERT_TRUE(await("gm_command", 1));
    settle(4);
    EXPECT_EQ(servers[0]->count("gm_command"), 1u);
    EXPECT_EQ(servers[0]->last("gm_command"), (Value{{"command", "teleport"}, {"x", -1}, {"y", -2}}))
        << "floor 0 is left out on the wire";

    // The monster's Look writes its look line; the own menu's outfit opens the editor once.
    scene->_on_radial_menu_option("inspect", RadialMenuTarget::of(wolf));
    EXPECT_NE(last_line().find(std::to_string(SPAWN.x - 2) + ", " + std::to_string(SPAWN.y) + ", 0"), std::string::npos)
        << last_line();
    scene->_on_radial_menu_option("change_outfit", RadialMenuTarget::of(me));
    engine::Node* editor = scene->outfit_panel();
    ASSERT_NE(editor, nullptr);
    // Opening the editor again must keep the node already there and not make a second one.
    scene->_open_outfit_panel();
    EXPECT_EQ(scene->outfit_panel(), editor);
}

TEST_F(GameRootMenus, TheRightReleaseOpensTheMenuAndTheWorldWaitsWhileItIsUp) {
    step();
    // Input events carry screen positions, so the centre of the cell is taken through the canvas
    // transform first.
    const engine::Vector2 screen = scene->world()->get_canvas_transform().xform(centre_of({-4, 4}));
    engine::InputEventMouseButton press(engine::MouseButton::RIGHT, true, screen);
    tree->push_input(press);
    engine::InputEventMouseButton release(engine::MouseButton::RIGHT, false, screen);
    tree->push_input(release);
    EXPECT_TRUE(menu->is_visible());
    EXPECT_EQ(offered(), (Actions{"look", "goto"}));
    // The menu opens around the pointer; the tolerance allows for float rounding.
    EXPECT_NEAR(menu->screen_centre().x, screen.x, 0.01f);
    // A left click on the ground while the menu is up does not walk.
    step(0.2);
    engine::InputEventMouseButton left(engine::MouseButton::LEFT, true, screen + engine::Vector2{200, 0});
    tree->push_input(left);
    engine::InputEventMouseButton left_up(engine::MouseButton::LEFT, false, screen + engine::Vector2{200, 0});
    tree->push_input(left_up);
    // The target cell is still the spawn cell, so neither the right click nor the left one started
    // a walk.
    EXPECT_EQ(me->final_target_grid, SPAWN);
}

}  // namespace

namespace {

TEST_F(GameRootMenus, AnNpcsOwnRightPressOpensItsMenuAndItsLookNamesItsCell) {
    ASSERT_TRUE(send_update({{"npcs", Value::array({{{"id", 70}, {"npc_id", "smith"}, {"name", "Smith"},
                                                     {"position", at(SPAWN + Vector2i{2, 2})}}})}}));
    game::NPCEntity* smith = registry()->npcs.at(70).get();
    ASSERT_NE(smith, nullptr);
    const engine::Vector2 before = scene->stored_click_position;
    // This path is handed the NPC itself and needs no point, unlike _handle_right_click, which
    // stores where the click fell.
    scene->_on_npc_clicked(smith, "right");
    EXPECT_EQ(offered(), (std::vector<std::string>{"look_npc", "talk_npc"}));
    EXPECT_EQ(menu->options()[0].label, "Look: " + smith->npc_name);
    EXPECT_EQ(scene->stored_click_position, before) << "the NPC's own press leaves the stored point";
    scene->_on_radial_menu_option("look_npc", RadialMenuTarget::of(smith));
    // An NPC's look line gives only x and y, while the monster's line above also has the floor.
    EXPECT_EQ(last_line(), "You see " + smith->npc_name + " at (" + std::to_string(SPAWN.x + 2) + ", " +
                               std::to_string(SPAWN.y + 2) + ").");
}

}  // namespace

namespace {

TEST_F(GameRootMenus, AGroundItemOnTopShowsItsOwnMenuWhosePicksAreItsOwn) {
    const Vector2i cell = SPAWN + Vector2i{1, 0};
    // One update brings the item and the cell's pile. The pile's only entry, 801, is the item's
    // id, which puts the apple on top of the cell.
    ASSERT_TRUE(send_update({{"items", Value::array({{{"id", 801}, {"item_def_id", "apple"}, {"position", at(cell)}}})},
                             {"tiles", Value::array({{{"x", cell.x}, {"y", cell.y}, {"z", 0},
                                                      {"stack", Value::array({{{"i", 801}}})}}})}}));
    step();
    scene->_handle_right_click(centre(cell));
    ASSERT_EQ(offered(), (std::vector<std::string>{"inspect", "link_item", "pickup"})) << "the item's own choices";
    game::WorldItem* apple = registry()->world_items.at(801).get();
    EXPECT_EQ(menu->target_object().object(), apple);
    // Counted before the picks and compared once both requests have arrived, so a line written by
    // either pick would show.
    const std::size_t lines = hud->game_log.size();
    scene->_on_radial_menu_option("inspect", RadialMenuTarget::of(apple));
    scene->_on_radial_menu_option("pickup", RadialMenuTarget::of(apple));
    ASSERT_TRUE(pump_until([&] { return servers[0]->count("inspect_item") == 1 && servers[0]->count("pickup_item") == 1; }));
    EXPECT_EQ(servers[0]->last("inspect_item"), (Value{{"item_id", 801}, {"purpose", "look"}}));
    EXPECT_EQ(servers[0]->last("pickup_item"), (Value{{"item_id", 801}}));
    EXPECT_EQ(hud->game_log.size(), lines) << "the root writes nothing for the item's own Look";
}

}  // namespace
