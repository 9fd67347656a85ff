// The dungeon completion summary against the stand-in world: its statistics, record line,
// rewards and members' loot for summaries with and without the player, the item tiles'
// badges, frames and tooltips, play again with its answers, and leaving.

#include <cmath>

#include "engine/ui/Panel.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/PanelContainer.h"
#include "src/ui/overlays/dungeon_summary.h"
#include "tests/src/ui/dungeon_scene_kit.h"

namespace {

using engine::Value;
using game::DungeonCompleteWindow;

// Tests send whole completion messages to the window and then read its widgets back. summary()
// builds the message and own() the player's entry in its member list, while complete() in the
// fixture delivers it and lets a few frames pass, so getters on the shared window w are read only
// after that. Tile checks call the static item_tile() and need no message. Replay and leave checks
// click a button, look at what was received on the other side, and answer with a world message.
Value summary(const Value& members, const Value& stats = Value::object(), const Value& rewards = Value::object()) {
    return {{"name_key", "DUNGEON_NAME_FORGOTTEN_CRYPT"}, {"return_in_ms", 45000}, {"stats", stats},
            {"rewards", rewards}, {"members", members}};
}

// Id 7 makes this the player's own entry; entries with id 8 stand for somebody else. A best_ms of
// 0 means no best time, so the window adds no row for it.
Value own(std::int64_t best_ms, bool record, const Value& items = Value::array()) {
    return {{"player_id", 7}, {"name", "Ann"}, {"items", items}, {"best_time_ms", best_ms}, {"new_record", record}};
}

class Summary : public testfixture::DungeonScene {
protected:
    // The base class goes first because the window is looked up in the scene it sets up. A failed
    // ASSERT here keeps the test body from running, so no test dereferences a null w.
    void SetUp() override {
        DungeonScene::SetUp();
        w = window<DungeonCompleteWindow>(DungeonCompleteWindow::NODE_NAME);
        ASSERT_NE(w, nullptr);
    }
    void complete(const Value& data) {
        world("dungeon_complete", data);
        settle(3);  // placed two frames on
    }
    std::vector<std::string> captions() const {
        std::vector<std::string> out;
        for (const auto& [caption, value] : w->stat_rows()) out.push_back(caption);
        return out;
    }
    DungeonCompleteWindow* w = nullptr;
};

TEST_F(Summary, WhatItShowsFollowsTheOwnEntry) {
    const Value stats{{"duration_ms", 754000}, {"killed", 23}, {"damage_dealt", 1234567}, {"gold_gained", -5}};
    struct Case {
        const char* what;
        Value members;
        bool replay, record;
        std::size_t rows;
    };
    // Lyra's entry carries a best time and a record on purpose: neither may show up as the
    // player's own. Being listed is enough for the replay button, while the seventh row needs a
    // best time above 0.
    const Case cases[] = {
        {"not listed", Value::array({{{"player_id", 8}, {"name", "Lyra"}, {"best_time_ms", 5000}, {"new_record", true}}}),
         false, false, 6},
        {"listed, best time 0", Value::array({own(0, false)}), true, false, 6},
        {"listed with a best time and a record", Value::array({own(702000, true)}), true, true, 7},
    };
    // All cases go to the same window, so each one also has to replace what the case before it
    // left behind.
    for (const Case& c : cases) {
        complete(summary(c.members, stats));
        ASSERT_TRUE(w->is_visible()) << c.what;
        EXPECT_EQ(w->replay_button()->is_visible(), c.replay) << c.what;
        EXPECT_EQ(w->record_label()->is_visible(), c.record) << c.what;
        // This has to be fatal, since the code after the loop indexes up to row 5.
        ASSERT_EQ(w->stat_rows().size(), c.rows) << c.what;
    }
    // The window still holds the last case here, the only one whose final row is the best time.
    const auto rows = w->stat_rows();
    // 754000 ms is 754 s, which is 12 minutes and 34 seconds.
    EXPECT_EQ(rows[0], std::make_pair(tr("DUNGEON_STAT_TIME"), std::string("12:34")));
    EXPECT_EQ(rows[2].second, "1 234 567");
    EXPECT_EQ(rows[5].second, "0");  // a negative figure reads 0
    // 702000 ms is 702 s, or 11:42. It comes from the own entry, not from the stats, and is placed
    // last.
    EXPECT_EQ(rows.back(), std::make_pair(tr("DUNGEON_STAT_BEST"), std::string("11:42")));
    EXPECT_EQ(w->name_label()->get_text(), tr("DUNGEON_NAME_FORGOTTEN_CRYPT"));
}

TEST_F(Summary, RewardLinesOrTheSingleNoneLine) {
    struct Case {
        Value rewards;
        std::vector<std::string> lines;
    };
    // A reward that is missing and one that is 0 are treated alike: in the second case exp 0
    // leaves no line between gold and job exp. The none line appears only when no reward is left
    // to list.
    const Case cases[] = {
        {{{"exp", 5400}}, {"5 400 " + tr("DUNGEON_REWARD_EXP")}},
        {{{"gold", 1250}, {"exp", 0}, {"job_exp", 800}},
         {"1 250 " + tr("DUNGEON_REWARD_GOLD"), "800 " + tr("DUNGEON_REWARD_JOB_EXP")}},
        {Value::object(), {tr("DUNGEON_LOOT_NONE")}},
        {Value::object(), {tr("DUNGEON_LOOT_NONE")}},  // the same summary again: still one line
    };
    for (const Case& c : cases) {
        complete(summary(Value::array({own(0, false)}), Value::object(), c.rewards));
        EXPECT_EQ(w->reward_lines(), c.lines);
    }
}

TEST_F(Summary, ItemTilesShowCountsDepotFramesAndTooltips) {
    struct Case {
        Value item;
        std::string tooltip;
        bool badge, frame;
    };
    // The name comes from the catalog, so the expected tooltips follow it when the item is
    // renamed.
    const std::string potion = game::ItemsDB::get()->get_display_name("health_potion");
    // A missing count means one, and one gets neither a badge nor a multiplier in the tooltip. The
    // depot flag adds a second tooltip line and the frame, independently of the count.
    const Case cases[] = {
        {{{"item_id", "health_potion"}}, potion, false, false},
        {{{"item_id", "health_potion"}, {"count", 1}}, potion, false, false},
        {{{"item_id", "health_potion"}, {"count", 3}}, potion + " \u00d73", true, false},
        {{{"item_id", "health_potion"}, {"depot", true}}, potion + "\n" + tr("DUNGEON_LOOT_IN_DEPOT"), false, true},
        // Not a catalog id: shown as it came, and never looked up as a file.
        {{{"item_id", "../../etc/passwd"}}, "../../etc/passwd", false, false},
    };
    for (const Case& c : cases) {
        // The caller owns the tile, which is freed at the end of each round; pointers to its
        // children must not be kept beyond that.
        std::unique_ptr<engine::Control> tile = DungeonCompleteWindow::item_tile(c.item);
        EXPECT_EQ(tile->get_custom_minimum_size(), engine::Vector2(32.0f, 32.0f));
        EXPECT_EQ(tile->get_tooltip_text(), c.tooltip) << c.item.dump();
        // The badge and frame nodes are absent when not needed, not merely hidden, so a null
        // lookup is the expected result.
        EXPECT_EQ(tile->get_node("Count") != nullptr, c.badge) << c.item.dump();
        EXPECT_EQ(tile->get_node("DepotFrame") != nullptr, c.frame) << c.item.dump();
        if (c.badge) {
            // The text can be fixed because the only case with a badge has a count of 3.
            EXPECT_EQ(tile->get_node_as<engine::Label>("Count")->get_text(), "3");
        }
    }
    // The temporary tile lives until the end of the whole expression, which keeps the icon valid
    // while its texture is read. The icon node exists even without a picture.
    EXPECT_EQ(DungeonCompleteWindow::item_tile({{"item_id", "../../etc/passwd"}})
                  ->get_node_as<engine::TextureRect>("Icon")
                  ->get_texture(),
              nullptr);
    // Members with items get tiles; one without gets the none line.
    complete(summary(Value::array({own(0, false, Value::array({{{"item_id", "health_potion"}, {"count", 2}}})),
                                   {{"player_id", 8}, {"name", "Lyra"}}})));
    // Rows keep the order of the member list: the player first, then Lyra, whose entry has no
    // items key at all.
    const std::vector<engine::Control*> rows = w->member_rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0]->get_node("Items/ItemTile"), nullptr);
    ASSERT_NE(rows[1]->get_node_as<engine::Label>("None"), nullptr);
    EXPECT_EQ(rows[1]->get_node_as<engine::Label>("None")->get_text(), tr("DUNGEON_LOOT_NONE"));
}

TEST_F(Summary, PlayAgainWaitsForItsOwnAnswer) {
    store->apply_state({{"name_key", "DUNGEON_NAME_FORGOTTEN_CRYPT"}, {"completed", true}});
    complete(summary(Value::array({own(0, false)})));
    // A ready check's result that no replay asked for is not this window's.
    world("dungeon_ready_result", {{"ok", false}, {"reason", "declined"}, {"player", "Lyra"}});
    // The window reacts to a ready result only while a replay of its own is pending, and no click
    // has happened yet.
    EXPECT_FALSE(w->status_label()->is_visible());

    click(w->replay_button());
    ASSERT_TRUE(received("dungeon_replay", 1));
    // The button stays disabled while the answer is awaited, so a second click cannot send the
    // request twice.
    EXPECT_TRUE(w->replay_button()->is_disabled());
    EXPECT_EQ(w->status_label()->get_text(), tr("DUNGEON_REPLAY_WAITING"));
    // The same message that was ignored above now counts, because the click made the window wait
    // for it.
    world("dungeon_ready_result", {{"ok", false}, {"reason", "declined"}, {"player", "Lyra"}});
    EXPECT_FALSE(w->replay_button()->is_disabled());
    // The literal sentence shows that the player's name from the message was filled into the
    // translation.
    EXPECT_EQ(w->status_label()->get_text(), "Lyra declined to enter.");

    click(w->replay_button());
    // The count is a running total, so the second request makes it 2.
    ASSERT_TRUE(received("dungeon_replay", 2));
    world("dungeon_ready_result", {{"ok", true}});
    // Unlike a refusal, a positive result does not end the waiting: the button stays disabled and
    // the text unchanged.
    EXPECT_TRUE(w->replay_button()->is_disabled());
    EXPECT_EQ(w->status_label()->get_text(), tr("DUNGEON_REPLAY_WAITING"));
    // Shown again from the tracker: enabled, the status cleared.
    store->reopen_summary();
    settle(3);
    EXPECT_FALSE(w->replay_button()->is_disabled());
    EXPECT_FALSE(w->status_label()->is_visible());
}

TEST_F(Summary, BackToTownWaitsForTheEndWhichHidesItEvenDuringADrag) {
    complete(summary(Value::array({own(0, false)})));
    const engine::Vector2 centred = w->panel()->get_position();
    const engine::Vector2 view = w->get_viewport_rect().size;
    // Rounding down keeps the panel on whole pixels: a view of 1281 and a panel of 600 would give
    // 340, not 340.5.
    EXPECT_EQ(centred.x, std::floor((view.x - w->panel()->get_size().x) / 2.0f));
    EXPECT_EQ(w->get_modulate().a, 1.0f);
    click(w->back_button());
    ASSERT_TRUE(received("dungeon_leave", 1));
    // The click only sends the request. The window stays until dungeon_left arrives.
    EXPECT_TRUE(w->is_visible());
    // A new summary while dragged away is centred again.
    drag(w->title_bar(), {100.0f, 60.0f});
    // Without this check a drag that did nothing would let the centring check below pass for no
    // reason.
    EXPECT_NE(w->panel()->get_position(), centred);
    complete(summary(Value::array({own(0, false)})));
    EXPECT_EQ(w->panel()->get_position(), centred);
    // The end of the run in the middle of a drag.
    const engine::Vector2 at = w->title_bar()->get_screen_rect().position + engine::Vector2{30.0f, 8.0f};
    // Only the press is sent, with no release, so the drag is still going on when the run ends.
    engine::InputEventMouseButton down(engine::MouseButton::LEFT, true, at);
    tree->push_input(down);
    world("dungeon_left", Value());
    EXPECT_FALSE(w->is_visible());
    engine::InputEventMouseMotion motion;
    // A drag that outlived the hiding would carry the panel 200 to the right, which the position
    // check below would catch.
    motion.position = at + engine::Vector2{200.0f, 0.0f};
    motion.relative = {200.0f, 0.0f};
    tree->push_input(motion);
    settle(2);
    EXPECT_EQ(w->panel()->get_position(), centred);
    // Escape hides it; closing sends nothing.
    store->apply_state({{"name_key", "DUNGEON_NAME_FORGOTTEN_CRYPT"}});
    complete(summary(Value::array({own(0, false)})));
    escape();
    EXPECT_FALSE(w->is_visible());
    // The one message is from the click on the back button earlier; Escape has added none.
    EXPECT_EQ(sent("dungeon_leave").size(), 1u);
}

}  // namespace
