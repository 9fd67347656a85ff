// The scripted game scene: the scenario reader's refusals, and the crowd and walk scenarios
// played headless on a manual clock against the in-process local world, through the
// real socket, into the staged entry of the real game scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/net/NetworkLoop.h"
#include "engine/ui/Button.h"
#include "engine/ui/ConfirmationDialog.h"
#include "engine/ui/Label.h"
#include "server/local_world.h"
#include "server/world/world_sim.h"
#include "src/dev/game_test_scene.h"
#include "src/dev/scenario.h"
#include "src/dev/scenario_runner.h"
#include "engine/input/Input.h"
#include "engine/ui/TextureRect.h"
#include "src/ui/drag_manager.h"
#include "src/effects/aoe_indicator_vfx.h"
#include "src/effects/cleric_area_vfx.h"
#include "src/effects/flame_wave_vfx.h"
#include "src/effects/blade_whirl_vfx.h"
#include "src/effects/chain_spark_vfx.h"
#include "src/effects/cooldown_fail_vfx.h"
#include "src/effects/melee_attack_vfx.h"
#include "src/effects/monster_death_vfx.h"
#include "src/effects/healing_field_vfx.h"
#include "src/effects/iced_status_vfx.h"
#include "src/effects/stunned_status_vfx.h"
#include "src/effects/swift_foot_trail_vfx.h"
#include "src/effects/class_skill_vfx.h"
#include "src/systems/world_ui.h"
#include "src/stores/team_pings.h"
#include "src/game/team_ping_controller.h"
#include "src/ui/overlays/team_ping_wheel.h"
#include "src/systems/npc_dialog_manager.h"
#include "src/ui/overlays/npc_dialog.h"
#include "src/entities/entity.h"
#include "src/entities/local_player.h"
#include "src/entities/monster.h"
#include "src/entities/npc_entity.h"
#include "src/entities/remote_player.h"
#include "src/entities/world_item.h"
#include "src/map/game_map.h"
#include "src/map/sprite_object_layer.h"
#include "src/map/tile_light.h"
#include "src/effects/daynight_cycle.h"
#include "src/stores/world_clock.h"
#include "src/stores/items_db.h"
#include "engine/render/ShaderMaterial.h"
#include "src/game/autoloads.h"
#include "src/game/game_root.h"
#include "src/services/game_session_service_new.h"
#include "src/entities/projectile.h"
#include "src/systems/world_ui.h"
#include "src/systems/entity_manager.h"
#include "src/systems/network_router.h"
#include "src/ui/game_interface_scenes.h"
#include "src/ui/handlers/shop_manage_slot.h"
#include "src/ui/overlays/shop_window.h"
#include "src/ui/overlays/trade_invite_dialog.h"
#include "src/ui/overlays/trade_window.h"
#include "src/ui/handlers/trade_offer_slot.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "src/ui/handlers/skill_button.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_hotbar.h"
#include "src/ui/hud/hud_menu_bar.h"
#include "src/ui/overlays/death_screen.h"
#include "src/ui/system_notice.h"
#include "src/ui/overlays/radial_menu.h"
#include "tests/src/dev/game_test_scene_run.h"
#include "tests/src/dev/scenario_run_kit.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

using engine::Value;
namespace val = engine::val;

// Needs no scene tree and starts no world: literal texts go through parse(), one script goes on to
// ScenarioRunner::check(), and two names go to load(). A script can pass the first and still be
// refused by the second, because parse() judges the shape of a step and check() judges whether the
// game knows the message or call it names.
TEST(ScenarioReader, RefusesWhatItCannotPlayAndNamesTheStep) {
    struct Case {
        const char* text;
        const char* error;  // empty: accepted
    };
    // The first row is the one accepted text, and its steps stand out of order, 5 ms before 0 ms,
    // to show the sorting. Step numbers in the messages count from 1, so the broken second step of
    // the "pong" row is "step 2". The rows with 120001 and -1 lie one outside each end of the
    // allowed range, and the "hp" row with 0 lies just below its minimum.
    const Case cases[] = {
        {R"({"steps": [{"at_ms": 5, "do": "call", "name": "zoom_in"}, {"at_ms": 0, "do": "press", "action": "ui_up"}]})", ""},
        {R"({"steps": [{"at_ms": 0, "do": "teleport", "name": "x"}]})", "step 1: unknown step \"teleport\""},
        {R"({"steps": [{"at_ms": 0, "do": "call", "name": "zoom_in"}, {"do": "send", "message": "pong", "body": {}}]})",
         "step 2 (\"send\"): \"at_ms\""},
        {R"({"steps": [{"at_ms": 120001, "do": "call", "name": "zoom_in"}]})", "from 0 to 120000"},
        {R"({"steps": [{"at_ms": -1, "do": "call", "name": "zoom_in"}]})", "from 0 to 120000"},
        {R"({"steps": [{"at_ms": 0, "do": "send", "message": "aoi_update"}]})", "\"body\" must be an object"},
        {R"({"steps": [{"at_ms": 0, "do": "press", "action": "../x"}]})", "\"action\" must be a plain name"},
        {R"({"spawn": [1, 2]})", "\"spawn\" must be three whole numbers"},
        {R"({"map": "../../etc"})", "\"map\" must be a plain name"},
        {R"({"spwan": [1, 2, 3]})", "unknown field \"spwan\""},
        {R"({"hp": 0})", "\"hp\" must be a whole number from 1 to 100000"},
        {R"({"hp": "low"})", "\"hp\" must be a whole number"},
        {R"({"sure_conditions": 1})", "\"sure_conditions\" must be true or false"},
        {R"([1, 2])", "not a JSON object"},
    };
    // The error string is made anew for each row, so a message left by one text cannot satisfy the
    // check of the next.
    for (const Case& c : cases) {
        std::string error;
        const auto scenario = game::Scenario::parse(c.text, &error);
        // An empty expectation marks an accepted text. The ASSERT must come before the steps are
        // read, since a refused text gives an empty result that may not be dereferenced.
        if (*c.error == '\0') {
            ASSERT_TRUE(scenario) << c.text << ": " << error;
            // The script gives "ui_up" under "action", yet it is read back from the step's name:
            // the parsed step keeps the action of a press and the name of a call in the same
            // field.
            EXPECT_EQ(scenario->steps.front().name, "ui_up");  // time order
        } else {
            EXPECT_FALSE(scenario) << c.text;
            // The expectation is looked up as a fragment, so text may stand before and after it. A
            // refusal for some other reason still fails here, and both strings are printed to show
            // the difference.
            EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
        }
    }
    // Builds a script one step too long: the loop runs up to and including MAX_STEPS, which makes
    // 257 steps where 256 are allowed. The steps are valid in themselves, so the count is the one
    // thing left to refuse. The message below spells out 256 and has to change along with the
    // constant.
    std::string many = R"({"steps": [)";
    for (std::size_t i = 0; i <= game::Scenario::MAX_STEPS; ++i)
        many += std::string(i ? "," : "") + R"({"at_ms": 0, "do": "call", "name": "zoom_in"})";
    std::string error;
    // The closing brackets are added here. Without them the text would be broken JSON and would be
    // refused for that, not for its length.
    EXPECT_FALSE(game::Scenario::parse(many + "]}", &error));
    EXPECT_NE(error.find("more than 256 steps"), std::string::npos) << error;

    // A step the reader takes but nothing can play is refused before the world starts.
    const auto unplayable = game::Scenario::parse(
        R"({"steps": [{"at_ms": 7, "do": "send", "message": "no_such_push", "body": {}}, {"at_ms": 9, "do": "call", "name": "fly"}]})",
        &error);
    // The script has to parse, or the next line would dereference an empty result and the check of
    // playability would not be reached.
    ASSERT_TRUE(unplayable);
    // The whole message is compared, so check() has to report the step at 7 ms and add nothing
    // about the one at 9 ms. It names the step by its time, where parse() uses the step's number.
    EXPECT_EQ(game::ScenarioRunner::check(*unplayable), "step at 7 ms: the game server sends no message \"no_such_push\"");
    // A scenario called "crowd" does exist and is loaded by a later test, so what is refused here
    // is the path in the name. The message is not looked at, because the next call writes to the
    // same string.
    EXPECT_FALSE(game::Scenario::load(SOURCE_ROOT, "../crowd", &error));
    EXPECT_FALSE(game::Scenario::load(SOURCE_ROOT, "no_such_scenario", &error));
    EXPECT_NE(error.find("no scenario \"no_such_scenario\""), std::string::npos) << error;
}

// Runs its frames by hand because it must reach the game scene while the entry is still going on,
// to count the entry's signals. Afterwards it compares the characters in the entity registry with
// the entries of the scenario file.
TEST_F(GameTestSceneRun, CrowdEntersStagedAndShowsEveryoneOnTheirCellsButOtherFloors) {
    game::GameTestScene::register_scene(*tree, {"crowd"});
    ASSERT_TRUE(tree->change_scene_to_file(game::GameTestScene::PATH));
    // The signal handlers below hold these counters by reference and stay connected while the
    // scene lives, so the counters have to stand outside the loop.
    int entry_progress = 0, map_built = 0;
    bool hooked = false;
    // The timeline done, then a second of frames for the crowd's message to be handled.
    int after = 0;
    // The loop goes on after the tree has begun to quit, since the script's last step asks for
    // that and the 60 extra frames come after it. If the timeline does not finish, the loop stops
    // at 3000 frames and the checks behind it fail.
    for (int i = 0; i < 3000 && after < 60; ++i) {
        frame();
        ASSERT_NE(runner(), nullptr);
        // Looked at on each frame so that a failing script ends the test at once with its own
        // message. Comparing with an empty string makes the test print that message.
        ASSERT_EQ(runner()->failure(), "");
        auto* root = dynamic_cast<game::GameRoot*>(tree->get_current_scene());
        // The current scene is not a GameRoot from the first frame, so the cast gives null for a
        // while. The handlers are connected on the first frame it succeeds, and once: a second
        // connection would count each signal twice, and map_built would end at 2.
        if (root && !hooked) {
            hooked = true;
            EXPECT_TRUE(root->staged_entry);
            root->entry_progressed.connect([&](float) { ++entry_progress; });
            root->entry_map_built.connect([&] { ++map_built; });
        }
        if (runner()->timeline_done()) ++after;
    }
    ASSERT_TRUE(runner()->entry_finished());
    ASSERT_TRUE(runner()->timeline_done());
    EXPECT_TRUE(tree->is_quitting());  // the timeline's last step ends the run
    EXPECT_EQ(tree->exit_code(), 0);
    EXPECT_GT(entry_progress, 0);
    // Exactly one: 0 would mean that the map was built before the handler was connected or not at
    // all, and 2 that the entry built it again.
    EXPECT_EQ(map_built, 1);
    auto* root = dynamic_cast<game::GameRoot*>(tree->get_current_scene());
    ASSERT_NE(root, nullptr);
    game::EntityManager* registry = root->entity_manager();
    ASSERT_NE(registry, nullptr);
    // The spawn cell is asked from the running world, so the test holds no coordinates of its own.
    // Its floor also decides further down who should be visible.
    const lw::Cell spawn = runner()->world()->spawn_cell();
    ASSERT_NE(registry->local_player(), nullptr);
    EXPECT_EQ(registry->local_player()->position_cell(), (engine::Vector2i{spawn.x, spawn.y}));

    // Every character of the scenario's message, against the file itself.
    std::string error;
    const auto crowd = game::Scenario::load(SOURCE_ROOT, "crowd", &error);
    ASSERT_TRUE(crowd) << error;
    // Steps are sorted by time, so front() is the earliest one. The message that brings the crowd
    // has to stay the first step of the scenario, or the lists read below would come from some
    // other step.
    const Value& body = crowd->steps.front().body;
    int hidden = 0, shown = 0;
    // An ASSERT inside a lambda leaves the lambda and not the test. A missing character is
    // therefore reported by name and the remaining entries are still checked, while the missing
    // one joins neither count and so also upsets the totals at the end.
    auto expect_on_cell = [&](game::Entity* entity, const Value& entry) {
        const Value& at = val::get(entry, "position");
        const std::string who = val::get_string(entry, "name");
        ASSERT_NE(entity, nullptr) << who;
        EXPECT_EQ(entity->position_cell(), (engine::Vector2i{static_cast<int>(val::get_int(at, "x")), static_cast<int>(val::get_int(at, "y"))})) << who;
        EXPECT_EQ(entity->current_z, val::get_int(at, "z")) << who;
        // Characters on other floors must be registered with the right cell and floor like the
        // rest, but stay hidden. For a spawn on floor 0, an entry with z 1 counts as hidden and
        // one with z 0 as shown.
        const bool same_floor = val::get_int(at, "z") == spawn.z;
        EXPECT_EQ(entity->is_visible(), same_floor) << who;
        (same_floor ? shown : hidden) += 1;
    };
    for (const Value& e : val::get_array(body, "players")) expect_on_cell(registry->find_player_by_id(val::get_int(e, "id")), e);
    for (const Value& e : val::get_array(body, "monsters")) {
        // An id that did not arrive becomes a null pointer, which the lambda reports together with
        // the name from the file.
        const auto it = registry->monsters.find(val::get_int(e, "id"));
        expect_on_cell(it == registry->monsters.end() ? nullptr : static_cast<game::Entity*>(it->second.get()), e);
    }
    for (const Value& e : val::get_array(body, "npcs")) {
        const auto it = registry->npcs.find(val::get_int(e, "id"));
        expect_on_cell(it == registry->npcs.end() ? nullptr : static_cast<game::Entity*>(it->second.get()), e);
    }
    // The fixed totals keep the loops above from passing on empty lists, and they prove that both
    // cases occur. They add up to the ten characters of the message, so a character added to the
    // scenario changes one of them.
    EXPECT_EQ(shown, 7);
    EXPECT_EQ(hidden, 3);
}

// Follows the character's predicted movement through a push by the world. Steps and corrections
// are counted by signals while the script runs, and the end state is checked once the run has
// stopped.
TEST_F(GameTestSceneRun, WalkStepsWithTheKeysIsPushedAndCorrectedByTheWorldWithTheGridOn) {
    game::GameTestScene::register_scene(*tree, {"walk"});
    ASSERT_TRUE(tree->change_scene_to_file(game::GameTestScene::PATH));
    int corrections = 0, steps = 0;
    bool hooked = false;
    for (int i = 0; i < 4000 && !tree->is_quitting(); ++i) {
        frame();
        ASSERT_NE(runner(), nullptr);
        ASSERT_EQ(runner()->failure(), "");
        auto* root = dynamic_cast<game::GameRoot*>(tree->get_current_scene());
        game::LocalPlayer* me = root ? root->local_player() : nullptr;
        // Both signals are connected on the first frame that has a local player, and later frames
        // skip this part. Connecting again would multiply the counts, and one correction would no
        // longer read as 1.
        if (!me || hooked) continue;
        hooked = true;
        me->move_started.connect([&](engine::Vector2i, int) { ++steps; });
        // A correcting glide says where it goes as it starts.
        me->position_changed.connect([&, me](engine::Vector2i, int) {
            // The flag is read at the moment the signal arrives, so position changes outside a
            // correction leave the count alone.
            if (me->is_reconciling) ++corrections;
        });
    }
    ASSERT_TRUE(tree->is_quitting()) << "the timeline ends the run";
    auto* root = dynamic_cast<game::GameRoot*>(tree->get_current_scene());
    ASSERT_NE(root, nullptr);
    game::LocalPlayer* me = root->local_player();
    ASSERT_NE(me, nullptr);
    // A lower bound, because a held key goes on stepping for as long as it is down: two steps
    // east, one down and one left make the four that must be there. The corrections have an exact
    // number, since the script pushes the character once.
    EXPECT_GE(steps, 4) << "at least two steps east held, one down, one left";
    EXPECT_EQ(corrections, 1) << "the step after the push is corrected by a glide";
    // After the run the three views of the position must agree: no move waits for an answer, the
    // predicted cell equals the one the world confirmed, and the picture rests on that cell's
    // centre. A correction that stopped halfway would fail one of these.
    EXPECT_TRUE(me->pending_moves.empty());
    EXPECT_EQ(me->predicted_grid, me->authoritative_grid);
    EXPECT_EQ(me->get_position(), game::Entity::cell_centre(me->authoritative_grid));
    ASSERT_NE(root->debug_grid(), nullptr);
    EXPECT_TRUE(dynamic_cast<engine::CanvasItem*>(root->debug_grid())->is_visible());
}

// The run stops with several states held at once: two slots swapped, cooldowns running and one
// slot waiting for a new key. The checks read that final state, so they depend on the script
// ending before the cooldowns do.
TEST_F(GameTestSceneRun, HotbarShowsTheStarterBarWithCooldownsACaptureAndAMovedSlot) {
    game::GameTestScene::register_scene(*tree, {"hotbar"});
    ASSERT_TRUE(tree->change_scene_to_file(game::GameTestScene::PATH));
    for (int i = 0; i < 4000 && !tree->is_quitting(); ++i) {
        frame();
        ASSERT_NE(runner(), nullptr);
        ASSERT_EQ(runner()->failure(), "");
    }
    ASSERT_TRUE(tree->is_quitting()) << "the timeline ends the run";
    auto* hud = dynamic_cast<game::HUD*>(tree->get_first_node_in_group("hud"));
    ASSERT_NE(hud, nullptr);
    const game::HudHotbar& bar = hud->hotbar();
    // Slots are indexed from 0, so index 0 and index 7 are the first and the eighth. Both ends of
    // the swap are checked, since a copy would leave the same skill in two places.
    EXPECT_EQ(bar.skill_slots[0], "job_transmutation_combine") << "swapped with the eighth slot";
    EXPECT_EQ(bar.skill_slots[7], "slash");
    EXPECT_EQ(bar.skill_slots[2], "fireball");
    EXPECT_EQ(bar.skill_slots[4], "item_health_potion");
    EXPECT_EQ(bar.profession_skill_id, "charge") << "a knight's look finds its main skill in the slot";
    EXPECT_DOUBLE_EQ(bar.skill_cooldown_durations.at("heal"), 60.0) << "the own skill event through the world";
    EXPECT_TRUE(bar.slot_button(1)->cooldown_shown());
    EXPECT_TRUE(bar.slot_button(4)->cooldown_shown()) << "the item's second";
    EXPECT_EQ(bar.slot_button(2)->get_tooltip_text(), "Kula ognia (3)\nKliknij aby użyć") << "in the default language";
    // Action names count from 1 while the buttons count from 0, so "action_slot_7" belongs to
    // slot_button(6). The three dots stand on that button in place of its key while the capture
    // waits.
    EXPECT_EQ(bar._hotkey_listening_action, "action_slot_7");
    EXPECT_EQ(bar.slot_button(6)->hotkey_label()->get_text(), "...");
}

TEST_F(GameTestSceneRun, MenuBarOpensTheMenuWithThePartyButtonLitAndTheBookHovered) {
    game::HUD* hud = play("menu_bar");
    ASSERT_NE(hud, nullptr);
    game::HudMenuBar& menu = hud->menu_bar();
    EXPECT_TRUE(menu.menu_open());
    EXPECT_TRUE(hud->get_node_as<engine::Control>("Control/PartyPanel")->is_visible());
    // The lit state is read from the button's metadata. The expected side is wrapped in a Value so
    // that both sides compare as the same type.
    EXPECT_EQ(menu.button("PartyButton")->get_meta(game::HudMenuBar::MENU_ACTIVE_META), engine::Value(true));
    EXPECT_TRUE(menu.button("LibraryButton")->is_hovered());
}

// The script stops with the question still open and unanswered. The text is compared in full, so a
// change of the default language or of this translation has to be made here too.
TEST_F(GameTestSceneRun, LogoutShowsTheConfirmationOverTheGame) {
    game::HUD* hud = play("logout");
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->menu_bar().logout_confirm()->is_open());
    EXPECT_EQ(hud->menu_bar().logout_confirm()->get_text(), "Czy na pewno chcesz się wylogować?") << "the default language";
}

TEST_F(GameTestSceneRun, AnUnknownScenarioEndsTheRunWithItsName) {
    game::GameTestScene::register_scene(*tree, {"no_such_scenario"});
    ASSERT_TRUE(tree->change_scene_to_file(game::GameTestScene::PATH));
    // Three frames are the most an unknown name may take to end the run. No scenario is played, so
    // the loop must not ask the runner for anything, unlike the loops of the other tests.
    for (int i = 0; i < 3 && !tree->is_quitting(); ++i) frame();
    EXPECT_TRUE(tree->is_quitting());
    // The exit code sets a scenario that could not be found apart from a finished one, which ends
    // with 0.
    EXPECT_EQ(tree->exit_code(), 2);
    EXPECT_EQ(runner(), nullptr);
}

TEST_F(GameTestSceneRun, LineupShowsTintedOutfitsRingsAFallenPlayerALiftAndADashInFlight) {
    game::GameRoot* root = play_timeline("lineup");
    ASSERT_NE(root, nullptr);
    game::EntityManager* registry = root->entity_manager();
    // The ids run from 201 to 211: eight tinted players with rings, then one lifted (209), one
    // dashing (210) and one fallen (211). The size is asserted first because the lookups below
    // expect each of these ids to be present.
    ASSERT_EQ(registry->other_players.size(), 11u);
    auto player = [&](std::int64_t id) { return registry->other_players.at(id).get(); };
    for (std::int64_t id = 201; id <= 208; ++id) {
        game::RemotePlayer* p = player(id);
        EXPECT_FALSE(p->outfit_id.empty()) << id;
        // The tint is a flag on the material of the player's sprite, so a plain material gives
        // null here. That has to stop the test before the parameter is read.
        auto* material = dynamic_cast<engine::ShaderMaterial*>(p->anim()->get_material().get());
        ASSERT_NE(material, nullptr) << id;
        EXPECT_TRUE(std::get<bool>(material->get_shader_parameter("outfit_tinted"))) << id;
        for (auto* ring : {p->selection_ring(), p->support_selection_ring(), p->follow_selection_ring()})
            EXPECT_TRUE(ring && ring->is_visible()) << id;
    }
    // The y axis points down the screen, so a negative value lifts the character, here by 12
    // pixels.
    EXPECT_EQ(player(209)->elevation(), (engine::Vector2{0.0f, -12.0f}));  // on the pallet
    EXPECT_TRUE(player(210)->is_mobility_presentation_active());       // the dash is under way
    EXPECT_TRUE(player(211)->is_dead());
    ASSERT_TRUE(registry->monsters.contains(301));
}

TEST_F(GameTestSceneRun, ItemsShowsTheSevenBubblesTheTorchesAnAmuletOnTheTableAndAReservedSword) {
    game::GameRoot* root = play_timeline("items");
    ASSERT_NE(root, nullptr);
    game::EntityManager* registry = root->entity_manager();
    const auto item = [&](std::int64_t id) -> game::WorldItem* {
        const auto it = registry->world_items.find(id);
        return it == registry->world_items.end() ? nullptr : it->second.get();
    };
    ASSERT_EQ(registry->world_items.size(), 12u);
    // Textures are told apart by their address. If two rarities shared one, the set would hold six
    // entries instead of seven, even though each bubble had a picture.
    std::set<const engine::Texture2D*> bubbles;
    for (std::int64_t id = 9101; id <= 9107; ++id) {
        ASSERT_NE(item(id), nullptr) << id;
        EXPECT_TRUE(item(id)->is_floating);
        // Checked before the insert, because a missing texture would go into the set as a null
        // address and could pass for a bubble of its own.
        ASSERT_TRUE(item(id)->bubble_back()->get_texture()) << id;
        bubbles.insert(item(id)->bubble_back()->get_texture().get());
    }
    EXPECT_EQ(bubbles.size(), 7u) << "a bubble of its own for each rarity";
    // The two torches differ by state: the burning one has a light, and the one that is out has
    // none at all, not merely a light switched off.
    EXPECT_NE(item(9110)->light(), nullptr);
    EXPECT_EQ(item(9111)->light(), nullptr);
    EXPECT_EQ(item(9111)->light_state(), "out");
    // The amulet lies on the table: lifted by its 14 px (less its icon's empty bottom rows,
    // so what shows of it rests on the top) and ordered among the map objects.
    const int pad = game::ItemsDB::get()->ground_bottom_padding("amber_amulet");
    // A padding of 0 would make the next check pass without proving that the empty rows are taken
    // into account. With a padding of 3, for example, the sprite would sit at 3 - 14 = -11, eleven
    // pixels up instead of fourteen.
    EXPECT_GT(pad, 0);
    EXPECT_EQ(item(9113)->sprite()->get_position().y, static_cast<float>(pad - 14));
    EXPECT_TRUE(root->sprite_objects()->is_ancestor_of(item(9113)));
    EXPECT_EQ(item(9114)->get_modulate(), game::WorldItem::RESERVED_TINT);
}

TEST_F(GameTestSceneRun, NightMarketTurnsTheClockToTheCopperNightAndLightsTheLamps) {
    ASSERT_NE(play("night_market"), nullptr);
    auto* root = dynamic_cast<game::GameRoot*>(tree->get_current_scene());
    ASSERT_NE(root, nullptr);
    const game::WorldClock* clock = game::WorldClock::get();
    ASSERT_NE(clock, nullptr);
    // The tolerance of 0.05 hours is three game minutes, which leaves room for the clock to move
    // on while frames run. The light colour below is sampled at this hour, so a wrong hour shows
    // here first.
    EXPECT_NEAR(clock->get_game_hour(), 23.0, 0.05);
    auto* cycle = dynamic_cast<game::DayNightCycle*>(root->get_node("DayNightCycle"));
    ASSERT_NE(cycle, nullptr);
    const engine::Color ambient = cycle->sample_current().ambient;
    EXPECT_NEAR(ambient.r, 0.15825, 0.002);
    EXPECT_NEAR(ambient.g, 0.109, 0.002);
    EXPECT_NEAR(ambient.b, 0.13525, 0.002);
    // Membership of the group says that a lamp exists, not that it burns, so only the enabled ones
    // are counted.
    int lit = 0;
    for (engine::Node* node : tree->get_nodes_in_group(game::TileLight::GROUP))
        if (auto* light = dynamic_cast<game::TileLight*>(node); light && light->is_enabled()) ++lit;
    EXPECT_GT(lit, 0) << "the market's lanterns and the wayside fires";
}

TEST_F(ShowcaseRun, StallSignShowsTheKeepersSignAndLabelsTheFloatingItemUnderThePointer) {
    game::GameRoot* stall = play_timeline("stall_sign");
    ASSERT_NE(stall, nullptr);
    auto* overlay = dynamic_cast<game::WorldUI*>(stall->get_node("WorldUI"));
    // The loop goes over all other players, so the count proves two things: the keeper has a sign
    // and nobody else does. A player without an overlay record, or with an empty sign reference,
    // is passed over.
    int signs = 0;
    for (auto& [id, ref] : stall->entity_manager()->other_players)
        if (const game::EntityUIRecord* ui = overlay->record_of(ref.get()); ui && ui->shop_sign.get()) ++signs;
    EXPECT_EQ(signs, 1);
    ASSERT_NE(overlay->hovered_floating_item(), nullptr);
    EXPECT_TRUE(overlay->floating_item_label()->is_visible());
}

// The own stall through the whole road: the job's name dialog, the world opening the stall
// (a sign above the character), the backpack listed at typed prices, and a listing's prompt.
TEST_F(ShowcaseRun, StallOpensTheOwnStallThroughTheJobAndListsTheBackpack) {
    game::GameRoot* root = play_timeline("stall");
    ASSERT_NE(root, nullptr);
    auto* window = dynamic_cast<game::ShopWindow*>(root->get_node("UI/HUD/ShopWindow"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->own_shop_open);
    EXPECT_TRUE(window->is_visible());
    EXPECT_EQ(window->title_bar()->get_title_text(), "Scout's Wares");
    const auto grid = window->grid_slots();
    // Asserted before the slots are indexed. The eight include empty places, so this is the size
    // of the stall and not the number of wares listed.
    ASSERT_EQ(grid.size(), 8u) << "one slot per slot of the world's stall";
    EXPECT_EQ(grid[0]->get_meta("item_def"), "health_potion");
    EXPECT_EQ(grid[0]->price_label()->get_text(), "25");
    EXPECT_EQ(grid[1]->get_meta("item_def"), "torch");
    EXPECT_EQ(grid[1]->price_label()->get_text(), "1250");
    EXPECT_TRUE(window->is_price_prompt_shown());
    // The prompt opens with the price the listing already has, the same 25 that stands on the
    // first slot.
    EXPECT_EQ(window->price_field()->get_text(), "25");
    auto* overlay = dynamic_cast<game::WorldUI*>(root->get_node("WorldUI"));
    // The name typed in the dialog has to arrive in two places, the window's title and the sign
    // over the character. The record is looked up by the local player, so another player's sign
    // cannot satisfy this check.
    const game::EntityUIRecord* own = overlay->record_of(root->local_player());
    ASSERT_TRUE(own && own->shop_sign.get());
    EXPECT_EQ(own->shop_sign->get_text(), "Scout's Wares");
}

TEST_F(ShowcaseRun, StallBrowseShowsTheKeepersWaresAfterASignClick) {
    game::GameRoot* root = play_timeline("stall_browse");
    ASSERT_NE(root, nullptr);
    auto* window = dynamic_cast<game::ShopWindow*>(root->get_node("UI/HUD/ShopWindow"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->is_visible());
    EXPECT_EQ(window->current_tab(), "shop");
    EXPECT_EQ(window->title_bar()->get_title_text(), "Hilda's Herbs");
    const auto buys = window->buy_buttons();
    // The size is asserted because the loop after it would pass without checking anything if the
    // stall had come empty.
    ASSERT_EQ(buys.size(), 2u);
    for (engine::Button* buy : buys) EXPECT_FALSE(buy->is_disabled());
}

// The merchant of the local world: greeted, its trade page chosen, the carried potions sold
// by a double click and the torch offer clicked; accepting its quantity dialog buys one.
TEST_F(ShowcaseRun, NpcShopSellsThePotionsAndBuysATorchFromTheLocalWorldsMerchant) {
    game::GameRoot* root = play_timeline("npc_shop");
    ASSERT_NE(root, nullptr);
    auto* dialog = dynamic_cast<game::NPCDialog*>(root->npc_dialog_manager()->npc_dialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->is_dialog_shown());
    EXPECT_EQ(dialog->shown_page(), game::NPCDialog::TRADE);
    EXPECT_EQ(dialog->sells.size(), 5u);
    // Adds up the sizes of the stacks, not their number: stacks of 2 and 1 give 3. An item without
    // a "count" field counts as one.
    const auto count_of = [](const std::string& def) {
        std::int64_t n = 0;
        for (const engine::Value& item : game::NPCDialog::carried_items())
            if (engine::val::get_string(item, "def") == def) n += engine::val::get_int(item, "count", 1);
        return n;
    };
    EXPECT_EQ(count_of("health_potion"), 0) << "the three potions went for 12 each";
    // Three potions at 12 bring 36, so 536 means that the character began with 500. The torch
    // bought below costs 10, which leaves the 526 checked at the end.
    EXPECT_EQ(dialog->trade_available_gold, 536);
    ASSERT_TRUE(dialog->buy_dialog()->is_visible());
    EXPECT_EQ(dialog->pending_buy_item(), "torch");
    // Taken before the purchase, because the character may already carry torches. The test looks
    // for one more than this and not for a fixed number.
    const std::int64_t torches = count_of("torch");
    // Accepting sends a request to the world, and the torch arrives with its answer some frames
    // later. The loop waits for the count to change and gives up after 600 frames, and then the
    // check after it fails.
    dialog->buy_accept()->pressed.emit();
    for (int i = 0; i < 600 && count_of("torch") == torches; ++i) frame();
    EXPECT_EQ(count_of("torch"), torches + 1);
    EXPECT_EQ(dialog->trade_available_gold, 526);
}

// A trade with a scripted partner through the local world's own messages: both offers,
// the partner's confirmation waiting for the own one, and its latest change lit up.
TEST_F(ShowcaseRun, TradeWaitingShowsBothOffersWaitingForTheOwnAcceptWithTheChangeLitUp) {
    game::GameRoot* root = play_timeline("trade_waiting");
    ASSERT_NE(root, nullptr);
    auto* window = dynamic_cast<game::TradeWindow*>(root->get_node("UI/HUD/TradeWindow"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->is_visible());
    EXPECT_EQ(window->partner_id, 501);
    EXPECT_EQ(window->own_slot(0)->get_meta("item_def"), "health_potion");
    EXPECT_EQ(window->their_slot(5)->get_meta("item_def"), "health_potion");
    // The highlight belongs to the partner's latest change, so slot 5 has it and slot 0 does not.
    // Checking both rules out a highlight laid over the whole offer.
    EXPECT_TRUE(window->their_slot(5)->is_highlighted());
    EXPECT_FALSE(window->their_slot(0)->is_highlighted());
    // The expected text is built from the same translation key and the partner's name, so this
    // check holds in whichever language the run uses.
    EXPECT_EQ(window->status()->get_text(),
              engine::TextFormat::format(engine::tr("TRADE_STATUS_WAITING_YOU"), Value::array({"Rowan"})));
    EXPECT_TRUE(window->accept_button()->is_disabled()) << "locked right after the change";
    EXPECT_TRUE(root->local_player()->has_input_block("busy")) << "held while trading";
}

// A trade with the world's companion, chosen from her menu: she answers on the world's own
// clock, so the frames go on until her stock shows (or a generous real-time bound passes).
TEST_F(ShowcaseRun, TradeOpensWithLyraThroughHerMenuAndShowsHerStock) {
    game::GameRoot* root = play_timeline("trade");
    ASSERT_NE(root, nullptr);
    auto* window = dynamic_cast<game::TradeWindow*>(root->get_node("UI/HUD/TradeWindow"));
    ASSERT_NE(window, nullptr);
    // The order of the conditions matters: an empty slot has no "item_def", so its presence is
    // tested before its value is read.
    const auto offered = [&] {
        return window->is_visible() && window->their_slot(0)->has_meta("item_def") &&
               window->their_slot(0)->get_meta("item_def") == "mana_potion";
    };
    // The frames run on a manual clock that does not move the companion, so the limit is set in
    // real time. The steady clock is used because a change of the system's time cannot shorten or
    // stretch the 20 seconds. The short sleep gives her time to answer and keeps the loop from
    // spinning.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!offered() && std::chrono::steady_clock::now() < deadline) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The loop also ends when the time is up, so the condition is asked once more before the rest
    // of her offer is read.
    ASSERT_TRUE(offered());
    EXPECT_NE(window->their_header()->get_text().find("Lyra"), std::string::npos);
    EXPECT_EQ(window->their_slot(1)->get_meta("item_def"), "silver_ring");
    EXPECT_EQ(window->their_gold()->get_text(), "40");
    EXPECT_TRUE(root->local_player()->has_input_block("busy")) << "held while trading";
}

TEST_F(ShowcaseRun, TradeInviteShowsTheScriptedPlayersInvitationOverADimmedScreen) {
    game::GameRoot* root = play_timeline("trade_invite");
    ASSERT_NE(root, nullptr);
    auto* dialog = dynamic_cast<game::TradeInviteDialog*>(root->get_node("UI/HUD/TradeInviteDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->is_visible());
    EXPECT_EQ(dialog->sender(), 501);
    EXPECT_NE(dialog->prompt()->get_text().find("Rowan"), std::string::npos);
    // Full opacity shows that the dialog is completely faded in at the end of the run.
    EXPECT_EQ(dialog->get_modulate().a, 1.0f);
}

TEST_F(ShowcaseRun, InventoryMenuOpensTheFirstItemsActionsOverTheWindow) {
    game::GameRoot* root = play_timeline("inventory_menu");
    ASSERT_NE(root, nullptr);
    auto* menu = dynamic_cast<game::RadialMenu*>(root->get_node("UI/RadialMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->is_visible());
    // Compares the object itself, so the menu has to belong to this very panel and not just to one
    // of the same type.
    EXPECT_EQ(menu->target_object().object(), root->get_node("UI/HUD/Control/EquipmentPanel"));
    std::vector<std::string> actions;
    // Collected into a list so that the order round the wheel is checked along with the entries.
    for (const auto& option : menu->options()) actions.push_back(option.action);
    EXPECT_EQ(actions, (std::vector<std::string>{"use", "inspect", "link_item", "drop"})) << "the starter potions";
}

TEST_F(ShowcaseRun, PingsShowsFourMarkersAndTheWheelOpenOnAssist) {
    game::GameRoot* pings = play_timeline("pings");
    ASSERT_NE(pings, nullptr);
    EXPECT_EQ(game::TeamPings::get()->get_active_markers().size(), 4u);
    game::TeamPingController* controller = pings->team_ping_controller();
    ASSERT_TRUE(controller->wheel()->is_visible());
    // The wheel is still open, so this is the choice under the pointer and not yet a ping that was
    // sent.
    EXPECT_EQ(controller->wheel()->selected, "assist");
}

TEST_F(GameTestSceneRun, DragEndsHoldingTheNearestItemUnderThePointer) {
    // The input state is one object shared by the whole process. It is tied to this test's tree
    // before the script moves the pointer, and reset at the end so that the next test does not
    // start with this one's pointer and tree.
    engine::Input::get().attach(*tree);
    ASSERT_NE(play("drag"), nullptr);
    const game::DragManager* drags = game::DragManager::get();
    ASSERT_NE(drags, nullptr);
    EXPECT_TRUE(drags->is_dragging());
    EXPECT_EQ(drags->drag_data().id, 9101) << "the nearer of the two items";
    ASSERT_NE(drags->drag_preview(), nullptr);
    EXPECT_NE(drags->drag_preview()->get_texture(), nullptr) << "the kind's icon";
    engine::Input::get().reset();
}

// The crate beside the character is shoved a cell away through the world: the map shows it
// on its new cell and nothing on the old one.
TEST_F(GameTestSceneRun, ShoveMovesTheCrateBesideTheCharacterACellAway) {
    game::GameRoot* root = play_timeline("shove");
    ASSERT_NE(root, nullptr);
    const game::GameMap* map = root->game_map();
    ASSERT_NE(map, nullptr);
    // Asks the map as a click would, by a point in the world: the centre of the cell on floor 0.
    // An id of 0 means that nothing was found there.
    const auto object_at = [&](engine::Vector2i cell) { return map->find_sprite_object_at(game::Entity::cell_centre(cell), 0).id; };
    EXPECT_EQ(object_at({44, 10}), 0) << "the cell it left";
    EXPECT_EQ(object_at({45, 10}), 23) << "the cell it was shoved onto";
}

TEST_F(GameTestSceneRun, TargetingEndsWithTheAreaOnTheCellUnderThePointer) {
    engine::Input::get().attach(*tree);
    ASSERT_NE(play("targeting"), nullptr);
    auto* root = dynamic_cast<game::GameRoot*>(tree->get_current_scene());
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->is_skill_tile_targeting("meteor"));
    const auto* area = dynamic_cast<game::AoEIndicatorVFX*>(root->skill_target_marker());
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->aim_valid());
    // The aimed cell is worked out from where the character stands, two cells east and one south.
    // The marker must lie exactly on that cell's centre, so a marker that merely followed the
    // pointer's pixel would fail.
    const engine::Vector2i aimed = root->local_player()->get_current_grid() + engine::Vector2i{2, 1};
    EXPECT_EQ(area->get_position(), game::Entity::cell_centre(aimed));
    engine::Input::get().reset();
}

}  // namespace

namespace {

TEST_F(GameTestSceneRun, VolleyFliesEightWaysOverACastAndAChannelledActionAndTheOwnCharacterDashes) {
    game::GameTestScene::register_scene(*tree, {"volley"});
    ASSERT_TRUE(tree->change_scene_to_file(game::GameTestScene::PATH));
    // The runner does not exist before the first frame, so the condition tests for it before
    // asking about the timeline. Once a frame has run, its absence is a failure.
    for (int i = 0; i < 3000 && !(runner() && runner()->timeline_done()); ++i) {
        frame();
        ASSERT_NE(runner(), nullptr);
        ASSERT_EQ(runner()->failure(), "");
    }
    ASSERT_TRUE(runner()->timeline_done());
    auto* root = dynamic_cast<game::GameRoot*>(tree->get_current_scene());
    ASSERT_NE(root, nullptr);
    const game::NetworkRouter* router = root->network_router();
    ASSERT_NE(router, nullptr);
    // Two volleys of eight would need 16 nodes if each projectile were made anew. At most 8 made
    // with 8 in flight shows that the nodes of the first volley were used again.
    EXPECT_EQ(router->projectiles_in_flight(), 8u);
    EXPECT_LE(router->projectiles_made(), 8u) << "the second volley flew the first one's nodes";
    std::set<int> frames_shown;
    for (const auto& ref : router->active_projectiles()) frames_shown.insert(ref.get()->get_frame());
    // Eight projectiles and eight different frames: as a set drops repeats, no two of them show
    // the same picture. Frame 4 belongs to no direction and must not appear.
    EXPECT_EQ(frames_shown, (std::set<int>{0, 1, 2, 3, 5, 6, 7, 8}));
    EXPECT_EQ(router->active_skill_cast_id(402), 1);
    auto* overlay = dynamic_cast<game::WorldUI*>(root->get_node("WorldUI"));
    ASSERT_NE(overlay, nullptr);
    game::EntityManager* registry = root->entity_manager();
    // The owner string names what holds the bar. For a cast it is the player and the cast id, so
    // the final 1 is the id checked above; for an action it is the player alone.
    EXPECT_EQ(overlay->active_progress_bar_owner(registry->other_players.at(402).get()), "skill:402:1");
    EXPECT_EQ(overlay->active_progress_bar_owner(registry->other_players.at(403).get()), "action:403");
    // The own dash went to the world and came back as a relocation two cells south.
    EXPECT_EQ(registry->local_player()->authoritative_grid, (engine::Vector2i{40, 14}));
    // The confirmed cell and the cell the character now stands on must be the same, so the dash
    // has left no difference between the world and the client.
    EXPECT_EQ(registry->local_player()->get_current_grid(), (engine::Vector2i{40, 14}));
}

TEST_F(GameTestSceneRun, FxClassSkillsHoldsEveryClassPictureAtFiveMomentsAndStill) {
    game::GameRoot* root = play_timeline("fx_class_skills");
    ASSERT_NE(root, nullptr);
    engine::Node* board = root->get_node("FxClassSkills/FxClassSkillsBoard");
    ASSERT_NE(board, nullptr);
    std::size_t pictures = 0, still = 0, drawn = 0;
    std::set<std::string> patterns;
    for (const auto& child : board->children()) {
        auto* fx = dynamic_cast<game::ClassSkillVFX*>(child.get());
        if (!fx) continue;
        ++pictures;
        EXPECT_TRUE(fx->is_configured());
        // The radius joins the key when it is not 0. A targeted skill therefore gives one key,
        // while an area gives two, one ending in ":1" and one in ":2", which is how 7 areas become
        // 14 of the 27 patterns.
        patterns.insert(fx->pattern() + (fx->effect_radius ? ":" + std::to_string(fx->effect_radius) : ""));
        if (fx->reduced_motion) ++still;
        // The pictures are held still, so each is told to draw itself again before its commands
        // are read. An empty list then means that the effect shows nothing at that moment.
        fx->queue_redraw();
        fx->update_draw();
        if (!fx->get_draw_commands().empty()) ++drawn;
    }
    // 13 targeted and 7 areas at radius 1 and 2, each at five moments and still.
    EXPECT_EQ(pictures, (13u + 7u * 2u) * 6u);
    // One still picture for each of the 27 patterns. With five moments beside each of them, the
    // board holds 27 * 6 = 162 pictures.
    EXPECT_EQ(still, 13u + 7u * 2u);
    EXPECT_EQ(patterns.size(), 13u + 7u * 2u);
    // The rain's arrows have all landed by 0.85 of its life, at both radii.
    EXPECT_EQ(drawn, pictures - 2u);
}

TEST_F(GameTestSceneRun, FxAreaHoldsTheClericPicturesTheFlameWaveAndEveryFootprintMode) {
    game::GameRoot* root = play_timeline("fx_area");
    ASSERT_NE(root, nullptr);
    engine::Node* board = root->get_node("FxArea/FxAreaBoard");
    ASSERT_NE(board, nullptr);
    std::size_t cleric = 0, waves = 0, still = 0, drawn = 0;
    std::size_t flashes = 0, countdowns = 0, aims = 0, invalid_aims = 0;
    for (const auto& child : board->children()) {
        // Footprints are drawn through a shader material and are counted by mode, so they leave
        // the loop here. The still and drawn counts below cover the cleric pictures and the flame
        // waves alone.
        if (auto* area = dynamic_cast<game::AoEIndicatorVFX*>(child.get())) {
            EXPECT_TRUE(area->is_configured());
            ASSERT_NE(area->shader_material(), nullptr);
            // A true condition adds 1 and a false one 0. A footprint that is neither a countdown
            // nor an aim counts as a flash, and an invalid aim counts in both aims and
            // invalid_aims.
            countdowns += area->is_cast_countdown;
            aims += area->is_aim_preview;
            invalid_aims += area->is_aim_preview && !area->aim_valid();
            flashes += !area->is_cast_countdown && !area->is_aim_preview;
            continue;
        }
        auto* fx = dynamic_cast<game::EffectNode*>(child.get());
        if (!fx) continue;
        EXPECT_TRUE(fx->is_configured());
        cleric += dynamic_cast<game::ClericAreaVFX*>(fx) != nullptr;
        waves += dynamic_cast<game::FlameWaveVFX*>(fx) != nullptr;
        if (fx->reduced_motion) ++still;
        fx->queue_redraw();
        fx->update_draw();
        if (!fx->get_draw_commands().empty()) ++drawn;
    }
    EXPECT_EQ(cleric, 3u * 6u) << "three patterns at five moments and still";
    EXPECT_EQ(waves, 6u);
    // One still picture for each of the three cleric patterns and one for the flame wave.
    EXPECT_EQ(still, 4u);
    // 18 cleric pictures and 6 waves make 24, and none of them may come out empty.
    EXPECT_EQ(drawn, cleric + waves) << "every held moment shows something";
    EXPECT_EQ(flashes, 6u + 3u) << "the flash's moments and one per scope";
    EXPECT_EQ(countdowns, 4u);
    EXPECT_EQ(aims, 2u);
    EXPECT_EQ(invalid_aims, 1u);
}

TEST_F(GameTestSceneRun, FxKitLaysTheDrawingKitOverTheGameAtEveryWidthWithAndWithoutAntialiasing) {
    game::GameRoot* root = play_timeline("fx_kit");
    ASSERT_NE(root, nullptr);
    auto* board = dynamic_cast<engine::CanvasItem*>(root->get_node("FxKit/FxKitBoard"));
    ASSERT_NE(board, nullptr);
    // The draw commands are recorded by this call, so it has to come before they are read.
    board->update_draw();
    // Lines of the same width and smoothing fall together, so the set tells which kinds occur and
    // not how often. The widths can be compared exactly, because 1, 1.25, 2, 5 and 8 have exact
    // binary values.
    std::set<std::pair<float, bool>> lines;
    std::size_t ribbons = 0;
    for (const engine::DrawCommand& command : board->get_draw_commands()) {
        if (const auto* line = std::get_if<engine::CmdLine>(&command)) lines.insert({line->width, line->antialiased});
        if (std::holds_alternative<engine::CmdTriangles>(command)) ++ribbons;
    }
    EXPECT_EQ(lines, (std::set<std::pair<float, bool>>{{1.0f, false}, {1.0f, true}, {1.25f, false}, {1.25f, true},
                                                       {5.0f, false}, {5.0f, true}, {8.0f, false}, {8.0f, true},
                                                       {2.0f, false}}))
        << "the line row at each width both ways, and the swing's chord ring";
    EXPECT_EQ(ribbons, 12u) << "three ribbons for each of the four reveals";
}

TEST_F(GameTestSceneRun, FxMeleeHoldsEverySwingFamilyBothHandsEightWaysAtFourMoments) {
    game::GameRoot* root = play_timeline("fx_melee");
    ASSERT_NE(root, nullptr);
    engine::Node* board = root->get_node("FxMelee/FxMeleeBoard");
    ASSERT_NE(board, nullptr);
    std::set<std::string> looks;  // family, hand and direction
    std::size_t swings = 0, drawn = 0;
    for (const auto& child : board->children()) {
        auto* fx = dynamic_cast<game::MeleeAttackVFX*>(child.get());
        if (!fx) continue;
        ++swings;
        const engine::Vector2 d = fx->attack_direction();
        // The direction is rounded to tenths to make a stable key: a diagonal part of about 0.707
        // becomes 7 and a full one becomes 10, so tiny differences between floats cannot split one
        // direction into two.
        looks.insert(fx->pattern() + ":" + fx->hand_skill_id + ":" + std::to_string(std::lround(d.x * 10)) + "," +
                     std::to_string(std::lround(d.y * 10)));
        fx->update_draw();
        if (!fx->get_draw_commands().empty()) ++drawn;
    }
    // 7 families, 2 hands, 8 directions and 4 moments make 448 swings. The moments are not part of
    // the key, so the swings share 112 looks.
    EXPECT_EQ(swings, 7u * 2u * 8u * 4u);
    EXPECT_EQ(looks.size(), 7u * 2u * 8u);
    EXPECT_EQ(drawn, swings) << "every held moment lies inside the fades";
}

TEST_F(GameTestSceneRun, FxCombatHoldsTheWhirlPuffDissolveAndBothSparkShapes) {
    game::GameRoot* root = play_timeline("fx_combat");
    ASSERT_NE(root, nullptr);
    engine::Node* board = root->get_node("FxCombat/FxCombatBoard");
    ASSERT_NE(board, nullptr);
    std::size_t whirls = 0, puffs = 0, dissolves = 0, shaded = 0;
    // A multiset keeps repeats, so it proves four sparks of each shape. A plain set would hold
    // just 0 and 1, however many sparks there were.
    std::multiset<int> spark_shapes;
    for (const auto& child : board->children()) {
        if (dynamic_cast<game::BladeWhirlVFX*>(child.get())) ++whirls;
        if (dynamic_cast<game::CooldownFailVFX*>(child.get())) ++puffs;
        if (auto* fx = dynamic_cast<game::MonsterDeathVFX*>(child.get())) {
            ++dissolves;
            // Counted apart from the dissolves, because the effect can exist without its material
            // and would then have nothing to dissolve with.
            if (fx->dissolve_material()) ++shaded;
        }
        if (auto* fx = dynamic_cast<game::ChainSparkVFX*>(child.get())) spark_shapes.insert(fx->variant());
    }
    EXPECT_EQ(whirls, 4u);
    EXPECT_EQ(puffs, 4u);
    EXPECT_EQ(dissolves, 4u) << "the own character's frame";
    EXPECT_EQ(shaded, 4u);
    EXPECT_EQ(spark_shapes, (std::multiset<int>{0, 0, 0, 0, 1, 1, 1, 1}));
}

TEST_F(GameTestSceneRun, FxLastingHoldsFieldsStarsIceAndAWalkingTrail) {
    game::GameRoot* root = play_timeline("fx_lasting");
    ASSERT_NE(root, nullptr);
    engine::Node* board = root->get_node("FxLasting/FxLastingBoard");
    ASSERT_NE(board, nullptr);
    std::size_t idle = 0, bursts = 0, stars = 0, ices = 0;
    game::SwiftFootTrailVFX* trail = nullptr;
    // The effects may hang at different depths, for instance on a character, so the board's direct
    // children are not enough. The search calls itself, which a lambda can do here because it is
    // held in a named std::function and captured by reference.
    std::function<void(const engine::Node&)> walk = [&](const engine::Node& node) {
        for (const auto& child : node.children()) {
            // A field that is not idle counts as a burst, whatever its phase is called.
            if (auto* fx = dynamic_cast<game::HealingFieldVFX*>(child.get()))
                ++(fx->phase == game::HealingFieldVFX::Phase::IDLE ? idle : bursts);
            if (dynamic_cast<game::StunnedStatusVFX*>(child.get())) ++stars;
            if (auto* ice = dynamic_cast<game::IcedStatusVFX*>(child.get()); ice && ice->material()) ++ices;
            if (auto* t = dynamic_cast<game::SwiftFootTrailVFX*>(child.get())) trail = t;
            // The walk goes on below a node that has matched, so an effect that is a child of
            // another is found as well.
            walk(*child);
        }
    };
    walk(*board);
    EXPECT_EQ(idle, 4u);
    EXPECT_EQ(bursts, 4u);
    EXPECT_EQ(stars, 4u) << "two layouts at two phases";
    EXPECT_EQ(ices, 2u) << "the own character's frame, shaded";
    ASSERT_NE(trail, nullptr);
    // Stamps appear as the character walks, and their number depends on the moment the run stops,
    // so the check asks for at least one.
    EXPECT_GT(trail->active_stamp_count(), 0) << "the walker leaves stamps";
}

}  // namespace
