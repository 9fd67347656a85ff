// The pacing of a multi-hit sequence: each frame is released in the first frame
// callback at which its time has come, at the target's drawn point of that
// callback, and at the last point it was seen alive once it has died or gone.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/SceneTree.h"
#include "src/effects/multi_hit_combo_vfx.h"
#include "tests/src/effects/effect_fakes.h"

namespace {

using effect_fakes::FakeCharacter;
using engine::Value;
using engine::Vector2;
using game::MultiHitComboVFX;

Value frames(int count) {
    Value list = Value::array();
    for (int i = 0; i < count; ++i) list.push_back({{"text", std::to_string(i)}, {"play_outcome_audio", i % 2 == 0}});
    return list;
}

class Pacing : public ::testing::Test {
protected:
    void SetUp() override {
        target = tree.get_root()->add_new<FakeCharacter>();
        target->set_position({100, 50});
    }
    MultiHitComboVFX* start(const Value& list, double delay = 0.22, double interval = 0.045) {
        auto* p = tree.get_root()->add_new<MultiHitComboVFX>();
        if (!p->configure(target, list, delay, interval)) return nullptr;
        p->frame_presented.connect([this](const Value& frame, Vector2 at) {
            shown.push_back(frame["text"].get<std::string>());
            where.push_back(at);
        });
        p->outcome_presented.connect([this](const Value&) { ++sounds; });
        return p;
    }
    engine::SceneTree tree;
    FakeCharacter* target = nullptr;
    std::vector<std::string> shown;
    std::vector<Vector2> where;
    int sounds = 0;
};

TEST_F(Pacing, FramesComeWhenTheirTimeIsReachedAndFollowTheDrawnTarget) {
    ASSERT_NE(start(frames(3)), nullptr);
    EXPECT_TRUE(shown.empty());  // nothing before the first callback
    struct Step {
        double delta;
        std::size_t shown;
        Vector2 offset;
    };
    const Step steps[] = {{0.2, 0, {}}, {0.02, 1, {}}, {0.04, 1, {5, 0}}, {0.005, 2, {8, -2}}, {0.045, 3, {}}};
    for (const Step& s : steps) {
        target->presentation_offset = s.offset;
        tree.step(s.delta);
        ASSERT_EQ(shown.size(), s.shown) << "after " << s.delta;
    }
    EXPECT_EQ(where[0], (Vector2{100, 50}));
    EXPECT_EQ(where[1], (Vector2{108, 48}));  // the relocation's drawn point of that callback
    EXPECT_EQ(sounds, 2);                     // frames 0 and 2 carry a hit
}

TEST_F(Pacing, ADeadTargetHoldsItsLastPointAPlayingDeadOneIsStillFollowed) {
    ASSERT_NE(start(frames(4), 0.0, 0.1), nullptr);
    tree.step(0.01);
    target->playing_dead = true;
    target->set_position({120, 50});
    tree.step(0.1);
    target->dead = true;
    target->set_position({300, 300});
    tree.step(0.1);
    target->free();
    tree.step(0.1);
    ASSERT_EQ(where.size(), 4u);
    EXPECT_EQ(where[1], (Vector2{120, 50}));
    EXPECT_EQ(where[2], (Vector2{120, 50}));
    EXPECT_EQ(where[3], (Vector2{120, 50}));
}

TEST_F(Pacing, OddTimingsAreBoundedAndAMissingTargetIsRefused) {
    MultiHitComboVFX* p = start(frames(3), -1.0, 0.0);
    ASSERT_NE(p, nullptr);
    const engine::ObjectRef<MultiHitComboVFX> ref(p);
    tree.step(-5.0);  // counts as no time, yet a zero delay is due at once
    EXPECT_EQ(shown.size(), 1u);
    tree.step(0.002);
    EXPECT_EQ(shown.size(), 3u);
    tree.step(0.0);
    EXPECT_FALSE(ref.get());  // freed after the last frame
    EXPECT_EQ(start(Value::array()), nullptr);
    auto* orphan = tree.get_root()->add_new<MultiHitComboVFX>();
    EXPECT_FALSE(orphan->configure(nullptr, frames(2), 0.1, 0.1));
}

}  // namespace
