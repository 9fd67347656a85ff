// The asleep layers around a character playing dead: one pair however often it is
// attached, the back layer just before the body and the front one last, both fading
// in from nothing; a detach takes them out at once, so an attach in the same frame
// starts afresh.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/SpriteFrames.h"
#include "src/effects/asleep_layer.h"
#include "src/effects/asleep_vfx.h"

namespace {

using game::AsleepLayer;
using game::AsleepVFX;

// An entity with a sibling on either side of the body, so that "just before the body" and "last of
// all" are different places from "first" and "next to it". The tree owns the nodes; the raw
// pointers are good for as long as the fixture.
class AsleepLayers : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::set_data_root(SOURCE_ROOT);
        entity = tree.get_root()->add_new<engine::Node2D>("Entity");
        entity->add_new<engine::Node2D>("Shadow");
        body = entity->add_new<engine::AnimatedSprite2D>("anim");
        entity->add_new<engine::Node2D>("Rings");
    }
    void TearDown() override { engine::Paths::set_data_root({}); }
    // The children's names in tree order, joined by commas, so one comparison checks presence,
    // number and place together.
    [[nodiscard]] std::string order() const {
        std::string names;
        for (const auto& child : entity->children()) names += (names.empty() ? "" : ",") + child->get_name();
        return names;
    }
    // Null when the child is missing or is not an AsleepLayer, so tests assert on it before
    // reading further.
    [[nodiscard]] AsleepLayer* layer(std::string_view name) const {
        return dynamic_cast<AsleepLayer*>(entity->find_child(name, false));
    }

    engine::SceneTree tree;
    engine::Node2D* entity = nullptr;
    engine::AnimatedSprite2D* body = nullptr;
};

TEST_F(AsleepLayers, OnePairWrapsTheBodyAndFadesInOnce) {
    AsleepVFX::attach(*entity, body);
    EXPECT_EQ(order(), "Shadow,AsleepVFXBack,anim,Rings,AsleepVFXFront");
    ASSERT_NE(layer("AsleepVFXBack"), nullptr);
    EXPECT_FLOAT_EQ(layer("AsleepVFXBack")->opacity(), 0.0f);
    // Half of the fade: 0.225 s brings the opacity from 0 to 0.5.
    tree.step(0.225);
    EXPECT_NEAR(layer("AsleepVFXFront")->opacity(), 0.5, 1e-4);
    // A second attach in the middle of the fade has to leave the running pair alone; a restart
    // would show as an opacity of 0.
    AsleepVFX::attach(*entity, body);
    EXPECT_EQ(order(), "Shadow,AsleepVFXBack,anim,Rings,AsleepVFXFront") << "no second pair";
    EXPECT_NEAR(layer("AsleepVFXBack")->opacity(), 0.5, 1e-4) << "the fade is not restarted";
    tree.step(0.5);
    EXPECT_FLOAT_EQ(layer("AsleepVFXBack")->opacity(), 1.0f);
    EXPECT_FLOAT_EQ(layer("AsleepVFXFront")->opacity(), 1.0f);
}

TEST_F(AsleepLayers, DetachIsAtOnceAndAnAttachInTheSameFrameStartsAfresh) {
    // Detaching with nothing attached must leave the other children as they are.
    AsleepVFX::detach(*entity);
    EXPECT_EQ(order(), "Shadow,anim,Rings");
    AsleepVFX::attach(*entity, body);
    tree.step(1.0);
    AsleepVFX::detach(*entity);
    EXPECT_EQ(order(), "Shadow,anim,Rings");
    EXPECT_FALSE(AsleepVFX::is_attached(*entity));
    // No step lies between the detach and this attach. Had the old pair only been queued for
    // removal, it would still be found here and no fresh one would start at opacity 0.
    AsleepVFX::attach(*entity, body);
    EXPECT_EQ(order(), "Shadow,AsleepVFXBack,anim,Rings,AsleepVFXFront");
    EXPECT_FLOAT_EQ(layer("AsleepVFXFront")->opacity(), 0.0f);
    // A step to flush anything still queued: the three own children and the new pair make 5, so a
    // late removal that hit the new layers would show.
    tree.step(0.0);
    EXPECT_EQ(entity->get_child_count(), 5);
}

TEST_F(AsleepLayers, ABodyThatIsNotTheEntitysChildGetsNothing) {
    // It bears the same name as the real body but hangs under the root, so a match by name alone
    // would be caught.
    auto* stranger = tree.get_root()->add_new<engine::AnimatedSprite2D>("anim");
    AsleepVFX::attach(*entity, stranger);
    AsleepVFX::attach(*entity, nullptr);
    EXPECT_EQ(order(), "Shadow,anim,Rings");
}

TEST_F(AsleepLayers, EachLayerLoopsTwentyFourClippedFramesAtTwelveASecond) {
    AsleepVFX::attach(*entity, body);
    for (std::string_view name : {AsleepVFX::BACK_NAME, AsleepVFX::FRONT_NAME}) {
        SCOPED_TRACE(std::string(name));
        AsleepLayer* l = layer(name);
        ASSERT_NE(l, nullptr);
        const auto& frames = l->get_sprite_frames();
        ASSERT_TRUE(frames);
        EXPECT_EQ(frames->get_frame_count("default"), AsleepVFX::FRAMES);
        EXPECT_DOUBLE_EQ(frames->get_animation_speed("default"), 12.0);
        EXPECT_TRUE(frames->get_animation_loop("default"));
        const auto* seventh = dynamic_cast<const engine::AtlasTexture*>(frames->get_frame_texture("default", 7).get());
        ASSERT_NE(seventh, nullptr);
        // Frames lie side by side in one row, each 96 x 128, and count from 0: frame 7 starts at x
        // = 672.
        EXPECT_EQ(seventh->get_region(), engine::Rect2(7 * 96, 0, 96, 128));
        EXPECT_FALSE(l->is_centered());
        EXPECT_EQ(l->get_offset(), engine::Vector2(-56, -88));
        EXPECT_EQ(l->get_frame(), 0);
    }
    // 25.5 frames at 12 a second are 2.125 s. Frame 25 of a loop of 24 is frame 1, and the extra
    // half frame keeps the time away from a frame boundary, where rounding could tip it. Both
    // layers have to agree, or front and back would come apart.
    tree.step(1.0 / 12.0 * 25.5);  // past one loop
    EXPECT_EQ(layer(AsleepVFX::BACK_NAME)->get_frame(), layer(AsleepVFX::FRONT_NAME)->get_frame());
    EXPECT_EQ(layer(AsleepVFX::BACK_NAME)->get_frame(), 1);
}

}  // namespace
