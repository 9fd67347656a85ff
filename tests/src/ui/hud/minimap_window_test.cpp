// The minimap window on a stand-in scene and a manual clock: zoom limits and fit,
// the mirror of chunks, ping targets, marker kinds, the ping overlay's filter,
// the channel drop-down, and the overview layer's manifest rules and geometry.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "engine/render/Image.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuButton.h"
#include "src/core/global.h"
#include "src/services/game_session_service_new.h"
#include "src/stores/team_pings.h"
#include "src/ui/components/minimap_overview_layer.h"
#include "src/ui/components/minimap_ping_overlay.h"
#include "src/ui/hud/minimap_window.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/src/ui/hud/minimap_kit.h"

namespace {

namespace fs = std::filesystem;
using engine::Rect2;
using engine::Value;
using engine::Vector2;
using game::MinimapOverviewLayer;
using game::MinimapWindow;

// A fake data root with data/minimaps/<map>/ folders.
class FakeAtlas {
public:
    // The process id keeps test processes that run side by side in separate folders. Removing the
    // folder first clears what an earlier run with the same id may have left.
    FakeAtlas() : root(fs::temp_directory_path() / ("minimap_atlas_" + std::to_string(::getpid()))) {
        fs::remove_all(root);
        engine::Paths::set_data_root(root);
    }
    // The data root is reset before the folder goes, so Paths does not point at a deleted folder
    // in between.
    ~FakeAtlas() {
        engine::Paths::set_data_root({});
        fs::remove_all(root);
    }
    // Writes overview.json of `map` with these floors (z, origin, size) and a 4 x 2 picture each.
    void map(const std::string& name, const std::vector<std::tuple<int, Vector2, Vector2>>& floors, bool pictures = true) {
        const fs::path folder = root / "data/minimaps" / name;
        fs::create_directories(folder);
        Value list = Value::object();
        for (const auto& [z, origin, size] : floors) {
            // A negative floor gets an m in place of the minus sign: -1 becomes floor_m1.png and 2
            // becomes floor_2.png. The manifest key keeps the sign, as "-1".
            const std::string file = z < 0 ? "floor_m" + std::to_string(-z) + ".png" : "floor_" + std::to_string(z) + ".png";
            list[std::to_string(z)] = {{"texture_path", "data/minimaps/" + name + "/" + file},
                                       {"origin", {origin.x, origin.y}},
                                       {"size", {size.x, size.y}}};
            if (pictures) {
                // A failed ASSERT returns from this helper only: the manifest is then not written,
                // and the calling test goes on with the failure recorded. It also requires the
                // helper to return void.
                ASSERT_TRUE(engine::Image(4, 2).save_png((folder / file).string()));
            }
        }
        write(name, Value{{"format_version", 1}, {"floors", list}}.dump());
    }
    // The text is stored as given, so a test can write manifests that map() would not produce. The
    // temporary stream closes at the end of its statement, so the file is complete before a layer
    // reads it.
    void write(const std::string& name, const std::string& text) {
        fs::create_directories(root / "data/minimaps" / name);
        std::ofstream(root / "data/minimaps" / name / "overview.json") << text;
    }
    fs::path root;
};

// The window on a scene with an own character at the origin on floor 0, and at first no overview.
// The manual clock leaves time to the tests, and the cleared translations keep catalogs loaded by
// other tests out of the texts.
class Minimap : public engine::testing::UiTest {
protected:
    void SetUp() override {
        engine::Clock::set_manual(true);
        engine::TranslationServer::get().clear();
        // The autoloads and the scene go into the tree before the window, so they are already
        // there when it enters and runs its first frame.
        global = tree.add_autoload_new<game::Global>("Global");
        pings = tree.add_autoload_new<game::TeamPings>("TeamPings");
        scene = add<minimap_test::FakeScene>();
        window = add<MinimapWindow>();
        window->set_size({200, 220});
        flush();
        frame();
    }
    // Manual mode is a static switch of the clock, so it would carry over to later tests in the
    // same process.
    void TearDown() override { engine::Clock::set_manual(false); }
    // One frame at 60 per second. Several tests count on exactly one update per call, such as the
    // one layer copy a frame of the mirror.
    void frame() {
        step(1.0 / 60.0);
        flush();
    }
    // The overview of map "m": one floor covering `size` world pixels at the origin.
    void with_overview(Vector2 size) {
        // The window takes up the new map folder in the frame that follows, so its lowest zoom and
        // the fit button are current when this returns.
        atlas.map("m", {{0, {0, 0}, size}});
        scene->map->current_map_dir = "m";
        frame();
    }
    // As a member it is built before SetUp and destroyed after TearDown, so the data root is this
    // test's own folder the whole time.
    FakeAtlas atlas;
    game::Global* global = nullptr;
    game::TeamPings* pings = nullptr;
    minimap_test::FakeScene* scene = nullptr;
    MinimapWindow* window = nullptr;
};

TEST_F(Minimap, ZoomStepsLimitsAndFitWithAndWithoutAnOverview) {
    // The expected values fit a step factor of 1.25: 0.5 x 1.25^8 is about 2.98. A ninth step
    // would give 3.73 and is cut to 3, and one step back is 3 / 1.25 = 2.4.
    for (int i = 0; i < 8; ++i) window->_on_zoom_in();
    EXPECT_NEAR(window->zoom_level, 2.98f, 0.005f);
    EXPECT_FALSE(window->button("ZoomInButton")->is_disabled());
    window->_on_zoom_in();
    EXPECT_FLOAT_EQ(window->zoom_level, 3.0f);
    EXPECT_TRUE(window->button("ZoomInButton")->is_disabled());
    window->_on_zoom_out();
    EXPECT_FLOAT_EQ(window->zoom_level, 2.4f);
    // No overview: down to 0.1, which disables zooming out; fit stays off.
    for (int i = 0; i < 30; ++i) window->_on_zoom_out();
    // Fifteen steps already take 2.4 below 0.1, so the 30 made here also show that further steps
    // stay at the limit.
    EXPECT_FLOAT_EQ(window->zoom_level, MinimapWindow::MIN_ZOOM);
    EXPECT_TRUE(window->button("ZoomOutButton")->is_disabled());
    EXPECT_TRUE(window->button("FitMapButton")->is_disabled());
    EXPECT_FALSE(window->_fit_to_map);

    // An overview far larger than the area: its fit zoom is the new limit, reached by zooming out.
    with_overview({8000, 4000});
    // The expected fit comes from the same function and the window's real map size. An area 200 px
    // wide, for example, would give (200 - 12) / 8000 = 0.0235, well under the usual limit of 0.1.
    const float fit = MinimapOverviewLayer::fit_zoom({{0, 0}, {8000, 4000}}, window->map_size);
    ASSERT_LT(fit, MinimapWindow::MIN_ZOOM);
    EXPECT_FLOAT_EQ(window->min_zoom, fit);
    EXPECT_FALSE(window->button("FitMapButton")->is_disabled());
    // The loop ends as soon as fit mode is on; the count of 30 only keeps a failure from looping
    // forever.
    for (int i = 0; i < 30 && !window->_fit_to_map; ++i) window->_on_zoom_out();
    EXPECT_TRUE(window->_fit_to_map) << "zooming out to the limit enters fit mode";
    EXPECT_FLOAT_EQ(window->zoom_level, fit);
    frame();
    // The character stays at the origin, so in fit mode the pan alone carries the view to the
    // middle of the 8000 x 4000 overview.
    const Vector2 centre = scene->local->get_global_position() + window->map_pan_offset;
    EXPECT_NEAR(centre.x, 4000.0f, 1.0f);
    EXPECT_NEAR(centre.y, 2000.0f, 1.0f);
    EXPECT_FALSE(window->detail_root()->is_visible()) << "below 0.1 the mirror rests";
    window->_on_zoom_in();
    EXPECT_FALSE(window->_fit_to_map);
}

TEST_F(Minimap, TheMirrorCopiesFinishedChunksOneLayerAFrameAndFollowsRebuildsAndFloors) {
    // Three layers make the copy of this chunk last several frames, which the counts below depend
    // on.
    scene->chunk(0, 0, 0, true, 3);
    game::ChunkNode* building = scene->chunk(1, 0, 0, false);
    frame();
    EXPECT_EQ(window->chunk_copy("1,0,0"), nullptr) << "a chunk still being built is not mirrored";
    ASSERT_NE(window->chunk_copy("0,0,0"), nullptr);
    // The counter is read before the frame and compared after it, so the check does not depend on
    // how many copies the first frame made.
    const int made = window->layer_copies_made();
    frame();
    EXPECT_EQ(window->layer_copies_made(), made + 1) << "one layer copy a frame";
    // More frames than the remaining layers need: the child count of 3 shows that the copying
    // finished and that no layer was copied twice.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(window->chunk_copy("0,0,0")->get_child_count(), 3);
    const int syncs = window->syncs();
    frame();
    EXPECT_EQ(window->syncs(), syncs) << "no sync without a change";

    // The chunk is finished: it joins the tree and is copied.
    scene->map->add_child(std::move(scene->detached.back()));
    // The map owns the chunk now, so the vector holds only an empty pointer. The entry in
    // loaded_chunk_scenes is unchanged: joining the tree is what makes the chunk count as
    // finished.
    scene->detached.clear();
    frame();
    ASSERT_NE(window->chunk_copy("1,0,0"), nullptr);
    // Rebuilt as a new node under the same key: the old copy goes, a new one comes.
    engine::Node2D* old_copy = window->chunk_copy("1,0,0");
    // The reset frees the old node at once, while loaded_chunk_scenes still points to it. The next
    // line replaces that entry, and no frame may run between the two.
    scene->map->remove_child(building).reset();
    scene->chunk(1, 0, 0);
    frame();
    EXPECT_NE(window->chunk_copy("1,0,0"), old_copy);
    ASSERT_NE(window->chunk_copy("1,0,0"), nullptr);

    // A copy of floor 1 shows while floor 1 is previewed and hides the frame floor 0 is chosen again.
    scene->chunk(0, 0, 1);
    window->_on_floor_up();
    frame();
    ASSERT_NE(window->chunk_copy("0,0,1"), nullptr);
    // No frame runs before the check, so the button's handler itself has to hide the copy of the
    // other floor.
    window->_on_floor_down();
    EXPECT_FALSE(window->chunk_copy("0,0,1")->is_visible());
    EXPECT_EQ(window->floor_label()->get_text(), "Z +0");

    // A tile layer of the map's own, come and gone, is followed as the chunks are.
    for (const bool adds : {true, false}) {
        SCOPED_TRACE(adds ? "a layer of the map's own comes" : "it goes");
        // This frame takes up what is still pending from the steps before, so that the difference
        // measured below is exactly the one sync for the layer.
        frame();
        const int before = window->syncs();
        if (adds) scene->map->add_new<engine::TileMapLayer>("Ground");
        else scene->map->remove_child(scene->map->find_child("Ground", false)).reset();
        frame();
        EXPECT_EQ(window->syncs(), before + 1);
    }
}

TEST_F(Minimap, FloorButtonsStopAtTheEndsAndTheLabelShowsTheSign) {
    // Five presses more than the ten floors above 0. The second loop needs 20 presses to get from
    // +10 to -10 and again makes five extra.
    for (int i = 0; i < 15; ++i) window->_on_floor_up();
    EXPECT_EQ(window->floor_label()->get_text(), "Z +10");
    EXPECT_TRUE(window->button("FloorUpButton")->is_disabled());
    for (int i = 0; i < 25; ++i) window->_on_floor_down();
    EXPECT_EQ(window->floor_label()->get_text(), "Z -10");
    EXPECT_TRUE(window->button("FloorDownButton")->is_disabled());
    // The character stands on floor 0, so following it again brings the choice back from -10 to 0.
    window->_on_recenter();
    EXPECT_EQ(window->selected_floor, 0) << "recenter follows the character again";
}

TEST_F(Minimap, APingTargetOnlyForAPointOfTheOpenMapOffItsButtons) {
    // A hit carries this map and channel in its context, and without a map id there is no target,
    // as a case below checks.
    pings->set_context("7", 2);
    scene->local->set_position({320, 320});
    frame();
    // Both are functions and not stored values because the cases move, close or collapse the
    // window, and the area has to be read afterwards.
    const auto area = [&] { return window->map_container()->get_global_rect(); };
    const auto middle = [&] { return area().position + area().size * 0.5f; };
    // The centre of the area is the character's tile.
    const std::optional<game::PingTarget> hit = window->get_ping_target_at_screen(middle());
    // Stops the test before an empty optional would be dereferenced. Tiles are 32 px wide, so the
    // character at 320 stands on tile 320 / 32 = 10.
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->x, 10);
    EXPECT_EQ(hit->y, 10);
    EXPECT_EQ(hit->z, 0);
    EXPECT_EQ(hit->context.map_id, "7");
    EXPECT_EQ(hit->context.channel_id, 2);
    // The point is asked for after arrange has run, so it belongs to the changed window.
    struct Case {
        const char* label;
        std::function<void()> arrange;
        std::function<Vector2()> at;
    };
    const auto corner = [&] { return area().position + Vector2{2.0f, area().size.y - 2.0f}; };
    // The case with the overview has to stay last: the lines that restore the window after each
    // case do not take the small overview away again, so a case added after it would run with it.
    const Case cases[] = {
        {"closed", [&] { window->_on_close_pressed(); }, middle},
        {"collapsed", [&] { window->set_collapsed(true); }, middle},
        {"panning", [&] { window->_map_panning = true; }, middle},
        {"on a button", [] {}, [&] { return window->button("ZoomInButton")->get_global_rect().position + Vector2{3, 3}; }},
        {"off the area", [] {}, [&] { return area().position - Vector2{5, 5}; }},
        {"empty context", [&] { pings->set_context("", 2); }, middle},
        {"outside the bounds", [&] { with_overview({64, 64}); }, corner},
    };
    // The control for the last case: the same corner is a target now, so only the 64 x 64 bounds
    // can be what refuses it later.
    EXPECT_TRUE(window->get_ping_target_at_screen(corner())) << "the corner is a target without an overview";
    for (const Case& c : cases) {
        c.arrange();
        EXPECT_FALSE(window->get_ping_target_at_screen(c.at())) << c.label;
        // Undoes whatever the case arranged, so each of the next cases starts open, expanded, not
        // panning and with a full context.
        window->_on_open_pressed();
        window->set_collapsed(false);
        window->_map_panning = false;
        pings->set_context("7", 2);
    }
}

TEST_F(Minimap, MarkerKindsFollowClassificationDispositionAndTheShownFloor) {
    struct Case {
        const char* classification;
        const char* disposition;
        const char* kind;
    };
    // Spaces around a word and upper case do not matter: "Aggressive " and " BOSS" count as
    // aggressive and boss. Each other disposition here, the empty one included, gives the passive
    // kind, and "event" is treated like a normal monster.
    const Case cases[] = {
        {"boss", "Aggressive ", "monster_boss_aggressive"}, {" BOSS", "coward", "monster_boss_passive"},
        {"event", "aggressive", "monster_aggressive"},      {"normal", "territorial", "monster_passive"},
        {"", "", "monster_passive"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MinimapWindow::_monster_marker_profile(c.classification, c.disposition), c.kind) << c.classification << "/" << c.disposition;
    EXPECT_EQ(MinimapWindow::marker_style("monster_boss_aggressive").size, 12.0f);
    EXPECT_EQ(MinimapWindow::marker_style("floor_up").icon, "arrow-up");
    // An unknown kind still gets a style, with the map pin as its icon.
    EXPECT_EQ(MinimapWindow::marker_style("something").icon, "map-pin");

    game::Monster* wolf = scene->entity<game::Monster>(1, {40, 40}, 0, scene->entities.monsters);
    wolf->classification = "boss";
    wolf->disposition = "Aggressive ";
    scene->entity<game::Monster>(2, {80, 40}, 1, scene->entities.monsters);
    scene->entity<game::NPCEntity>(3, {60, 60}, 0, scene->entities.npcs);
    scene->entity<game::RemotePlayer>(4, {20, 60}, 0, scene->entities.other_players);
    game::ChunkNode* chunk = scene->chunk(0, 0, 0);
    // The list is flat, three numbers for each transition: x, y and direction. (3, 4, 1) leads up,
    // (5, 5, 0) nowhere and (6, 7, -2) down, so the sign decides and not the distance. The
    // marker's key joins the chunk's key with x and y.
    chunk->set_meta("floor_transitions", Value::array({3, 4, 1, 5, 5, 0, 6, 7, -2}));
    frame();
    ASSERT_NE(window->entity_marker("monster:1"), nullptr);
    EXPECT_EQ(window->entity_marker("monster:1")->get_meta("marker_profile"), "monster_boss_aggressive");
    EXPECT_EQ(window->entity_marker("monster:2"), nullptr) << "another floor";
    EXPECT_NE(window->entity_marker("npc:3"), nullptr);
    EXPECT_NE(window->entity_marker("player:4"), nullptr);
    EXPECT_EQ(window->entity_marker("floor_transition:0,0,0:3:4")->get_meta("marker_profile"), "floor_up");
    EXPECT_EQ(window->entity_marker("floor_transition:0,0,0:5:5"), nullptr) << "direction 0 is no transition";
    EXPECT_EQ(window->entity_marker("floor_transition:0,0,0:6:7")->get_meta("marker_profile"), "floor_down");
    EXPECT_TRUE(window->player_marker()->is_visible());

    // A monster that turns passive keeps its marker, restyled; the rest stay as they were.
    const engine::Label* kept = window->entity_marker("monster:1");
    const std::size_t markers = window->marker_count();
    wolf->disposition = "passive";
    frame();
    EXPECT_EQ(window->entity_marker("monster:1"), kept);
    EXPECT_EQ(kept->get_meta("marker_profile"), game::MinimapWindow::_monster_marker_profile("boss", "passive"));
    EXPECT_NE(kept->get_meta("marker_profile"), "monster_boss_aggressive");
    EXPECT_EQ(window->marker_count(), markers);

    // A death frees the marker the same frame; previewing the floor above hides the own arrow.
    wolf->set_dead(true);
    // With floor 1 selected, the second monster, left out until now, gets its marker, while the
    // own character is still on floor 0.
    window->_on_floor_up();
    frame();
    EXPECT_EQ(window->entity_marker("monster:1"), nullptr);
    EXPECT_NE(window->entity_marker("monster:2"), nullptr);
    EXPECT_FALSE(window->player_marker()->is_visible());
}

// Each frame every marker stands where the map puts its character (the map's middle, plus the
// offset from the own character and the pan, times the zoom): after a move of its own, of the
// own character, a pan, a zoom or a resize of the map, and still when nothing moved. A monster
// and a player of one id are two markers.
TEST_F(Minimap, MarkersFollowTheirCharactersAndEveryChangeOfTheMapsPlacing) {
    // The monster and the player share id 5 on purpose. Their registries are separate, so only the
    // word in front of the id keeps their markers apart.
    game::Monster* wolf = scene->entity<game::Monster>(5, {40, 40}, 0, scene->entities.monsters);
    game::RemotePlayer* bo = scene->entity<game::RemotePlayer>(5, {20, 60}, 0, scene->entities.other_players);
    game::NPCEntity* sage = scene->entity<game::NPCEntity>(9, {60, 60}, 0, scene->entities.npcs);
    frame();
    struct Case {
        const char* label;
        std::function<void()> change;
    };
    // The changes add up, since nothing is undone between cases. The two cases without a change
    // check that markers hold their place both before any movement and after all of it.
    const Case cases[] = {
        {"nothing moved", [] {}},
        {"the monster moved", [&] { wolf->set_position({48, 36}); }},
        {"the own character moved", [&] { scene->local->set_position(scene->local->get_position() + Vector2{16, -8}); }},
        {"the map panned", [&] { window->map_pan_offset += Vector2{24, 12}; }},
        {"the map zoomed", [&] { window->zoom_level *= 2.0f; }},
        {"the map grew", [&] { window->set_size({320, 300}); }},
        {"the player and the NPC moved", [&] {
             // Far enough to the left to leave the map: the character is at x 16 and the pan adds
             // 24, so the player is 440 world pixels left of the centre.
             bo->set_position({-400, 60});
             sage->set_position({61, 62});
         }},
        {"nothing moved again", [] {}},
    };
    for (const Case& c : cases) {
        c.change();
        frame();
        // The world point shown in the middle of the map. It is worked out anew for each case
        // because both the character and the pan change.
        const Vector2 centre = scene->local->get_global_position() + window->map_pan_offset;
        for (const auto& [key, who] : {std::pair<const char*, const engine::Node2D*>{"monster:5", wolf},
                                       {"player:5", bo}, {"npc:9", sage}}) {
            const engine::Label* marker = window->entity_marker(key);
            ASSERT_NE(marker, nullptr) << c.label << " " << key;
            // With the centre at (0, 0) and zoom 0.5, a monster at (40, 40) would stand 20 px
            // right of and below the middle of the map.
            const Vector2 s = window->map_size * 0.5f + (who->get_global_position() - centre) * window->zoom_level;
            // A label's position is its top left corner, so half its size is taken off to put its
            // middle on the point.
            const Vector2 half = marker->get_size() * 0.5f;
            EXPECT_EQ(marker->get_position(), s - half) << c.label << " " << key;
            // A marker is visible as long as any part of it reaches into the map, so its middle
            // may lie up to half its size outside.
            EXPECT_EQ(marker->is_visible(), s.x >= -half.x && s.y >= -half.y && s.x <= window->map_size.x + half.x &&
                                                s.y <= window->map_size.y + half.y)
                << c.label << " " << key;
        }
        // Still three after the player has left the map: a marker out of view is hidden, not
        // removed.
        EXPECT_EQ(window->marker_count(), 3u) << c.label;
    }
    EXPECT_NE(window->entity_marker("monster:5"), window->entity_marker("player:5"));
    // A key has to match in full: a missing number, trailing characters, a lone minus sign or an
    // id that is not in view finds nothing. "monster:5x" must not be read as monster 5.
    for (const char* key : {"monster:", "monster:5x", "player:-", "npc:9 ", "monster:99"})
        EXPECT_EQ(window->entity_marker(key), nullptr) << key;
}

TEST(MinimapArrow, TheArrowTurnsTowardTheFacing) {
    // A quarter turn to the right adds 90 degrees, starting from -45 for up, so the unturned arrow
    // points to the upper right. Left is 225, written as -135. A facing that is not one of the
    // four words gives the same turn as down.
    const std::pair<const char*, float> rows[] = {{"up", -45.0f}, {"right", 45.0f}, {"down", 135.0f}, {"left", -135.0f}, {"NE", 135.0f}};
    for (const auto& [facing, degrees] : rows) EXPECT_EQ(MinimapWindow::facing_degrees(facing), degrees) << facing;
}

TEST(MinimapPingOverlay, OnlyLivePingsOfTheShownMapChannelAndFloorNearTheArea) {
    game::MinimapPingOverlay overlay;
    // The context holds the map id as the text "7" and the pings hold the number 7, so the two
    // forms have to compare as equal.
    const game::PingContext context{"7", 2};
    // A ping that passes each filter at time 10, with only the given fields replaced, so that a
    // case fails for one reason.
    const auto ping = [](Value changes = Value::object()) {
        Value p{{"kind", "danger"}, {"x", 3}, {"y", 3}, {"z", 0}, {"map_id", 7}, {"channel_id", 2}, {"created", 9.0}, {"expires", 12.0}};
        p.update(changes);
        return p;
    };
    struct Case {
        const char* label;
        Value entry;
        bool drawn;
    };
    // A replacement can change a field but not remove it, so the ping without a channel is made by
    // hand.
    Value no_channel = ping();
    no_channel.erase("channel_id");
    // A tile's centre is x * 32 + 16. Tile 1 is at 48, drawn at 50 + 48 - 112 = -14, and still
    // shown; tile 0 is at 16, drawn at -46, and left out. A ping that expires at 10.0 is already
    // gone at time 10.0.
    const Case cases[] = {
        {"a live ping here", ping(), true},
        {"another floor", ping({{"z", 1}}), false},
        {"another map", ping({{"map_id", 8}}), false},
        {"another channel", ping({{"channel_id", 1}}), false},
        {"no channel", no_channel, false},
        {"an unknown kind", ping({{"kind", "party"}}), false},
        {"expired", ping({{"expires", 10.0}}), false},
        {"14 px outside the area", ping({{"x", 1}}), true},
        {"46 px outside the area", ping({{"x", 0}}), false},
    };
    for (const Case& c : cases) {
        // At zoom 1 the world point (112, 112), tile 3's centre, is the middle of a 100 x 100 area.
        overlay.update_markers({c.entry}, {112, 112}, 1.0, {100, 100}, context, 0, 10.0);
        EXPECT_EQ(overlay.shown().size(), c.drawn ? 1u : 0u) << c.label;
    }
    // A hundred equal pings that would each be shown alone: only the upper limit can reduce them.
    std::deque<Value> many(100, ping());
    overlay.update_markers(many, {112, 112}, 1.0, {100, 100}, context, 0, 10.0);
    EXPECT_EQ(overlay.shown().size(), game::MinimapPingOverlay::MAX_SHOWN);
}

TEST_F(Minimap, TheChannelDropDownSwitchesReEnablesOnFailureAndLogsIt) {
    auto* session = tree.add_autoload_new<game::GameSessionServiceNew>("GameSessionServiceNew");
    auto* hud = add<minimap_test::FakeHud>();
    global->selected_world = {{"channels", Value::array({{{"channel_id", 0}, {"ws_url", "ws://127.0.0.1:1"}},
                                                         {{"channel_id", 1}, {"ws_url", "ws://127.0.0.1:1"}},
                                                         {{"channel_id", 2}, {"ws_url", "ws://127.0.0.1:1/channel/2"}}})}};
    global->selected_channel_id = 1;
    // Called by hand because the window was built in SetUp, before a world and a channel were
    // chosen.
    window->_setup_channel_selector();
    engine::PopupMenu* menu = window->channel_button()->get_popup();
    ASSERT_EQ(menu->get_item_count(), 2) << "channel 0 is left out";
    // An item's id is its channel's number and not its place in the list: the item at index 1 has
    // id 2. The checked item at index 0 is channel 1, the current one.
    EXPECT_EQ(menu->get_item_id(1), 2);
    EXPECT_TRUE(menu->is_item_checked(0));
    std::vector<std::string> failures;
    session->channel_switch_failed.connect([&](const std::string& m) { failures.push_back(m); });

    window->_on_channel_menu_id_pressed(1);
    EXPECT_TRUE(failures.empty()) << "the current channel does nothing";
    EXPECT_FALSE(window->channel_button()->is_disabled());

    // Channel 2 goes to the session's switch; without a character it fails, and the button comes back.
    window->_on_channel_menu_id_pressed(2);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_FALSE(window->channel_button()->is_disabled());
    // The label is back to channel 1 since the switch failed. The expected text goes through the
    // same key and format, so it does not depend on a loaded catalog.
    EXPECT_EQ(window->channel_button()->get_text(), engine::TextFormat::format(engine::tr("MINIMAP_CHANNEL"), 1));
    ASSERT_EQ(hud->lines.size(), 1u);
    // The type tells which log method was used: add_game_log would have stored "info".
    EXPECT_EQ(hud->lines[0], std::make_pair(failures[0], std::string("error")));
    window->_on_channel_switch_failed("");
    EXPECT_EQ(hud->lines.size(), 1u) << "an empty message adds no line";

    global->selected_world = Value::object();
    window->_setup_channel_selector();
    EXPECT_FALSE(window->channel_bar()->is_visible()) << "a world without channels hides the bar";
}

TEST(MinimapOverview, ManifestRulesFloorsAndBounds) {
    FakeAtlas atlas;
    // With floor 0 shown, floors -1 and 0 are drawn and floor 2 is not. They span x 0 to 128 and
    // 64 to 192, so the bounds are 192 x 64.
    atlas.map("olimp", {{-1, {0, 0}, {128, 64}}, {0, {64, 0}, {128, 64}}, {2, {0, 0}, {32, 32}}});
    MinimapOverviewLayer layer;
    EXPECT_TRUE(layer.configure("olimp", 0));
    EXPECT_EQ(layer.drawn_count(), 2) << "floors -1 and 0";
    EXPECT_EQ(layer.bounds().position, (Vector2{0, 0}));
    EXPECT_EQ(layer.bounds().size, (Vector2{192, 64}));
    EXPECT_FALSE(layer.configure("olimp", 0)) << "unchanged";
    // The result tells whether anything changed, not whether anything is drawn: below the lowest
    // floor it is true with nothing left to show.
    EXPECT_TRUE(layer.configure("olimp", -5));
    EXPECT_EQ(layer.drawn_count(), 0);
    EXPECT_FALSE(layer.bounds().has_area());
    EXPECT_EQ(layer.manifest_reads(), 1) << "a floor change reuses the manifest";

    Value outside = Value::object();
    // The first path leads back to a picture that exists and is refused all the same for its "..".
    // The second lies outside data/minimaps.
    outside["0"] = {{"texture_path", "data/minimaps/olimp/../olimp/floor_0.png"}, {"origin", {0, 0}}, {"size", {32, 32}}};
    outside["1"] = {{"texture_path", "data/elsewhere/floor_1.png"}, {"origin", {0, 0}}, {"size", {32, 32}}};
    atlas.write("outside", Value{{"floors", outside}}.dump());
    Value many = Value::object();
    // Too many floors discard the whole list instead of cutting it short: 65 entries are expected
    // to give 0.
    for (int z = 0; z < 65; ++z) many[std::to_string(z)] = {{"texture_path", "data/minimaps/many/f.png"}, {"size", {32, 32}}};
    atlas.write("many", Value{{"floors", many}}.dump());
    atlas.write("zero", R"({"floors": {"0": {"texture_path": "data/minimaps/zero/f.png", "size": [0, 32]}}})");
    struct Case {
        const char* map;
        std::size_t floors;
    };
    // A map name has to be a plain folder name: "olimp/../olimp" gives nothing although it leads
    // to a real manifest. The last row shows that the same folder is read under its plain name.
    const Case cases[] = {{"..", 0}, {"olimp/../olimp", 0}, {"", 0}, {"outside", 0}, {"many", 0}, {"zero", 0}, {"olimp", 3}};
    for (const Case& c : cases) {
        MinimapOverviewLayer fresh;
        // floors() holds what the manifest gave, whichever floor is shown. A new layer for each
        // row keeps the floors of the row before out of the count.
        fresh.configure(c.map, 10);
        EXPECT_EQ(fresh.floors().size(), c.floors) << c.map;
    }
}

TEST(MinimapGeometry, FitZoomAndClampedCentres) {
    // A margin of 12 px is taken off first: 188 / 940 = 0.2 across and 188 / 470 = 0.4 down, and
    // the smaller one shows everything. An area of only 12 px, or bounds without a width, gives
    // 0.1.
    EXPECT_FLOAT_EQ(MinimapOverviewLayer::fit_zoom({{0, 0}, {940, 470}}, {200, 200}), 0.2f);
    EXPECT_FLOAT_EQ(MinimapOverviewLayer::fit_zoom({{0, 0}, {940, 470}}, {12, 200}), 0.1f);
    EXPECT_FLOAT_EQ(MinimapOverviewLayer::fit_zoom({{0, 0}, {0, 470}}, {200, 200}), 0.1f);
    struct Case {
        const char* label;
        Vector2 requested;
        Vector2 viewport;
        float zoom;
        Vector2 expected;
    };
    const Rect2 bounds{{0, 0}, {1000, 100}};
    // At zoom 1 a 200 px view shows 188 px inside its margin, so its centre stays at least 94 from
    // either end and -50 becomes 94. The bounds are only 100 high, less than 188, so y takes their
    // middle, 50. With nothing left inside the margin or a zoom of 0 there is no visible range to
    // clamp to.
    const Case cases[] = {
        {"inside", {500, 50}, {200, 200}, 1.0f, {500, 50}},
        {"past the left end", {-50, 50}, {200, 200}, 1.0f, {94, 50}},
        {"narrower bounds take their middle", {500, 0}, {200, 200}, 1.0f, {500, 50}},
        {"a tiny area leaves it alone", {-50, -50}, {12, 12}, 1.0f, {-50, -50}},
        {"zoom 0 leaves it alone", {-50, -50}, {200, 200}, 0.0f, {-50, -50}},
    };
    for (const Case& c : cases) {
        const Vector2 got = MinimapOverviewLayer::clamp_center(c.requested, bounds, c.viewport, c.zoom);
        EXPECT_FLOAT_EQ(got.x, c.expected.x) << c.label;
        EXPECT_FLOAT_EQ(got.y, c.expected.y) << c.label;
    }
}

}  // namespace
