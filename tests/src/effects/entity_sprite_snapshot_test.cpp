// The record of an entity's current frame: the frame picked from the body
// sprite's animation, where an atlas region lies in its atlas, and the box the
// frame covers under the sprite's own transform. A generated atlas stands in for
// a character sheet.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/Texture.h"
#include "src/effects/entity_sprite_snapshot.h"

namespace {

using engine::Rect2;
using engine::Vector2;
using game::EntitySpriteSnapshot;

// The image is blank because only its size matters to these tests.
std::shared_ptr<engine::Texture> atlas(int w, int h) { return engine::Texture::create(engine::Image(w, h)); }

void expect_rect(const Rect2& actual, const Rect2& expected) {
    EXPECT_NEAR(actual.position.x, expected.position.x, 1e-4);
    EXPECT_NEAR(actual.position.y, expected.position.y, 1e-4);
    EXPECT_NEAR(actual.size.x, expected.size.x, 1e-4);
    EXPECT_NEAR(actual.size.y, expected.size.y, 1e-4);
}

// Every row builds its own entity with a one-frame animation, captures it once and compares the
// whole record.
TEST(EntitySnapshot, AFrameIsItsAtlasRegionItsSizeAndTheBoxItCoversUnderTheSpritesTransform) {
    const auto sheet = atlas(256, 128);
    struct Case {
        const char* name;
        engine::TextureRef frame;
        bool centered;
        Vector2 offset, position, scale;
        bool flip;
        // The box is 0.01 larger on each side than what is drawn. In the first row a centred 32 x
        // 48 frame lifted by 8 starts at (-16, -32), hence -16.01 and -32.01 with sizes of 32.02
        // and 48.02. The margin is added after scaling: 16 doubled is 32, and the box is still
        // 32.02.
        Rect2 bounds, uv;
        // Whole pixels: a region 31.7 wide gives 31 here and in the atlas rectangle, whereas the
        // box keeps 31.7 and comes to 31.72.
        Vector2 frame_size;
    };
    // Atlas rectangles are fractions of the 256 x 128 sheet: 64 / 256 = 0.25 and 48 / 128 = 0.375.
    // The trimmed row gets its margins back: the start 70 - 6 = 64 and 40 - 8 = 32, the size 6 +
    // 20 + 6 = 32 and 8 + 30 + 10 = 48, so it matches the first row's frame.
    const Case cases[] = {
        {"centred, lifted 8 px", engine::AtlasTexture::create(sheet, {64, 32, 32, 48}), true, {0, -8}, {}, {1, 1}, false,
         {-16.01f, -32.01f, 32.02f, 48.02f}, {0.25f, 0.25f, 0.125f, 0.375f}, {32, 48}},
        {"scaled twice, not centred", engine::AtlasTexture::create(sheet, {0, 0, 16, 16}), false, {}, {0, -4}, {2, 2},
         false, {-0.01f, -4.01f, 32.02f, 32.02f}, {0, 0, 0.0625f, 0.125f}, {16, 16}},
        {"flips leave the box alone", engine::AtlasTexture::create(sheet, {64, 32, 32, 32}), true, {}, {}, {1, 1}, true,
         {-16.01f, -16.01f, 32.02f, 32.02f}, {0.25f, 0.25f, 0.125f, 0.25f}, {32, 32}},
        {"a fractional region is floored", engine::AtlasTexture::create(sheet, {32.5f, 0, 31.7f, 32}), true, {}, {},
         {1, 1}, false, {-15.86f, -16.01f, 31.72f, 32.02f}, {32.5f / 256, 0, 31.0f / 256, 0.25f}, {31, 32}},
        {"a region of width 0 takes the atlas width", engine::AtlasTexture::create(sheet, {0, 0, 0, 32}), true, {}, {},
         {1, 1}, false, {-0.01f, -16.01f, 0.02f, 32.02f}, {0, 0, 1, 0.25f}, {256, 32}},
        {"a trimmed region (a shared page's) stands for its whole frame",
         engine::AtlasTexture::create(sheet, {70, 40, 20, 30}, {6, 8, 6, 10}), true, {}, {}, {1, 1}, false,
         {-16.01f, -24.01f, 32.02f, 48.02f}, {0.25f, 0.25f, 0.125f, 0.375f}, {32, 48}},
        {"a plain texture is its own frame", atlas(24, 40), true, {}, {}, {1, 1}, false,
         {-12.01f, -20.01f, 24.02f, 40.02f}, {0, 0, 1, 1}, {24, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node2D entity("Monster");
        // The node takes its name from the constant in the snapshot's own type, so the sprite is
        // found by the same name the capture looks for.
        auto* sprite = entity.add_new<engine::AnimatedSprite2D>(std::string(EntitySpriteSnapshot::BODY_SPRITE_NODE));
        auto frames = std::make_shared<engine::SpriteFrames>();
        frames->add_frame("idle_down", c.frame);
        sprite->set_sprite_frames(frames);
        sprite->set_animation("idle_down");
        sprite->set_centered(c.centered);
        sprite->set_offset(c.offset);
        sprite->set_position(c.position);
        sprite->set_scale(c.scale);
        sprite->set_flip_h(c.flip);
        const EntitySpriteSnapshot snapshot = game::capture_entity_sprite(&entity);
        // Fatal, since the fields of an empty record would only add misleading failures below.
        ASSERT_FALSE(snapshot.empty());
        // The record holds the frame's own texture, the region and not the sheet behind it.
        EXPECT_EQ(snapshot.texture, c.frame);
        expect_rect(snapshot.local_bounds, c.bounds);
        expect_rect(snapshot.atlas_uv_rect, c.uv);
        EXPECT_EQ(snapshot.frame_size, c.frame_size);
        // The flip is only recorded, for whoever draws the frame; the box and the atlas rectangle
        // do not mirror with it.
        EXPECT_EQ(snapshot.flip_h, c.flip);
        EXPECT_EQ(snapshot.centered, c.centered);
        EXPECT_EQ(snapshot.offset, c.offset);
        EXPECT_EQ(snapshot.local_position, c.position);
        EXPECT_EQ(snapshot.scale, c.scale);
    }
}

// The entity is built up one piece at a time, and each stage that still lacks a usable frame must
// give an empty record, not a failure.
TEST(EntitySnapshot, TheCurrentFrameIsClampedAndAnEntityWithoutAUsableFrameGivesNone) {
    const auto sheet = atlas(128, 32);
    const auto first = engine::AtlasTexture::create(sheet, {0, 0, 32, 32});
    const auto last = engine::AtlasTexture::create(sheet, {96, 0, 32, 32});
    engine::Node2D entity("Monster");
    EXPECT_TRUE(game::capture_entity_sprite(&entity).empty()) << "no body sprite";
    EXPECT_TRUE(game::capture_entity_sprite(nullptr).empty());
    auto* sprite = entity.add_new<engine::AnimatedSprite2D>("anim");
    EXPECT_TRUE(game::capture_entity_sprite(&entity).empty()) << "no frame set";
    auto frames = std::make_shared<engine::SpriteFrames>();
    // The animation gets two frames, so its last index is 1 and the 9 asked for below must end
    // there.
    for (const auto& frame : {first, last}) frames->add_frame("walk", frame);
    frames->add_animation("empty");
    sprite->set_sprite_frames(frames);
    sprite->set_animation("walk");
    sprite->set_frame(9);  // past the last frame
    EXPECT_EQ(game::capture_entity_sprite(&entity).texture, last);
    sprite->set_animation("empty");
    EXPECT_TRUE(game::capture_entity_sprite(&entity).empty()) << "an animation without frames";
    // The name is in no frame set, unlike "empty", which exists but holds nothing; the two are
    // separate ways of having no frame.
    sprite->set_animation("gone");
    EXPECT_TRUE(game::capture_entity_sprite(&entity).empty()) << "an animation the frame set lacks";
}

}  // namespace
