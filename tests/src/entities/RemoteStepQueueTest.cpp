// The queue of server steps that other players, monsters and NPCs walk: timed
// glides from cell to cell, the jump when too far behind or too many steps wait,
// the lead-in of a turning step after a pause, frozen steps while dead, and where
// the three kinds differ (facings, defaults).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/SpriteFrames.h"
#include "src/entities/monster.h"
#include "src/entities/npc_entity.h"
#include "src/entities/remote_player.h"

namespace {

using engine::Vector2;
using engine::Vector2i;
using game::Entity;
using game::NPCEntity;
using game::RemotePlayer;
using game::RemoteStepQueue;

constexpr double FRAME = 1.0 / 60.0;

// Idle and five-frame walks in the four facings and two diagonals, as outfits have.
std::shared_ptr<engine::SpriteFrames> walk_frames() {
    auto frames = std::make_shared<engine::SpriteFrames>();
    for (const char* kind : {"idle", "walk", "death"})
        for (const char* pose : {"up", "down", "left", "right", "down_right", "up_left"}) {
            const std::string name = std::string(kind) + "_" + pose;
            frames->add_animation(name);
            for (int i = 0; i < (std::string(kind) == "walk" ? 5 : 2); ++i) frames->add_frame(name, nullptr);
        }
    return frames;
}

class RemoteStepQueueTest : public ::testing::Test {
protected:
    template <class T>
    T* make(Vector2i cell) {
        auto* e = tree.get_root()->add_new<T>();
        e->template add_new<engine::AnimatedSprite2D>(std::string(Entity::ANIM_NODE))->set_sprite_frames(frames);
        e->set_position(Entity::cell_centre(cell));
        e->target_grid = cell;
        e->latest_server_grid = cell;
        e->position_changed.connect([this](Vector2i c, int) { settled.push_back(c); });
        return e;
    }
    void frame(double seconds = FRAME) { tree.step(seconds); }
    void frames_for(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += FRAME) frame();
    }

    engine::SceneTree tree;
    std::shared_ptr<engine::SpriteFrames> frames = walk_frames();
    std::vector<Vector2i> settled;
};

TEST_F(RemoteStepQueueTest, MoreThanFiveWaitingStepsJumpToTheNewestWhileFiveGlideOneAfterAnother) {
    auto* six = make<RemotePlayer>({0, 0});
    for (int i = 1; i <= 8; ++i) six->move_remote(Entity::cell_centre({i, 0}), 400);
    frame();
    EXPECT_EQ(six->get_position(), Entity::cell_centre({8, 0}));
    EXPECT_EQ(six->target_grid, (Vector2i{8, 0}));
    EXPECT_TRUE(six->steps().pending_remote_moves().empty());
    EXPECT_FALSE(six->steps().remote_is_animating());

    auto* five = make<RemotePlayer>({0, 4});
    const int durations[] = {100, 200, 300, 400, 500};
    for (int i = 0; i < 5; ++i) five->move_remote(Entity::cell_centre({i + 1, 4}), durations[i]);
    // Each step takes its own time; the next starts in the frame the last ends and glides from the next frame.
    frame(0.05);
    EXPECT_NEAR(five->get_position().x, Entity::cell_centre({0, 4}).x + 16.0f, 1e-3);
    frame(0.051);  // time left over is not carried into the next step
    EXPECT_EQ(five->get_position(), Entity::cell_centre({1, 4}));
    EXPECT_EQ(five->steps().remote_anim_duration_ms(), 200);
    frame(0.1);
    EXPECT_NEAR(five->get_position().x, Entity::cell_centre({1, 4}).x + 16.0f, 1e-3);
    frame(0.101);
    frame(0.301);
    frame(0.401);
    frame(0.25);
    EXPECT_TRUE(five->steps().remote_is_animating());
    EXPECT_NEAR(five->get_position().x, Entity::cell_centre({4, 4}).x + 16.0f, 1e-3);
    frame(0.251);
    EXPECT_EQ(five->get_position(), Entity::cell_centre({5, 4}));
    EXPECT_EQ(settled.size(), 5u);
}

TEST_F(RemoteStepQueueTest, ArrivedJumpAndGlideByDistance) {
    struct Case {
        const char* what;
        Vector2 start_offset;  // from the centre of (3, 3), where the step ends
        bool glides;
        std::size_t signals;   // position_changed in the first frame
    };
    const Case cases[] = {
        {"under 1 px: placed at once, no signal", {0.99f, 0.0f}, false, 0},
        {"exactly 1 px: glides", {1.0f, 0.0f}, true, 0},
        {"200 px: glides", {200.0f, 0.0f}, true, 0},
        {"201 px: jumps and settles", {201.0f, 0.0f}, false, 1},
    };
    for (const Case& c : cases) {
        settled.clear();
        auto* p = make<RemotePlayer>({3, 3});
        p->set_position(Entity::cell_centre({3, 3}) + c.start_offset);
        p->move_remote(Entity::cell_centre({3, 3}), 400);
        p->move_remote(Entity::cell_centre({4, 3}), 400);  // the next one starts in the same frame
        frame();
        if (c.glides) {
            EXPECT_TRUE(p->steps().remote_is_animating()) << c.what;
            EXPECT_EQ(p->target_grid, (Vector2i{3, 3})) << c.what;
            EXPECT_EQ(p->steps().pending_remote_moves().size(), 1u) << c.what;
        } else {
            // The following step started at once and glides normally.
            EXPECT_EQ(p->target_grid, (Vector2i{4, 3})) << c.what;
            EXPECT_TRUE(p->steps().remote_is_animating()) << c.what;
            EXPECT_NEAR(p->get_position().x, Entity::cell_centre({3, 3}).x + 32.0f * FRAME / 0.4, 1e-3) << c.what;
        }
        EXPECT_EQ(settled.size(), c.signals) << c.what;
        if (c.signals) {
            EXPECT_EQ(settled[0], (Vector2i{3, 3})) << c.what;
        }
        p->queue_free();
        frame(0.0);
    }
}

TEST_F(RemoteStepQueueTest, AStepWithoutADurationTakesTheKindsDefault) {
    struct Case {
        const char* what;
        int given_ms;
        int shown_ms;
        bool npc;
    };
    for (const Case& c : {Case{"player, 0", 0, 400, false}, Case{"player, negative", -5, 400, false},
                          Case{"npc, 0", 0, 1000, true}, Case{"player, huge", 2'000'000, 10'000, false}}) {
        Entity* e = c.npc ? static_cast<Entity*>(make<NPCEntity>({0, 0})) : make<RemotePlayer>({0, 0});
        e->move_remote(Entity::cell_centre({1, 0}), c.given_ms);
        frame();
        const RemoteStepQueue& q = c.npc ? static_cast<NPCEntity*>(e)->steps() : static_cast<RemotePlayer*>(e)->steps();
        EXPECT_EQ(q.remote_anim_duration_ms(), c.shown_ms) << c.what;
        e->queue_free();
        frame(0.0);
    }
}

TEST_F(RemoteStepQueueTest, ATurnGetsALeadInOnlyAfterTheCharacterStoodForAFrame) {
    // Back to back: east then south without a gap, no lead-in on the turn.
    auto* p = make<RemotePlayer>({0, 0});
    p->move_remote(Entity::cell_centre({1, 0}), 100);
    p->move_remote(Entity::cell_centre({1, 1}), 100);
    frame();
    EXPECT_TRUE(p->steps().remote_lead_in());  // the first step turned a standing character (down to right)
    frame(0.101);  // ends the first, starts the second at once
    EXPECT_EQ(p->facing(), "down");
    EXPECT_FALSE(p->steps().remote_lead_in());
    EXPECT_EQ(p->anim()->get_animation(), "walk_down");

    // The same turn after a frame of standing gets one: the walk shows the standing frame first.
    frame(0.101);
    EXPECT_FALSE(p->steps().remote_is_animating());
    frame();  // stands for a frame
    p->move_remote(Entity::cell_centre({2, 1}), 400);
    frame();
    EXPECT_TRUE(p->steps().remote_lead_in());
    EXPECT_EQ(p->anim()->get_frame(), 0);
    // Without a turn there is no lead-in even after standing.
    frames_for(0.5);
    frame();
    p->move_remote(Entity::cell_centre({3, 1}), 400);
    frame();
    EXPECT_FALSE(p->steps().remote_lead_in());
}

TEST_F(RemoteStepQueueTest, ADeadPlayerWaitsWithItsStepsAndSettlesOnTheNewestQueuedCell) {
    auto* p = make<RemotePlayer>({0, 0});
    p->move_remote(Entity::cell_centre({1, 0}), 400);
    frames_for(0.2);
    const Vector2 midway = p->get_position();
    p->set_dead(true);
    p->move_remote(Entity::cell_centre({2, 0}), 400);
    p->move_remote(Entity::cell_centre({3, 0}), 400);
    frames_for(1.0);
    EXPECT_EQ(p->get_position(), midway);  // frozen
    EXPECT_EQ(p->anim()->get_animation(), "death_right");
    p->settle_authoritative_death_position();
    EXPECT_EQ(p->get_position(), Entity::cell_centre({3, 0}));
    EXPECT_EQ(p->target_grid, (Vector2i{3, 0}));
    EXPECT_EQ(p->latest_server_grid, (Vector2i{3, 0}));
    EXPECT_TRUE(p->steps().pending_remote_moves().empty());
    ASSERT_FALSE(settled.empty());
    EXPECT_EQ(settled.back(), (Vector2i{3, 0}));

    // Settling mid-step without queued steps lands on the shown step's end.
    auto* q = make<RemotePlayer>({0, 2});
    q->move_remote(Entity::cell_centre({1, 2}), 400);
    frames_for(0.1);
    q->set_dead(true);
    q->settle_authoritative_death_position();
    EXPECT_EQ(q->get_position(), Entity::cell_centre({1, 2}));
}

TEST_F(RemoteStepQueueTest, ADiagonalStepShowsAnOutfitsDiagonalWalkButAnNpcWalksSideways) {
    auto* player = make<RemotePlayer>({0, 0});
    auto* npc = make<NPCEntity>({0, 3});
    player->move_remote(Entity::cell_centre({1, 1}), 400);
    npc->move_remote(Entity::cell_centre({1, 4}), 400);
    frames_for(0.1);
    EXPECT_EQ(player->anim()->get_animation(), "walk_down_right");
    EXPECT_EQ(player->diagonal(), "down_right");
    EXPECT_EQ(npc->anim()->get_animation(), "walk_right");
    EXPECT_EQ(npc->facing(), "right");
    EXPECT_EQ(npc->diagonal(), "");
    frames_for(1.0);
    EXPECT_EQ(npc->anim()->get_animation(), "idle_right");
}

TEST_F(RemoteStepQueueTest, AFacingDuringAStepPlaysNoIdleAndTheWalkTurnsFromTheNextFrame) {
    auto* p = make<RemotePlayer>({0, 0});
    p->move_remote(Entity::cell_centre({1, 0}), 400);
    frames_for(0.1);
    ASSERT_EQ(p->anim()->get_animation(), "walk_right");
    p->apply_facing("up");
    EXPECT_EQ(p->anim()->get_animation(), "walk_right");
    frame();
    EXPECT_EQ(p->anim()->get_animation(), "walk_up");
    frames_for(0.5);
    p->apply_facing("left");  // standing: the idle of the facing at once
    EXPECT_EQ(p->anim()->get_animation(), "idle_left");
    p->apply_facing("");
    EXPECT_EQ(p->facing(), "left");
}

TEST_F(RemoteStepQueueTest, ResetPlacesAtOnceAndForgetsTheQueue) {
    auto* m = make<game::Monster>({0, 0});
    m->move_remote(Entity::cell_centre({1, 0}), 400);
    m->move_remote(Entity::cell_centre({2, 0}), 400);
    EXPECT_EQ(m->latest_server_grid, (Vector2i{2, 0}));
    frames_for(0.1);
    m->reset_position(Entity::cell_centre({9, 9}));
    EXPECT_EQ(settled.back(), (Vector2i{9, 9}));
    frames_for(0.5);
    EXPECT_EQ(m->get_position(), Entity::cell_centre({9, 9}));
    EXPECT_FALSE(m->steps().remote_is_animating());
}

}  // namespace
