// The swift-foot trail on a manual frame clock and an injected millisecond clock:
// how far apart stamps fall at walking speeds, the per-source and per-frame limits,
// which track goes when 64 are held, the shared budget (none left, and the host's
// admission taking stamps back), and the ways a track ends.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/Texture.h"
#include "engine/render/Viewport.h"
#include "src/effects/swift_foot_trail_vfx.h"
#include "src/effects/transient_vfx_host.h"
#include "tests/src/effects/effect_fakes.h"

namespace {

using effect_fakes::FakeLastingActor;
using effect_fakes::Spark;
using engine::Vector2;
using game::EntitySpriteSnapshot;
using game::SwiftFootTrailVFX;

// Checks the trail's stamping rules by moving fake walkers through a scene tree whose time the
// tests set by hand. A test places a walker, gives it a track through `sync_condition`, then
// alternates moving the walker and calling `frame`; the trail reads the distance covered from the
// node itself, so the move has to come before the step. The clock, the picture and the budget
// reach the trail as lambdas over fixture members, so a changed member counts from the next step
// on. The last test leaves the fixture aside and drives the trail through the effect host, where
// effects compete with stamps for room.
class Trail : public ::testing::Test {
protected:
    void SetUp() override {
        view = engine::Viewport::of_tree(&tree);
        view->set_size({640, 480});
        trail = tree.get_root()->add_new<SwiftFootTrailVFX>([this] { return now; });
        ASSERT_TRUE(trail->configure(
            [this](const engine::Node*) {
                EntitySpriteSnapshot shot;
                shot.texture = texture;
                return shot;
            },
            [this] { return budget; }));
    }
    FakeLastingActor* walker(Vector2 at) {
        auto* a = tree.get_root()->add_new<FakeLastingActor>();
        a->set_position(at);
        a->walking = true;
        return a;
    }
    // One frame of `seconds`, the injected clock moving with it.
    void frame(double seconds) {
        // The cast drops the fraction: a frame of 1/60 s adds 16 ms here, so sixty frames move
        // this clock 960 ms while the tree is stepped a full second. The clock moves first, so the
        // step already sees the new time.
        now += static_cast<std::int64_t>(seconds * 1000.0);
        tree.step(seconds);
    }
    std::vector<Vector2> stamp_positions(std::int64_t source) const {
        std::vector<Vector2> at;
        for (const engine::Node2D* node : trail->active_stamp_nodes(source)) at.push_back(node->get_position());
        return at;
    }
    // The lambdas held by the trail read `now`, `budget` and `texture`. All three are declared
    // ahead of `tree`, so they are destroyed after it and outlive the nodes that can still call
    // those lambdas.
    std::int64_t now = 5000;
    int budget = 24;
    engine::TextureRef texture = engine::Texture::create(engine::Image(32, 32));
    engine::SceneTree tree;
    engine::Viewport* view = nullptr;
    SwiftFootTrailVFX* trail = nullptr;
};

TEST_F(Trail, StampsFallEveryEightPixelsOrEveryFortyFiveMillisecondsWhicheverIsLater) {
    struct Case {
        float px_per_frame;
        int emitting_frames;  // of 60 at 60 frames a second
        float first_stamp_x;  // the walker starts at x = 100
    };
    // At 2 px a frame, 8 px take four frames (67 ms, over the 45), so 60 / 4 = 15 stamps and the
    // first at 100 + 4 * 2 = 108. At 4 px, 8 px take only 33 ms, so the 45 ms decide: 1000 / 45
    // gives 22, and the first falls in the third frame, between 108 and 112.
    const Case cases[] = {
        {2.0f, 15, 108.0f},  // every fourth frame, at the end of that frame's segment
        {4.0f, 22, 110.0f},  // the interval rules: about every third frame (1 s / 45 ms), mid-segment
    };
    for (const Case& c : cases) {
        FakeLastingActor* a = walker({100, 100});
        ASSERT_TRUE(trail->sync_condition(1, a, 8000));
        // The trail's snapshot count runs on from one case to the next, so only the difference
        // belongs to this one.
        const std::uint64_t before = trail->snapshots_taken();
        float first_x = 0.0f;
        int most_alive = 0;
        for (int i = 0; i < 60; ++i) {
            a->set_position(a->get_position() + Vector2{c.px_per_frame, 0});
            frame(1.0 / 60.0);
            // Zero stands for "no stamp seen yet"; it can't be mistaken for a position, as the
            // walker starts at 100 and only moves right.
            if (first_x == 0.0f && !stamp_positions(1).empty()) first_x = stamp_positions(1).front().x;
            most_alive = std::max(most_alive, trail->active_stamp_count(1));
        }
        EXPECT_EQ(trail->snapshots_taken() - before, static_cast<std::uint64_t>(c.emitting_frames)) << c.px_per_frame;
        EXPECT_EQ(first_x, c.first_stamp_x) << c.px_per_frame;
        // Stamps come about 67 or 45 ms apart and have faded out by 140 ms, which leaves room for
        // two or three at a time.
        EXPECT_LE(most_alive, 3) << c.px_per_frame;
        EXPECT_GE(most_alive, 2) << c.px_per_frame;
        // Both cases use source 1 on the same trail, so the stamps and the track must go before
        // the next walker takes the id.
        trail->clear_all();
        a->free();
    }
}

TEST_F(Trail, ASourceNeverHoldsMoreThanThreeStampsAndOverwritesItsOldest) {
    FakeLastingActor* a = walker({100, 100});
    ASSERT_TRUE(trail->sync_condition(1, a, 8000));
    for (int i = 0; i < 4; ++i) {
        a->set_position(a->get_position() + Vector2{40, 0});
        // 40 px would allow five stamps at 8 px each, but 135 ms allow only 135 / 45 = 3, and the
        // later rule decides.
        frame(0.135);  // long frames: three stamps a frame, and the last frame's still alive
        EXPECT_EQ(trail->active_stamp_count(1), 3) << "frame " << i;
    }
    EXPECT_EQ(trail->pool_size(), 3) << "overwritten, not grown";
    // The walker stood at 100 + 4 * 40 = 260, so this is 140 px in one frame. The frame lasts just
    // 16 ms, far too short for the newest stamp to fade, so a count of zero comes from the jump.
    a->set_position({400, 100});  // a jump
    frame(0.016);
    EXPECT_EQ(trail->active_stamp_count(1), 0) << "a jump releases the source's stamps";
}

TEST_F(Trail, At64TracksTheOneEndingFirstGoes) {
    std::vector<FakeLastingActor*> walkers;
    for (int i = 0; i < 64; ++i) {
        walkers.push_back(walker({100, 100}));
        // Ids run from 1, since 0 is refused below; index 10 is therefore source 11. The clock
        // stands still in this test, so the time left alone orders the deadlines.
        ASSERT_TRUE(trail->sync_condition(i + 1, walkers.back(), i == 10 ? 500 : 8000 + i));
    }
    ASSERT_TRUE(trail->sync_condition(99, walker({100, 100}), 8000));
    EXPECT_EQ(trail->tracked_source_count(), 64);
    EXPECT_FALSE(trail->has_tracked_source(11)) << "the earliest deadline was evicted";
    EXPECT_TRUE(trail->has_tracked_source(99));
    EXPECT_FALSE(trail->sync_condition(0, walkers[0], 8000));
    EXPECT_TRUE(trail->sync_condition(1, walkers[0], 0)) << "no time left ends the track";
    EXPECT_FALSE(trail->has_tracked_source(1));
    FakeLastingActor* respawned = walker({300, 300});
    // Source 2 is still tracked with its first walker. The count was 63 after source 1 ended, and
    // staying there shows a replacement, not a second track.
    ASSERT_TRUE(trail->sync_condition(2, respawned, 8000));
    EXPECT_EQ(trail->tracked_source_count(), 63) << "a new node under the id replaces its track";
}

TEST_F(Trail, WithNoBudgetLeftNothingIsStampedAndLiveStampsGoAtTheNextFrame) {
    FakeLastingActor* a = walker({100, 100});
    ASSERT_TRUE(trail->sync_condition(1, a, 8000));
    // 12 px in 50 ms pass both limits once, which gives exactly one stamp.
    a->set_position({112, 100});
    frame(0.05);
    ASSERT_EQ(trail->active_stamp_count(), 1);
    budget = 0;
    a->set_position({124, 100});
    // The first stamp is only 50 ms old here and would still show, so its going is the budget's
    // doing.
    frame(0.05);
    EXPECT_EQ(trail->active_stamp_count(), 0);
    a->set_position({136, 100});
    frame(0.05);
    EXPECT_EQ(trail->active_stamp_count(), 0) << "none while the host is full";
    EXPECT_NEAR(SwiftFootTrailVFX::stamp_opacity_at(0.0), 0.24, 1e-6);
    // Halfway through the 0.14 s the remaining half is raised to 1.5: 0.24 * 0.354 is about 0.085.
    EXPECT_NEAR(SwiftFootTrailVFX::stamp_opacity_at(0.07), 0.24 * std::pow(0.5, 1.5), 1e-6);
    EXPECT_EQ(SwiftFootTrailVFX::stamp_opacity_at(0.14), 0.0);
}

TEST(TrailInTheHost, AdmissionTakesStampsBackBeforeAnyEffectAndTheManagerIsRebuiltOnDemand) {
    engine::SceneTree tree;
    engine::Viewport::of_tree(&tree)->set_size({640, 480});
    auto* host = tree.get_root()->add_new<game::TransientVFXHost>();
    SwiftFootTrailVFX* trail = host->swift_foot_trail_manager();
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->get_name(), "SwiftFootTrailVFX");
    auto* a = tree.get_root()->add_new<FakeLastingActor>();
    a->walking = true;
    a->set_position({100, 100});
    // No snapshot function is injected here, so the actor carries a real sprite with a frame to
    // take the picture from.
    auto* body = a->add_new<engine::AnimatedSprite2D>("anim");
    auto frames = std::make_shared<engine::SpriteFrames>();
    frames->add_frame("idle", engine::Texture::create(engine::Image(32, 32)));
    body->set_sprite_frames(frames);
    body->set_animation("idle");
    ASSERT_TRUE(host->sync_swift_foot_condition(1, a, 8000));
    for (int i = 0; i < 3; ++i) {
        // Each step covers 8 px in 50 ms, enough for one stamp, and after the third the oldest is
        // still younger than 140 ms.
        a->set_position(a->get_position() + Vector2{8, 0});
        tree.step(0.05);
    }
    ASSERT_EQ(host->swift_foot_trail_stamp_count(), 3);
    // The tree isn't stepped in this loop, so stamps can't age away; a lower count can only come
    // from admission. With 21 effects and 3 stamps 24 places are taken, and the 22nd effect leaves
    // 24 - 22 = 2 for stamps.
    for (int i = 0; i < 22; ++i) {
        auto spark = std::make_unique<Spark>();
        spark->configure(5.0);
        std::unique_ptr<engine::Node2D> node = std::move(spark);
        ASSERT_TRUE(host->admit_transient(node));
    }
    EXPECT_EQ(host->swift_foot_trail_stamp_count(), 2) << "the 22nd effect took back one stamp";
    EXPECT_EQ(host->_swift_foot_trail_active_budget(), 2);
    EXPECT_EQ(host->active_effect_count(), 22);

    // `trail` dangles from here on, so the rest asks the host. The order of the checks matters:
    // `swift_foot_trail` has to be read before the stamp count, because that query builds a new
    // manager.
    trail->free();
    host->clear_swift_foot_trails();
    EXPECT_EQ(host->swift_foot_trail(), nullptr) << "a clear makes no manager";
    EXPECT_EQ(host->swift_foot_trail_stamp_count(), 0) << "a query makes an empty one";
    EXPECT_NE(host->swift_foot_trail(), nullptr);
    EXPECT_EQ(host->swift_foot_tracked_source_count(), 0);
}

}  // namespace
