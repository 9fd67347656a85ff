// A monster from its snapshots: the name rules shared with the battle list, the
// silent first second, the damage flash, death signalled once, the jump of a far
// reported position, and clicks and pushes by whether the server lets it be pushed.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/render/AnimatedSprite2D.h"
#include "src/entities/monster.h"
#include "src/entities/push_gesture.h"

namespace {

using engine::Value;
using engine::Vector2i;
using game::Entity;
using game::Monster;

// Checks the static name helpers on their own, with no Monster built. Each row prints its input or
// expected text on failure, so a broken case names itself.
TEST(MonsterNames, ClassificationDispositionAndDisplayNames) {
    // The input is a Value, not a string, so null and the number 7 can be passed. Text is trimmed
    // and lower-cased before matching, so " BOSS " gives "boss"; unknown, empty or non-text input
    // falls back to "normal".
    struct Classified {
        Value given;
        const char* normal;
    };
    for (const Classified& c : {Classified{" BOSS ", "boss"}, Classified{"Event", "event"}, Classified{"elite", "normal"},
                                Classified{"", "normal"}, Classified{nullptr, "normal"}, Classified{7, "normal"}})
        EXPECT_EQ(Monster::normalize_classification(c.given), c.normal) << c.given.dump();

    // The fallback counts only when the given value is not a known disposition: null takes
    // "territorial", while " AGGRESSIVE" wins over "coward". If the fallback is unknown too, as
    // with "calm" and "sleepy", the result is "passive".
    struct Disposed {
        Value given, fallback;
        const char* normal;
    };
    for (const Disposed& c : {Disposed{"Coward", "passive", "coward"}, Disposed{nullptr, "territorial", "territorial"},
                              Disposed{"calm", "sleepy", "passive"}, Disposed{" AGGRESSIVE", "coward", "aggressive"}})
        EXPECT_EQ(Monster::normalize_disposition(c.given, c.fallback), c.normal) << c.given.dump();

    // The level comes first, then the tag, then the name. Levels 0 and -3 add no level prefix, and
    // "normal" adds no tag.
    struct Shown {
        const char* base;
        const char* classification;
        std::int64_t level;
        const char* display;
    };
    for (const Shown& c : {Shown{"Wolf", "normal", 0, "Wolf"}, Shown{"Wolf", "boss", -3, "[BOSS] Wolf"},
                           Shown{"Wolf", "event", 5, "[5] [EVENT] Wolf"}, Shown{"Wolf", "boss", 12, "[12] [BOSS] Wolf"},
                           Shown{"%s %d", "boss", 1, "[1] [BOSS] %s %d"}})  // a name is never a pattern
        EXPECT_EQ(Monster::format_display_name(c.base, c.classification, c.level), c.display) << c.display;

    // A word starts after an underscore, at an inner capital and at a digit. A double underscore
    // still gives one space, and an empty type gives an empty name.
    for (const auto& [type, words] : std::vector<std::pair<std::string, std::string>>{
             {"cave_bat", "Cave Bat"}, {"darkKnight2", "Dark Knight 2"}, {"orc__chief", "Orc Chief"}, {"", ""}})
        EXPECT_EQ(Monster::title_words(type), words) << type;
}

// Holds one monster in a live tree under a hand-driven clock, and records its signals so that
// tests can count them.
class MonsterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The manual clock is global state, so TearDown must switch it off again or later tests
        // would run on a stopped clock.
        engine::Clock::set_manual(true);
        monster = tree.get_root()->add_new<Monster>();
        // The sprite carries the name the entity looks for but has no frames. The death test
        // relies on that: there is no fall animation to play.
        monster->add_new<engine::AnimatedSprite2D>(std::string(Entity::ANIM_NODE));
        monster->death_visual_requested.connect([this](Monster*) { ++deaths; });
        monster->monster_clicked.connect([this](std::int64_t, const std::string& b) { clicks.push_back(b); });
    }
    void TearDown() override { engine::Clock::set_manual(false); }
    // Moves the clock and the tree together in 0.05 s steps, clock first, so nodes stepped see the
    // new time. The 1e-9 margin keeps rounding in the sum from adding a step: wait(0.1) runs
    // exactly two.
    void wait(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.05) {
            engine::Clock::advance_seconds(0.05);
            tree.step(0.05);
        }
    }
    // A monster at full health, 50 of 50. Name, classification and pushable are left out, so tests
    // that use it as it stands see the defaults.
    Value snapshot(int x, int y) const {
        return {{"id", 61}, {"monster_id", "cave_bat"}, {"hp", 50}, {"max_hp", 50}, {"position", {{"x", x}, {"y", y}, {"z", 0}}}};
    }

    engine::SceneTree tree;
    // Not owned here: the node belongs to the tree.
    Monster* monster = nullptr;
    int deaths = 0;
    std::vector<std::string> clicks;
};

TEST_F(MonsterTest, AHitInTheFirstSecondIsSilentLaterOnesFlashAndARiseNeverDoes) {
    monster->setup_monster(snapshot(1, 1));
    // No name was sent, so the title is made from the type "cave_bat".
    EXPECT_EQ(monster->base_name(), "Cave Bat");
    EXPECT_EQ(monster->classification, "normal");
    // Half a second after setup is still inside the silent time. The hit must be stored all the
    // same: only the flash is held back.
    wait(0.5);
    monster->update_monster(Value{{"hp", 40}});
    EXPECT_FALSE(monster->is_flashing());
    EXPECT_EQ(monster->current_hp, 40);
    wait(1.5);  // two seconds in
    // A rise from 40 to 45 is tried first, after the silent time, so its lack of a flash can only
    // come from the direction of the change. The fall from 45 to 30 then flashes.
    monster->update_monster(Value{{"hp", 45}});
    EXPECT_FALSE(monster->is_flashing());
    monster->update_monster(Value{{"hp", 30}});
    EXPECT_TRUE(monster->is_flashing());
    wait(0.1);
    // Taken 0.1 s into the flash, near its strongest red. The tolerance allows for the coarse 0.05
    // s steps.
    const engine::Color peak = monster->anim()->get_modulate();
    EXPECT_NEAR(peak.r, 1.5f, 0.08f);
    EXPECT_NEAR(peak.g, 0.3f, 0.08f);
    // At 0.25 s in all the flash is over, and the colour must be exactly white again, with no tint
    // left behind.
    wait(0.15);
    EXPECT_FALSE(monster->is_flashing());
    EXPECT_EQ(monster->anim()->get_modulate(), (engine::Color{1, 1, 1, 1}));
    // Asked to be silent: no flash, and the quiet second starts again.
    monster->update_monster(Value{{"hp", 10}}, true);
    EXPECT_FALSE(monster->is_flashing());
}

TEST_F(MonsterTest, DeathIsSignalledOnceBeforeItLiesDownAndATypeChangeKeepsTheName) {
    monster->setup_monster(snapshot(1, 1));
    monster->monster_name = "Old Bat";
    // Updates are partial: keys that are not sent keep their values. The overhead name carries the
    // tag without the level, the classified one carries both.
    monster->update_monster(Value{{"classification", "boss"}, {"level", 3}});
    EXPECT_EQ(monster->get_overhead_name(), "[BOSS] Old Bat");
    EXPECT_EQ(monster->get_classified_display_name(), "[3] [BOSS] Old Bat");
    monster->update_monster(Value{{"monster_id", "vampire_bat"}});
    EXPECT_EQ(monster->monster_type, "vampire_bat");
    EXPECT_EQ(monster->get_overhead_name(), "[BOSS] Old Bat");

    // Starts false, so the later check also fails if the signal never comes. The listener reads
    // is_dead() during the signal, which pins the order: signal first, then the flag.
    bool alive_when_signalled = false;
    monster->death_visual_requested.connect([&](Monster* m) { alive_when_signalled = !m->is_dead(); });
    monster->update_monster(Value{{"is_dead", true}});
    // A repeated death report must not signal again, so the count stays at 1.
    monster->update_monster(Value{{"is_dead", true}});
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(alive_when_signalled);
    EXPECT_TRUE(monster->is_dead());
    // No fall animation: the monster leaves the map and cannot be picked.
    EXPECT_FALSE(monster->is_visible());
    EXPECT_FALSE(monster->is_pickable());
}

TEST_F(MonsterTest, AFarReportedPositionJumpsANearOneIsQueued) {
    monster->setup_monster(snapshot(0, 0));
    const engine::Vector2 target = Entity::cell_centre({4, 0});
    // Moves only the drawn position. The distance from there to the reported cell's centre decides
    // between walking and jumping, and the limit lies between 150 and 250 px.
    monster->set_position(target - engine::Vector2{150.0f, 0.0f});
    monster->update_monster(Value{{"position", {{"x", 4}, {"y", 0}}}});
    EXPECT_EQ(monster->steps().pending_remote_moves().size(), 1u) << "150 px: queued";
    // The reported cell is recorded at once, even while the step to it is still waiting.
    EXPECT_EQ(monster->latest_server_grid, (Vector2i{4, 0}));
    monster->reset_position(target - engine::Vector2{250.0f, 0.0f});
    // The same cell is reported again, yet the monster jumps: the drawn distance matters, not a
    // change of cell.
    monster->update_monster(Value{{"position", {{"x", 4}, {"y", 0}}}});
    EXPECT_TRUE(monster->steps().pending_remote_moves().empty()) << "250 px: placed at once";
    EXPECT_EQ(monster->get_position(), Entity::cell_centre({4, 0}));
    EXPECT_EQ(monster->target_grid, (Vector2i{4, 0}));
}

TEST_F(MonsterTest, APushableMonsterBecomesTheTargetOnReleaseOthersOnPress) {
    monster->setup_monster(snapshot(1, 1));
    engine::InputEventMouseButton press(engine::MouseButton::LEFT, true, {0, 0});
    monster->_input_event(press, 0);
    EXPECT_TRUE(press.is_handled());
    EXPECT_EQ(clicks, std::vector<std::string>{"left"});

    // Setting up the same monster again with the flag switches it to the push behaviour.
    Value pushable = snapshot(1, 1);
    pushable["pushable"] = true;
    monster->setup_monster(pushable);
    clicks.clear();
    engine::InputEventMouseButton press2(engine::MouseButton::LEFT, true, {0, 0});
    monster->_input_event(press2, 0);
    EXPECT_TRUE(clicks.empty()) << "the press only starts the gesture";
    EXPECT_TRUE(monster->push_gesture().is_dragging_push());
    engine::InputEventMouseButton release(engine::MouseButton::LEFT, false, {0, 0});
    // The release comes in through _input, not _input_event as the press did. With no motion in
    // between, the gesture ends as an ordinary left click.
    monster->_input(release);
    EXPECT_EQ(clicks, std::vector<std::string>{"left"});

    // The right button does not wait for a release, even on a pushable monster.
    engine::InputEventMouseButton right(engine::MouseButton::RIGHT, true, {0, 0});
    monster->_input_event(right, 0);
    EXPECT_EQ(clicks.back(), "right");
    engine::InputEventMouseButton middle(engine::MouseButton::MIDDLE, true, {0, 0});
    // The middle button is consumed but reports no click, so the count stays at two: one left, one
    // right.
    monster->_input_event(middle, 0);
    EXPECT_TRUE(middle.is_handled());
    EXPECT_EQ(clicks.size(), 2u);
}

// A monster's target ring and selection bar are made the first time each shows, kept after,
// and stand before its push line in paint order, as when all three were made as it entered.
TEST_F(MonsterTest, TheTargetRingAndSelectionBarAreMadeWhenFirstShownInTheirOldPlace) {
    // A gesture of the test's own, apart from the monster's; dragging it over the monster is what
    // creates the push line.
    game::PushGesture push;
    // Child names in child order, which is also the paint order under test.
    const auto names = [&] {
        std::vector<std::string> out;
        for (const auto& child : monster->children()) out.emplace_back(child->get_name());
        return out;
    };
    // A node not made yet counts as not shown, so one check covers both missing and hidden.
    const auto shown = [&](std::string_view name) {
        const auto* node = dynamic_cast<const engine::CanvasItem*>(monster->find_child(name, false));
        return node && node->is_visible();
    };
    // The starting children, taken before any marker is shown; later expectations are this list
    // plus the step's additions.
    const std::vector<std::string> entered = names();
    EXPECT_EQ(entered, (std::vector<std::string>{"PickShape", std::string(Entity::ANIM_NODE)}));
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> added;  // after what it entered with
        bool target, selection;
    };
    // The order of the steps matters, as nodes once made stay. The push line is made first yet
    // must end last, and the target ring is made after the selection bar yet must stand before it.
    // The last step hides both without removing them.
    const std::vector<Step> steps{
        {"untargeted", [&] { monster->set_targeted(false); monster->set_selected(false); }, {}, false, false},
        {"dragged", [&] { push.press({0, 0}); push.motion(*monster, {20, 0}); }, {"PushLine"}, false, false},
        {"selected", [&] { monster->set_selected(true); }, {"SelectionIndicator", "PushLine"}, false, true},
        {"targeted", [&] { monster->set_targeted(true); }, {"TargetIndicator", "SelectionIndicator", "PushLine"}, true, true},
        {"let go", [&] { monster->set_targeted(false); monster->set_selected(false); },
         {"TargetIndicator", "SelectionIndicator", "PushLine"}, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        std::vector<std::string> expected = entered;
        expected.insert(expected.end(), step.added.begin(), step.added.end());
        EXPECT_EQ(names(), expected);
        EXPECT_EQ(shown(Monster::TARGET_NODE), step.target);
        EXPECT_EQ(shown(Monster::SELECTION_NODE), step.selection);
    }
}

}  // namespace
