// The registry's hover in the game scene against the stand-in server: which character
// the pointer is on (the match order, the contact floor), the pulsing tint and its
// removal, what suppresses the hover, usable map objects, the card target under a held
// button; then the party style and the language refresh.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/input/Input.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/render/Viewport.h"
#include "engine/ui/DropZone.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Panel.h"
#include "src/entities/local_player.h"
#include "src/entities/monster.h"
#include "src/entities/npc_entity.h"
#include "src/entities/remote_player.h"
#include "src/entities/entity_ui_record.h"
#include "src/map/sprite_object_layer.h"
#include "src/systems/world_ui.h"
#include "src/stores/team_pings.h"
#include "src/ui/hud/hud.h"
#include "src/ui/overlays/interactive_object_tooltip.h"
#include "tests/support/fixtures/game_scene_fixture.h"
#include "tests/support/fixtures/sprite_object_priming.h"

namespace {

using engine::Value;
using engine::Vector2;
using game::Entity;

// Drives the real input path: each test sends a pointer motion through the scene tree, steps a
// frame, and then reads which entity the registry calls hovered, how its sprite is tinted and what
// the card would describe. The fixture enters the scene and sends one update with two NPCs, a wolf
// and a player, and the tests then move sprites by pixels to set up the distances they need. Hover
// is read after a frame has followed the motion. The input object is shared by the whole process,
// so it is reset on both sides of each test.
Value pos(int x, int y, int z = 0) { return {{"x", x}, {"y", y}, {"z", z}}; }
// Where the sample character spawns (as the fixture places it), and the NPC within talk range.
constexpr int SPAWN_X = 10, SPAWN_Y = 12;
constexpr int NPC_X = SPAWN_X + 2, NPC_Y = SPAWN_Y;
constexpr std::int32_t CHEST = 9101;   // a map object with an action
constexpr std::int32_t BOULDER = 9102;  // one without

// Holds non-owning pointers into the scene, valid only between SetUp() and TearDown(). NPC 50
// stands on the sample character's floor and NPC 51 one floor up; the wolf is 60 and the player Bo
// is 30. Tests rely on these ids.
class Hover : public testfixture::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        // Clears whatever an earlier test left pressed before the input is tied to this test's
        // tree.
        engine::Input::get().reset();
        engine::Input::get().attach(*tree);
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so tests may use scene,
        // reg and local without checking them for null.
        ASSERT_TRUE(spawn());
        scene = enter_scene(false);
        ASSERT_NE(scene, nullptr);
        reg = scene->entity_manager();
        local = reg->local_player();
        ASSERT_NE(local, nullptr);
        local->authoritative_grid = {SPAWN_X, SPAWN_Y};
        // The cells come out as NPC 50 at (12, 12), NPC 51 at (12, 15) on floor 1, the wolf at (6,
        // 12) and Bo at (6, 13).
        ASSERT_TRUE(send_update({{"npcs", Value::array({{{"id", 50}, {"npc_id", "elder"}, {"position", pos(NPC_X, NPC_Y)}},
                                                        {{"id", 51}, {"npc_id", "smith"}, {"position", pos(NPC_X, NPC_Y + 3, 1)}}})},
                                 {"monsters", Value::array({{{"id", 60}, {"monster_id", "wolf"}, {"position", pos(SPAWN_X - 4, SPAWN_Y)}}})},
                                 {"players", Value::array({{{"id", 30}, {"name", "Bo"}, {"position", pos(SPAWN_X - 4, SPAWN_Y + 1)}}})}}));
        settle(3);
    }
    void TearDown() override {
        // The held-button test never releases its button, so the reset here keeps that press from
        // reaching the next test.
        engine::Input::get().reset();
        GameSceneFixture::TearDown();
    }

    // Takes a world position and converts it with the map's canvas transform, because a motion
    // event carries a screen position. Call frame() afterwards before reading the hover.
    void point_at(Vector2 world) {
        engine::InputEventMouseMotion motion;
        motion.position = scene->game_map()->get_canvas_transform().xform(world);
        tree->push_input(motion);
    }
    void frame(double seconds = 1.0 / 60.0) { step(seconds); }
    // Reads only the red channel as the brightness; 1.0 means the sprite is drawn untinted.
    [[nodiscard]] float tint_of(const Entity* who) const { return who->anim()->get_modulate().r; }
    [[nodiscard]] Entity* hovered() const { return reg->hovered_entity.get(); }
    // The lookups use at(), which throws for an unknown id, so the entity must already have
    // arrived in an update.
    game::NPCEntity* npc(std::int64_t id) const { return reg->npcs.at(id).get(); }
    game::Monster* wolf() const { return reg->monsters.at(60).get(); }
    game::RemotePlayer* bo() const { return reg->other_players.at(30).get(); }

    game::GameRoot* scene = nullptr;
    game::EntityManager* reg = nullptr;
    game::LocalPlayer* local = nullptr;
};

TEST_F(Hover, TheFirstKindWithinItsReachWinsAndOnlyTheContactFloorCounts) {
    // Taken before any case moves the wolf, so both crowded cases measure their distances from the
    // same fixed point.
    const Vector2 spot = wolf()->get_global_position();
    struct Case {
        const char* what;
        std::function<void()> arrange;
        Vector2 pointer;
        std::function<Entity*()> expected;
    };
    // Distances sit just inside or outside each reach: 17 px misses the wolf's 16, 23 px is inside
    // the own character's 24, and 19 px is inside the NPC's 20. In the first case the wolf wins at
    // 10 px although Bo is at 5, so kind is decided before distance.
    const std::vector<Case> cases = {
        {"a monster 10 px away beats a player 5 px away",
         [&] {
             wolf()->set_position(spot + Vector2{10, 0});
             bo()->set_position(spot + Vector2{-5, 0});
         },
         spot, [&]() -> Entity* { return wolf(); }},
        {"a monster beyond 16 px leaves the player 20 px away",
         [&] {
             wolf()->set_position(spot + Vector2{17, 0});
             bo()->set_position(spot + Vector2{-20, 0});
         },
         spot, [&]() -> Entity* { return bo(); }},
        {"the own character within 24 px", [] {}, local->get_global_position() + Vector2{0, 23},
         [&]() -> Entity* { return local; }},
        {"an NPC within 20 px on the floor", [] {}, npc(50)->get_global_position() + Vector2{19, 0},
         [&]() -> Entity* { return npc(50); }},
        {"an NPC on another floor, even when it takes the pointer", [&] { npc(51)->set_pickable(true); },
         npc(51)->get_global_position(), []() -> Entity* { return nullptr; }},
    };
    // The cases share one scene and nothing is undone between them, so the wolf and Bo stay where
    // the second case left them. A new case has to allow for that.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        point_at(c.pointer);
        frame();
        EXPECT_EQ(hovered(), c.expected());
    }
}

TEST_F(Hover, WithinOneKindTheNearestThatTakesThePointerWinsAndTiesGoToTheLowerId) {
    // Bo is sent again with his old cell, and two more players join him, giving three candidates
    // of the same kind.
    ASSERT_TRUE(send_update({{"players", Value::array({{{"id", 30}, {"name", "Bo"}, {"position", pos(SPAWN_X - 4, SPAWN_Y + 1)}},
                                                       {{"id", 31}, {"name", "Cy"}, {"position", pos(SPAWN_X - 4, SPAWN_Y + 2)}},
                                                       {{"id", 32}, {"name", "Di"}, {"position", pos(SPAWN_X - 4, SPAWN_Y + 3)}}})}}));
    settle(3);
    ASSERT_EQ(reg->other_players.size(), 3u);
    const auto player = [this](std::int64_t id) -> Entity* { return reg->other_players.at(id).get(); };
    // A copy of Bo's starting point; place() moves Bo later, but the pointer target stays put.
    const Vector2 spot = bo()->get_global_position();
    // A monster in reach wins over any player, so leaving the wolf here would hide the ordering
    // among players.
    wolf()->set_position(wolf()->get_position() + Vector2{0, 400});  // no monster within reach
    // Each player's offset from the pointer (px along x); far ones stay out of reach.
    const auto place = [&](float bo_dx, float cy_dx, float di_dx) {
        const float dx[] = {bo_dx, cy_dx, di_dx};
        for (std::int64_t id = 30; id <= 32; ++id) {
            Entity* who = player(id);
            // Shifts the local position by the gap between the wanted and the current global
            // position, which works whatever offset the parent has. With bo_dx = 10, Bo ends 10 px
            // right of the pointer. The y gap closes too, so the distance is simply the size of
            // dx.
            who->set_position(who->get_position() + (spot + Vector2{dx[id - 30], 0} - who->get_global_position()));
            // Undoes the set_pickable(false) of an earlier case, so each layout starts with all
            // three players taking the pointer.
            who->set_pickable(true);
        }
    };
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::int64_t expected;  // 0: nobody
    };
    // Order among players is by distance, then id: offsets 10, -6 and 15 give 31, while -15, 6 and
    // 3 give 32. With 8 and -8 the distances are equal and 31 beats 32. Offsets of 25 and more
    // find nobody.
    const std::vector<Case> cases = {
        {"the nearest of three", [&] { place(10, -6, 15); }, 31},
        {"the nearest in the registry's other order", [&] { place(-15, 6, 3); }, 32},
        {"one that does not take the pointer is passed over", [&] {
             // place() has to run first, because it makes every player pickable again. Player 31
             // is nearest at 6 px but is skipped, and 30 at 10 px is taken.
             place(10, -6, 60);
             player(31)->set_pickable(false);
         }, 30},
        {"equally near: the lower id", [&] { place(60, 8, -8); }, 31},
        {"all beyond the reach", [&] { place(25, -25, 40); }, 0},
        {"one being freed is passed over", [&] {
             // Keep this case last: place() looks up all three players, and 31 cannot be counted
             // on once it has been queued for freeing.
             place(10, -6, 60);
             player(31)->queue_free();
         }, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        point_at(spot);
        frame();
        // Zero is turned into null before player() is called, since at(0) would throw.
        EXPECT_EQ(hovered(), c.expected ? player(c.expected) : nullptr);
    }
}

TEST_F(Hover, TheHoveredCharacterPulsesAndTurnsWhiteWhenLeft) {
    point_at(npc(50)->get_global_position());
    // Ninety frames at 1/60 s cover 1.5 seconds of the pulse, so the bounds are checked at many
    // points and not just at its start.
    for (int i = 0; i < 90; ++i) {
        frame();
        const float b = tint_of(npc(50));
        ASSERT_GE(b, 1.2f);
        ASSERT_LE(b, 1.5f);
        // The expected value is computed from the clock after the frame, so this holds only while
        // the clock reads the same as it did when the tint was set.
        EXPECT_FLOAT_EQ(b, game::EntityManager::hover_brightness(engine::Clock::ticks_msec()));
    }
    // rfind() with position 0 is a prefix test; whatever follows the prefix in the key is left
    // unchecked.
    EXPECT_EQ(reg->hover_card_target().key.rfind("npc:50:true:", 0), 0u) << reg->hover_card_target().key;
    point_at(wolf()->get_global_position());
    frame();
    // The old target must be back to white in the very frame that lights the new one, so two
    // characters are never left tinted together.
    EXPECT_FLOAT_EQ(tint_of(npc(50)), 1.0f);
    EXPECT_GT(tint_of(wolf()), 1.1f);
    EXPECT_TRUE(reg->hover_card_target().empty());  // a monster has no card
}

TEST_F(Hover, AHeldButtonKeepsTheTintButEmptiesTheCardTarget) {
    point_at(npc(50)->get_global_position());
    frame();
    // Without a target here, the empty check at the end would pass even if the button had no
    // effect.
    ASSERT_FALSE(reg->hover_card_target().empty());
    // The press carries the pointer's current position, so the hover stays on NPC 50 and only the
    // button state changes.
    engine::Input::get().parse_input_event(
        engine::InputEventMouseButton(engine::MouseButton::RIGHT, true, scene->get_viewport()->get_mouse_position()));
    frame();
    EXPECT_EQ(hovered(), npc(50));
    EXPECT_GT(tint_of(npc(50)), 1.1f);
    EXPECT_TRUE(reg->hover_card_target().empty());
}

// Each case turns one suppressor on, checks that hover, tint and card all go within one frame, and
// turns it off again. The hover must come back before the next case can start.
TEST_F(Hover, EverySuppressionRemovesTheTintTheHighlightAndTheCard) {
    auto* pings = tree->add_autoload_new<game::TeamPings>("TeamPings");
    auto* hud = dynamic_cast<game::HUD*>(scene->ui_layer()->get_node("HUD"));
    ASSERT_NE(hud, nullptr);
    bool world_drag = false;
    // The registry learns of a world drag through this callback; it reads the local flag, which
    // the table's case flips.
    reg->world_drag_running = [&] { return world_drag; };
    struct Case {
        const char* what;
        std::function<void(bool)> set;
    };
    // Lives outside the table because one call of the case creates the panel and a later call
    // frees it.
    engine::Panel* panel = nullptr;
    const std::vector<Case> cases = {
        {"the game paused", [&](bool on) { scene->is_paused = on; }},
        {"hover switched off", [&](bool on) { global->save_graphics_setting("hover_enabled", !on); }},
        {"a world drag", [&](bool on) { world_drag = on; }},
        {"a ping gesture", [&](bool on) { pings->gesture_active = on; }},
        {"an interface drag",
         [&](bool on) {
             engine::Gui* gui = engine::Gui::of_tree(tree.get());
             if (on) gui->force_drag(hud->get_node_as<engine::Control>("Control"), Value{{"type", "test"}}, nullptr);
             else gui->cancel_drag();
         }},
        {"a HUD panel under the pointer",
         [&](bool on) {
             if (on) {
                 panel = hud->get_node("Control")->add_new<engine::Panel>("Blocker");
                 // With STOP the panel takes the pointer itself, so it replaces the drop zone as
                 // the control under the pointer.
                 panel->set_mouse_filter(engine::Control::MouseFilter::STOP);
                 panel->set_position({0, 0});
                 // Covering the whole visible area means the panel lies over the NPC wherever the
                 // camera puts it on screen.
                 panel->set_size(scene->get_viewport()->get_visible_rect().size);
             } else if (panel) {
                 // Freed at once, not queued, so the panel no longer blocks the pointer in the
                 // frame that follows. Clearing the pointer keeps a second call from freeing it
                 // twice.
                 panel->free();
                 panel = nullptr;
             }
         }},
    };
    // Over the world the HUD's drop zone is the control under the pointer, and counts as the world.
    point_at(npc(50)->get_global_position());
    frame();
    // Proves that a hovered control alone is not a suppressor, which is why the panel case needs a
    // control of another kind.
    EXPECT_NE(dynamic_cast<engine::DropZone*>(engine::Gui::of_tree(tree.get())->get_hovered_control()), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        point_at(npc(50)->get_global_position());
        frame(0.5);
        frame();  // the card is measured, then shown
        // Also checks the case before: if its set(false) had not lifted the suppression, the hover
        // would still be missing here.
        ASSERT_EQ(hovered(), npc(50));
        auto* card = dynamic_cast<game::InteractiveObjectTooltip*>(reg->object_tooltip());
        ASSERT_NE(card, nullptr);
        ASSERT_NE(card->card(), nullptr);
        c.set(true);
        // The motion is sent again while the suppressor is on, so even a fresh pointer event must
        // not bring the hover back.
        point_at(npc(50)->get_global_position());
        frame();
        EXPECT_EQ(hovered(), nullptr);
        EXPECT_FLOAT_EQ(tint_of(npc(50)), 1.0f);
        // The tooltip node itself stays alive and is still read here; only its card and target key
        // are cleared.
        EXPECT_EQ(card->card(), nullptr);
        EXPECT_TRUE(card->target_key().empty());
        c.set(false);
        frame();
    }
}

TEST_F(Hover, OnlyAMapObjectWithAnActionIsLitAndDescribed) {
    auto* db = dynamic_cast<game::SpriteObjectDB*>(tree->get_autoload(game::SpriteObjectDB::NODE_NAME));
    // The ids in this JSON must match CHEST and BOULDER. Only 9101 has an action, which is the one
    // difference the test depends on.
    testfixture::prime_plain_objects(*db, R"([{"id": 9101, "action": {"id": 2}}, {"id": 9102}])");
    const engine::Vector2i chest_cell{SPAWN_X + 1, SPAWN_Y + 3}, boulder_cell{SPAWN_X - 1, SPAWN_Y + 3};
    // The list is flat, three numbers per object: id, x, y. The chest lands on (11, 15) and the
    // boulder on (9, 15).
    testfixture::place_objects(*scene->sprite_objects(),
                               {CHEST, chest_cell.x, chest_cell.y, BOULDER, boulder_cell.x, boulder_cell.y});
    settle(2);
    point_at(Entity::cell_centre(chest_cell));
    frame();
    EXPECT_EQ(hovered(), nullptr);  // an object is never the hovered entity
    // For the chest the full key reads "sprite:(11, 15):0:9101", so it changes with the cell as
    // well as with the object.
    EXPECT_EQ(reg->hover_card_target().key, "sprite:(" + std::to_string(chest_cell.x) + ", " +
                                                 std::to_string(chest_cell.y) + "):0:9101");
    EXPECT_EQ(reg->hover_card_target().action_id, 2);
    const auto chest = scene->sprite_objects()->object_at(chest_cell, 0);
    ASSERT_FALSE(chest.empty());
    EXPECT_TRUE(scene->sprite_objects()->highlighted() != nullptr);

    point_at(Entity::cell_centre(boulder_cell));
    frame();
    EXPECT_TRUE(reg->hover_card_target().empty());
    // The chest was highlighted a frame ago, so this also shows that moving on to an object
    // without an action removes the old highlight.
    EXPECT_EQ(scene->sprite_objects()->highlighted(), nullptr);
}

TEST_F(Hover, PartyUpdatesStyleMembersAndShowOnlyRealManaBars) {
    // Only Cy is listed, yet Bo is used below: an update adds to the known players and does not
    // drop those it leaves out.
    ASSERT_TRUE(send_update({{"players", Value::array({{{"id", 31}, {"name", "Cy"}, {"position", pos(SPAWN_X - 4, SPAWN_Y + 2)}}})}}));
    auto* ui = dynamic_cast<game::WorldUI*>(scene->get_node("WorldUI"));
    ASSERT_NE(ui, nullptr);
    auto cy = [&] { return reg->other_players.at(31).get(); };
    // False both when the character has no record and when its mana is unknown.
    const auto mana_shown = [&](Entity* who) {
        const game::EntityUIRecord* record = ui->record_of(who);
        return record && record->mana_known;
    };
    struct Case {
        const char* what;
        Value party;
        std::string party_name;
        bool bo_member, bo_mana, cy_member;
    };
    // The order matters: the empty record must clear the name, membership and mana that the first
    // case set. Cy's maximum of 0 means no mana bar, and the entry with player id 0 must not
    // become a member even though it has mana.
    const std::vector<Case> cases = {
        {"both members, Cy without mana",
         {{"id", 4}, {"name", "Wolves"},
          {"members", Value::array({{{"player_id", 30}, {"mana", 30}, {"max_mana", 60}},
                                    {{"player_id", 31}, {"mana", 0}, {"max_mana", 0}},
                                    {{"player_id", 0}, {"mana", 9}, {"max_mana", 9}}})}},
         "Wolves", true, true, true},
        {"an empty record: out of the party", Value::object(), "", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Called directly with the record, so no server message is involved in this part.
        reg->on_party_updated(c.party);
        EXPECT_EQ(engine::val::get_string(reg->player_data(), "party_name"), c.party_name);
        EXPECT_EQ(scene->current_party_data, c.party);
        EXPECT_EQ(ui->record_of(bo())->party, c.bo_member);
        EXPECT_EQ(ui->record_of(cy())->party, c.cy_member);
        EXPECT_EQ(mana_shown(bo()), c.bo_mana);
        // Checked outside the table because it is false in both cases: first for lack of mana,
        // then for lack of a party.
        EXPECT_FALSE(mana_shown(cy()));
        EXPECT_FALSE(reg->is_party_member(0));
    }
}

TEST_F(Hover, ALanguageChangeRenamesNPCsByTheirKeyAndMonstersByTheirKind) {
    // Unlike the NPCs from SetUp(), this one carries a name_key, which gives the language change
    // something to look up.
    ASSERT_TRUE(send_update({{"npcs", Value::array({{{"id", 52}, {"npc_id", "elder"}, {"name_key", "NPC_NAME_ELDER"},
                                                     {"position", pos(NPC_X + 1, NPC_Y + 1)}}})}}));
    // Both names are copied, since the language change overwrites the fields they come from.
    const std::string english = npc(52)->npc_name;
    const std::string wolf_english = wolf()->monster_name;
    global->change_language("pl");
    EXPECT_NE(npc(52)->npc_name, english);
    // tr() runs after the switch, so it returns the Polish text to compare with.
    EXPECT_EQ(npc(52)->npc_name, engine::tr("NPC_NAME_ELDER"));
    EXPECT_EQ(npc(52)->plate_name, npc(52)->npc_name);
    EXPECT_EQ(wolf()->monster_name, game::EntityManager::monster_display_name("wolf"));
    EXPECT_NE(wolf()->monster_name, wolf_english);
    global->change_language("en");
    // Getting the first name back exactly shows that it is looked up from the key each time, not
    // derived from the text shown before.
    EXPECT_EQ(npc(52)->npc_name, english);
}

}  // namespace
