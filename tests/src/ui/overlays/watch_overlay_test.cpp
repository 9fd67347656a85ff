// The watch overlay on a manual clock, over a stand-in scene that records what is done
// to the own character, the camera and the hotbar, with its commands and toasts caught:
// refusals change nothing, switching targets keeps the own character hidden, ending
// restores it once, next wraps within the channel, an NPC gets no card and no hotbar
// refresh, the cancel key is taken only while watching, and nothing works without the right.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventKey.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ProgressBar.h"
#include "src/core/default_input_map.h"
#include "src/core/global.h"
#include "src/entities/local_player.h"
#include "src/entities/npc_entity.h"
#include "src/entities/remote_player.h"
#include "src/ui/overlays/watch_overlay.h"
#include "src/ui/overlays/watch_scene.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

using engine::Value;
using game::WatchOverlay;
namespace val = engine::val;

// Getters hand back whatever the fixture planted, and the setters only record their calls in
// public fields, so a test can tell one call from two. SetUp gives ownership away with set_scene
// and keeps a raw pointer for reading these records.
struct StandInScene : game::WatchScene {
    game::LocalPlayer* own = nullptr;
    engine::Node2D* cam = nullptr;
    // The key is the pair (npc, id), so a player and an NPC with the same number stay apart. An id
    // with no entry stands for a character that is not in view, as player 9 does below.
    std::map<std::pair<bool, std::int64_t>, game::Entity*> characters;
    std::vector<Value> hotbars;  // every watched hotbar shown
    int restores = 0;
    // Holds the last visibility asked for per entity. A later call overwrites the earlier one, so
    // this is a state and not a history.
    std::map<game::Entity*, bool> overhead;

    game::LocalPlayer* own_character() const override { return own; }
    engine::Node2D* camera() const override { return cam; }
    // Looks up with find because a miss has to come back as null without adding an entry to the
    // map.
    game::Entity* character(bool npc, std::int64_t id) const override {
        const auto it = characters.find({npc, id});
        return it == characters.end() ? nullptr : it->second;
    }
    void set_overhead_visible(game::Entity* entity, bool visible) override { overhead[entity] = visible; }
    void show_watched_hotbar(const Value& slots) override { hotbars.push_back(slots); }
    void restore_own_hotbar() override { ++restores; }
    // Only the cell is recorded; the second argument is ignored.
    void stream_around(engine::Vector2i cell, int) override { streamed.push_back(cell); }
    std::vector<engine::Vector2i> streamed;
};

// Only id, name and channel differ between rows, so the outcome of stepping through a list can
// depend on nothing else.
Value player_row(std::int64_t id, const char* name, std::int64_t channel) {
    return {{"id", id}, {"name", name}, {"level", 5}, {"profession", "mage"}, {"channel_id", channel}, {"map_name", "Radezedore"}};
}

class WatchOverlayTest : public ::testing::Test {
protected:
    // The translations, the input map and the right are in place before the overlay is built, so
    // no test starts from a half-prepared state.
    void SetUp() override {
        testfixture::load_packaged_translations().set_locale("en");
        game::DefaultInputMap::install();
        global = tree.add_autoload_new<game::Global>("Global");
        global->is_gm = true;
        engine::Node* root = tree.get_root();
        own = root->add_new<game::LocalPlayer>();
        // The camera is a child of the own character. A local position of (0, 0) therefore means
        // that it sits on that character, which the tests below rely on.
        camera = own->add_new<engine::Node2D>("Camera");
        seven = root->add_new<game::RemotePlayer>("Seven");
        // The two targets stand at different places away from the origin, so a camera on one
        // cannot pass for a camera on the other or for one left at rest.
        seven->set_global_position({320.0f, 160.0f});
        elder = root->add_new<game::NPCEntity>("Elder");
        elder->set_global_position({-64.0f, 96.0f});
        auto stand_in = std::make_unique<StandInScene>();
        // The raw pointer has to be taken before the move below, which leaves stand_in empty.
        scene = stand_in.get();
        scene->own = own;
        scene->cam = camera;
        scene->characters[{false, 7}] = seven;
        scene->characters[{true, 501}] = elder;
        overlay = root->add_new<WatchOverlay>();
        overlay->set_size({1280.0f, 720.0f});
        overlay->set_scene(std::move(stand_in));
        // Commands are kept in the order they were sent, and each is answered with true.
        overlay->set_sender([this](const std::string& command, const Value& params) {
            sent.push_back({command, params});
            return true;
        });
        overlay->set_notify([this](WatchOverlay::Notice notice, const std::string& text) { toasts.push_back({notice, text}); });
        // A step of zero seconds runs the tree once without using up any time, so the refresh
        // interval measured by the tests is not shortened.
        tree.step(0.0);
    }
    // The translation server is shared by the whole process. Without the clear, the texts loaded
    // in SetUp would stay for whatever test runs next.
    void TearDown() override { engine::TranslationServer::get().clear(); }

    // Plays the server's message that a watch has begun. An empty npc marks the target as a
    // player.
    void watch_player(std::int64_t id, const std::string& name) {
        overlay->on_watch_state({{"active", true}, {"player_id", id}, {"npc", ""}, {"name", name}, {"reason", ""}});
    }
    // Advances in ticks of 0.1 s. The slack of 1e-9 absorbs rounding: ten additions of 0.1 give
    // slightly less than 1.0, which would otherwise start an eleventh tick.
    void step(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += 0.1) tree.step(0.1);
    }
    int count(const std::string& command) const {
        int n = 0;
        for (const auto& [c, params] : sent) n += c == command ? 1 : 0;
        return n;
    }
    // The release follows the press so that the key is not left held for the next call. The answer
    // is read from the press event after it has gone through the tree.
    bool press_escape() {
        engine::InputEventKey press(engine::Key::ESCAPE, true);
        tree.push_input(press);
        engine::InputEventKey release(engine::Key::ESCAPE, false);
        tree.push_input(release);
        return press.is_handled();
    }

    // The node pointers below are borrowed from this tree, and scene is borrowed from the overlay.
    // None of them may be deleted by a test.
    engine::SceneTree tree;
    game::Global* global = nullptr;
    game::LocalPlayer* own = nullptr;
    engine::Node2D* camera = nullptr;
    game::RemotePlayer* seven = nullptr;
    game::NPCEntity* elder = nullptr;
    StandInScene* scene = nullptr;
    WatchOverlay* overlay = nullptr;
    std::vector<std::pair<std::string, Value>> sent;
    std::vector<std::pair<WatchOverlay::Notice, std::string>> toasts;
};

TEST_F(WatchOverlayTest, RefusalsAreKnownByTheirCodesAndGetTheirKeys) {
    // Codes are matched exactly: "self" is a refusal while "SELF" and the empty string are not.
    // "target_lost" and "stopped" end a running watch, so they do not count as refusals.
    const std::pair<const char*, bool> cases[] = {
        {"no_character", true}, {"self", true}, {"offline", true}, {"other_channel", true}, {"queue_full", true},
        {"forbidden", true}, {"gm_in_dungeon", true}, {"unknown_npc", true}, {"target_lost", false}, {"stopped", false},
        {"", false}, {"SELF", false},
    };
    for (const auto& [reason, refusal] : cases) {
        EXPECT_EQ(WatchOverlay::is_refusal(reason), refusal) << reason;
        if (!refusal) continue;
        const std::string key = WatchOverlay::reason_key(reason);
        // Searching backwards from position 0 can only match at the start, so a result of 0 means
        // that the key begins with the prefix.
        EXPECT_EQ(key.rfind("GM_SPECTATE_REASON_", 0), 0u);
        EXPECT_NE(engine::tr(key), key) << "a text for " << reason;
    }
}

TEST_F(WatchOverlayTest, ARefusalWhileWatchingKeepsTheTargetAndOnlyToasts) {
    watch_player(7, "Seven");
    // Starting a watch already sends commands of its own, so the test compares with this count and
    // does not expect an empty list.
    const std::size_t before = sent.size();
    // The message says active false, yet the running watch must go on: the reason is a refusal
    // code, so it answers a new request and does not end the old one.
    overlay->on_watch_state({{"active", false}, {"reason", "other_channel"}});
    EXPECT_TRUE(overlay->is_active());
    EXPECT_EQ(overlay->target_id(), 7);
    EXPECT_EQ(sent.size(), before);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].first, WatchOverlay::Notice::ERROR);
    EXPECT_EQ(toasts[0].second, engine::tr("GM_SPECTATE_REASON_OTHER_CHANNEL"));
    EXPECT_FALSE(own->is_visible());
}

TEST_F(WatchOverlayTest, SwitchingTargetsKeepsTheOwnCharacterHiddenAndEndingRestoresItOnce) {
    watch_player(7, "Seven");
    EXPECT_FALSE(own->is_visible());
    EXPECT_FALSE(own->input_enabled());
    EXPECT_TRUE(overlay->is_visible());
    step(0.1);
    EXPECT_EQ(camera->get_global_position(), seven->get_global_position());
    EXPECT_FALSE(scene->overhead[own]);
    ASSERT_EQ(scene->streamed.size(), 1u) << "the map streams around the target, once per cell";
    EXPECT_EQ(scene->streamed[0], seven->position_cell());
    // Seven has not moved, so three more ticks stay in the same cell and must not stream again.
    step(0.3);
    EXPECT_EQ(scene->streamed.size(), 1u);
    watch_player(9, "Nine");  // not in view yet: the camera goes back to the own character
    step(0.1);
    EXPECT_FALSE(own->is_visible());
    EXPECT_FALSE(own->input_enabled());
    // This is the local position, so zero means back on the own character.
    EXPECT_EQ(camera->get_position(), engine::Vector2(0.0f, 0.0f));
    // A switch must not pass through the ending path, or the own hotbar would flash up between two
    // targets.
    EXPECT_EQ(scene->restores, 0);
    overlay->on_watch_state({{"active", false}, {"reason", "stopped"}});
    EXPECT_FALSE(overlay->is_active());
    EXPECT_FALSE(overlay->is_visible());
    EXPECT_TRUE(own->is_visible());
    EXPECT_TRUE(own->input_enabled());
    EXPECT_TRUE(scene->overhead[own]);
    EXPECT_EQ(scene->restores, 1);
    EXPECT_EQ(scene->streamed.back(), own->position_cell()) << "and around the own character again";
    EXPECT_TRUE(toasts.empty()) << "an end for another reason than target_lost is silent";
    overlay->on_watch_state({{"active", false}, {"reason", "stopped"}});
    EXPECT_EQ(scene->restores, 1) << "ending twice restores once";
}

TEST_F(WatchOverlayTest, ALostTargetEndsWithAToastNamingIt) {
    watch_player(7, "Seven");
    // The card's name differs from the one given at the start, so finding "Sevenfold" in the toast
    // proves that the name was taken from the card.
    overlay->on_card({{"id", 7}, {"npc", false}, {"name", "Sevenfold"}, {"level", 12}, {"hp", 40}, {"max_hp", 80}});
    overlay->on_watch_state({{"active", false}, {"reason", "target_lost"}});
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].first, WatchOverlay::Notice::INFO);
    EXPECT_NE(toasts[0].second.find("Sevenfold"), std::string::npos);
}

TEST_F(WatchOverlayTest, NextAndPreviousStayInTheChannelAndWrap) {
    watch_player(7, "Seven");
    // Players 3 and 8 share channel 1, while 7, 9 and 11 share channel 2. The ids are mixed so
    // that stepping must skip rows of the other channel.
    overlay->on_online_list(Value::array({player_row(3, "Tri", 1), player_row(7, "Seven", 2), player_row(8, "Ate", 1),
                                          player_row(9, "Nine", 2), player_row(11, "Elf", 2)}));
    struct Case {
        std::int64_t watched;
        int step;
        std::int64_t expected;
    };
    // In channel 2 the ring is 7, 9, 11, so one on from 11 is 7 and one back from 7 is 11. For 42
    // the ring is all five rows, and one on from the first, 3, gives 7.
    const Case cases[] = {{7, 1, 9}, {9, 1, 11}, {11, 1, 7}, {7, -1, 11}, {3, 1, 8}, {8, 1, 3}, {42, 1, 7}};  // 42 unlisted: all players, from the first
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.watched << " step " << c.step);
        watch_player(c.watched, "x");
        // Drops what watch_player caused, so that the last command left is the one from
        // step_target.
        sent.clear();
        overlay->step_target(c.step);
        ASSERT_EQ(count("spectate_start"), 1);
        EXPECT_EQ(val::get_int(sent.back().second, "player_id"), c.expected);
    }
    // The watched player alone in its channel: nothing to go to.
    overlay->on_online_list(Value::array({player_row(3, "Tri", 1), player_row(7, "Seven", 2)}));
    watch_player(7, "Seven");
    sent.clear();
    // Emitting the buttons' signals tests their connection too, not just the stepping itself.
    overlay->next_button()->pressed.emit();
    overlay->prev_button()->pressed.emit();
    EXPECT_TRUE(sent.empty());
}

TEST_F(WatchOverlayTest, CardsAndHotbarsCountOnlyForTheTarget) {
    watch_player(7, "Seven");
    EXPECT_EQ(count("spectate_hotbar"), 1);
    EXPECT_EQ(count("list_online"), 1);
    EXPECT_FALSE(overlay->card_panel()->is_visible()) << "no card before the first arrives";
    overlay->on_card({{"id", 9}, {"npc", false}, {"name", "Nine"}, {"hp", 1}, {"max_hp", 2}});
    // Player 9 is not the target, so its card must not be stored even though none has arrived yet.
    EXPECT_TRUE(overlay->card().is_null());
    overlay->on_card({{"id", 7}, {"npc", false}, {"name", "Seven"}, {"level", 12}, {"profession", "mage"}, {"is_dead", true},
                      {"hp", 40}, {"max_hp", 80}, {"mana", 0}, {"max_mana", 0}, {"experience", 5}, {"exp_to_next", 20}, {"gold", 1234}});
    EXPECT_TRUE(overlay->card_panel()->is_visible());
    EXPECT_EQ(overlay->card_name_label()->get_text(), "Seven");
    EXPECT_EQ(overlay->bar(0)->get_value(), 40.0);
    EXPECT_EQ(overlay->bar(0)->get_max(), 80.0);
    EXPECT_EQ(overlay->bar(1)->get_max(), 1.0) << "a bar's maximum is at least 1";
    EXPECT_NE(overlay->bar_text(0)->get_text().find("40"), std::string::npos);
    EXPECT_NE(overlay->gold_label()->get_text().find("1234"), std::string::npos);
    EXPECT_NE(overlay->subtitle_label()->get_text().find(engine::tr("GM_SPECTATE_TAG_DEAD")), std::string::npos);
    overlay->on_hotbar(9, Value::array({"heal"}));
    EXPECT_TRUE(scene->hotbars.empty());
    overlay->on_hotbar(7, Value::array({"fireball"}));
    ASSERT_EQ(scene->hotbars.size(), 1u);
    // The hotbar is asked for again every two seconds.
    step(4.0);
    // One request at the start, one after 2 s and one after 4 s make three.
    EXPECT_EQ(count("spectate_hotbar"), 3);
    for (const auto& [command, params] : sent)
        if (command == "spectate_hotbar") {
            EXPECT_EQ(val::get_int(params, "player_id"), 7);
        }
}

TEST_F(WatchOverlayTest, AnNpcHasNoCardAnEmptyHotbarAndNoRefresh) {
    // A filled npc key with player_id 0 marks an NPC. Its entity id is not known at this point.
    overlay->on_watch_state({{"active", true}, {"player_id", 0}, {"npc", "elder"}, {"name", "NPC_NAME_ELDER"}, {"reason", ""}});
    EXPECT_TRUE(overlay->is_watching_npc());
    // The empty hotbar is shown at once, since no answer with slots will be waited for.
    ASSERT_EQ(scene->hotbars.size(), 1u);
    EXPECT_TRUE(scene->hotbars[0].empty());
    EXPECT_EQ(count("list_npcs"), 1);
    EXPECT_FALSE(overlay->hotbar_refresh_running());
    step(0.1);
    EXPECT_EQ(camera->get_position(), engine::Vector2(0.0f, 0.0f)) << "found only once its card gives the entity id";
    // From an NPC's card the overlay takes the entity id, 501, with which the scene can find the
    // character. The card itself is not kept.
    overlay->on_card({{"id", 501}, {"npc", true}, {"name", "NPC_NAME_ELDER"}});
    EXPECT_TRUE(overlay->card().is_null());
    EXPECT_FALSE(overlay->card_panel()->is_visible());
    EXPECT_EQ(overlay->target_id(), 501);
    // Five seconds cover two refresh intervals, so a refresh left running would show up in the
    // count below.
    step(5.0);
    EXPECT_EQ(camera->get_global_position(), elder->get_global_position());
    EXPECT_EQ(count("spectate_hotbar"), 0);
    // The id matches the target, so it is the NPC rule and not the id check that must drop this
    // hotbar.
    overlay->on_hotbar(501, Value::array({"x"}));
    EXPECT_EQ(scene->hotbars.size(), 1u);
}

TEST_F(WatchOverlayTest, CancelIsTakenOnlyWhileWatching) {
    // While nothing is watched the key press has to stay unhandled, so that it remains free for
    // other uses.
    EXPECT_FALSE(press_escape());
    EXPECT_EQ(count("spectate_stop"), 0);
    watch_player(7, "Seven");
    EXPECT_TRUE(press_escape());
    EXPECT_EQ(count("spectate_stop"), 1);
}

TEST_F(WatchOverlayTest, WithoutTheRightEverythingIsIgnoredAndWatchingEnds) {
    watch_player(7, "Seven");
    global->is_gm = false;
    // The right is withdrawn without any message, so a tick is needed for the overlay to notice
    // and end the watch.
    step(0.1);
    EXPECT_FALSE(overlay->is_active());
    EXPECT_TRUE(own->is_visible());
    EXPECT_EQ(scene->restores, 1);
    sent.clear();
    watch_player(7, "Seven");
    // With the right, "self" would raise an error toast; without it even a refusal is silent.
    overlay->on_watch_state({{"active", false}, {"reason", "self"}});
    EXPECT_FALSE(overlay->is_active());
    EXPECT_TRUE(toasts.empty());
    EXPECT_FALSE(press_escape());
    EXPECT_TRUE(sent.empty());
}

TEST_F(WatchOverlayTest, TheBannerShowsServerTextLiterallyAndCutsIt) {
    // The name mixes a printf mark, a numbered placeholder, markup tags, a line break and 400 more
    // characters, to show that none of it is interpreted.
    watch_player(7, "%s {0} [b]x[/b]\n" + std::string(400, 'y'));
    const std::string title = overlay->title_label()->get_text();
    EXPECT_NE(title.find("%s {0} [b]x[/b]"), std::string::npos);
    EXPECT_EQ(title.find('\n'), std::string::npos);
    // The limit holds for the stored name, not just for the label. The text is plain ASCII, so its
    // size in bytes equals its number of characters.
    EXPECT_LE(overlay->target_name().size(), game::gm_text::MAX_SHOWN_CHARS);
}

}  // namespace
