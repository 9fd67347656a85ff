// Sprite nodes: what they record, and animation timing on the manual clock.
#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/Line2D.h"
#include "engine/render/Polygon2D.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// Picks out the one textured-region command an item has recorded. The size check does not stop the
// test, so an empty list goes on to at(0), which throws, and std::get throws when the command is
// of another kind; either way the test fails instead of reading rubbish. The result refers into
// the item's own list, so take it after update_draw and read it before the next one.
const CmdTextureRectRegion& only_region(const CanvasItem& item) {
    const auto& cmds = item.get_draw_commands();
    EXPECT_EQ(cmds.size(), 1u);
    return std::get<CmdTextureRectRegion>(cmds.at(0));
}

// Builds a "walk" animation from one sheet cut into 10 x 10 cells, left to right. strip(4, 10.0,
// true) makes a 40 x 10 sheet whose frame 3 starts at x = 30, with each frame lasting 0.1 s.
std::shared_ptr<SpriteFrames> strip(int frames, double fps, bool loop) {
    auto sheet = Texture::create(Image(frames * 10, 10));
    auto set = std::make_shared<SpriteFrames>();
    set->add_animation("walk");
    set->set_animation_speed("walk", fps);
    set->set_animation_loop("walk", loop);
    for (int i = 0; i < frames; ++i) set->add_frame("walk", AtlasTexture::create(sheet, {float(i) * 10, 0, 10, 10}));
    return set;
}

}  // namespace

TEST(Sprite2D, CentredOffsetFlippedRegionAndFrameGrid) {
    auto sheet = Texture::create(Image(64, 32));
    Sprite2D sprite;
    sprite.set_texture(sheet);
    sprite.update_draw();
    // Centred on the origin, the 64 x 32 picture starts at half its size to the left and above.
    EXPECT_EQ(only_region(sprite).rect, (Rect2{-32, -16, 64, 32}));

    sprite.set_region_enabled(true);
    sprite.set_region_rect({16, 0, 32, 32});
    // The grid divides the region, not the sheet: 32 pixels in two columns give 16 each, so frame
    // 1 starts at x = 16 + 16 = 32.
    sprite.set_hframes(2);
    sprite.set_frame(1);
    // Centring goes by the 16 x 32 frame, so the left edge is -8 + 5 = -3 and the top is -16.
    sprite.set_offset({5, 0});
    sprite.set_flip_h(true);
    sprite.update_draw();
    const auto& cmd = only_region(sprite);
    EXPECT_EQ(cmd.src_rect, (Rect2{32, 0, 16, 32}));
    // Flipped: a negative width from the right edge mirrors the picture.
    EXPECT_EQ(cmd.rect, (Rect2{-3 + 16, -16, -16, 32}));
    // Two columns and one row leave only the indices 0 and 1.
    sprite.set_frame(7);
    EXPECT_EQ(sprite.get_frame(), 1);  // clamped to the grid
    EXPECT_EQ(sprite.get_frame_coords(), (Vector2i{1, 0}));
}

TEST(Sprite2D, NoTextureDrawsNothing) {
    Sprite2D sprite;
    sprite.update_draw();
    EXPECT_TRUE(sprite.get_draw_commands().empty());
}

TEST(AnimatedSprite2D, AdvancesFramesAtTheAnimationSpeedAndLoops) {
    SceneTree tree;
    auto* sprite = tree.get_root()->add_new<AnimatedSprite2D>("A");
    sprite->set_sprite_frames(strip(4, 10.0, true));
    int looped = 0, changed = 0;
    sprite->animation_looped.connect([&] { ++looped; });
    // Connected before play, so that the change made by play itself is counted too.
    sprite->frame_changed.connect([&] { ++changed; });
    sprite->play("walk");
    // A frame lasts 0.1 s here. The steps add up to 0.05, 0.15 and 0.45 s, each ending in the
    // middle of a frame, so rounding in the sums cannot tip a check into the next frame.
    tree.step(0.05);
    EXPECT_EQ(sprite->get_frame(), 0);
    EXPECT_NEAR(sprite->get_frame_progress(), 0.5, 1e-9);
    tree.step(0.1);
    EXPECT_EQ(sprite->get_frame(), 1);
    tree.step(0.3);  // three more frames: wraps past the last
    EXPECT_EQ(sprite->get_frame(), 0);
    EXPECT_EQ(looped, 1);
    EXPECT_EQ(changed, 5);  // the switch to "walk", then four frames
    EXPECT_TRUE(sprite->is_playing());
}

TEST(AnimatedSprite2D, OneShotStopsOnTheLastFrameAndSaysSoOnce) {
    SceneTree tree;
    auto* sprite = tree.get_root()->add_new<AnimatedSprite2D>("A");
    sprite->set_sprite_frames(strip(3, 10.0, false));
    int finished = 0;
    sprite->animation_finished.connect([&] { ++finished; });
    sprite->play("walk");
    // The three frames are over after 0.3 s. The remaining steps up to 1.0 s would show a frame
    // that runs on or a signal sent again.
    for (int i = 0; i < 10; ++i) tree.step(0.1);
    EXPECT_EQ(sprite->get_frame(), 2);
    EXPECT_FALSE(sprite->is_playing());
    EXPECT_EQ(finished, 1);
    sprite->play();  // replaying a finished one-shot starts over
    EXPECT_EQ(sprite->get_frame(), 0);
}

TEST(AnimatedSprite2D, BackwardsSpeedScaleStopAndProgressSetters) {
    SceneTree tree;
    auto* sprite = tree.get_root()->add_new<AnimatedSprite2D>("A");
    sprite->set_sprite_frames(strip(4, 10.0, true));
    // Playing backwards begins on the last frame, 3. After 0.15 s one whole frame has gone by and
    // the sprite is halfway through frame 2.
    sprite->play_backwards("walk");
    EXPECT_EQ(sprite->get_frame(), 3);
    tree.step(0.15);
    EXPECT_EQ(sprite->get_frame(), 2);
    // A scale of zero holds the animation still: a whole second, ten frames at full speed, moves
    // nothing.
    sprite->set_speed_scale(0.0);
    tree.step(1.0);
    EXPECT_EQ(sprite->get_frame(), 2);
    sprite->set_frame_and_progress(1, 0.75);
    EXPECT_EQ(sprite->get_frame(), 1);
    EXPECT_DOUBLE_EQ(sprite->get_frame_progress(), 0.75);
    // Stopping goes back to the first frame; it does not hold the one that was showing.
    sprite->stop();
    EXPECT_EQ(sprite->get_frame(), 0);
    EXPECT_FALSE(sprite->is_playing());
    // A zero-duration frame or a huge step cannot hang the loop.
    sprite->get_sprite_frames()->set_frame("walk", 0, sprite->get_frame_texture(), 0.0f);
    // The scale is still zero from above, and without this the step below would not advance the
    // animation at all.
    sprite->set_speed_scale(1.0);
    sprite->play("walk");
    // At ten frames a second this is about ten million frames' worth of time in one step. What is
    // tested is that the call returns, so no value is checked afterwards.
    tree.step(1e6);
    SUCCEED();
}

TEST(AnimatedSprite2D, DrawsTheCurrentFrameAndNothingWithoutFrames) {
    AnimatedSprite2D sprite;
    sprite.update_draw();
    EXPECT_TRUE(sprite.get_draw_commands().empty());
    sprite.set_sprite_frames(strip(2, 5.0, true));
    // Chooses the animation without playing it; the frame is then set by hand, and no tree or
    // clock is needed to draw.
    sprite.set_animation("walk");
    sprite.set_frame(1);
    sprite.update_draw();
    ASSERT_EQ(sprite.get_draw_commands().size(), 1u);
    // The command is the plain texture one, not the region one Sprite2D records: the atlas piece
    // is handed over as a texture of its own, 10 x 10, and centred.
    const auto& cmd = std::get<CmdTextureRect>(sprite.get_draw_commands()[0]);
    EXPECT_EQ(cmd.texture, sprite.get_frame_texture());
    EXPECT_EQ(cmd.rect, (Rect2{-5, -5, 10, 10}));
}

TEST(Line2DAndPolygon2D, RecordTheirShapes) {
    Line2D line;
    line.set_points({{0, 0}, {10, 0}, {10, 10}});
    // Closing the line repeats its first point at the end, so three points are recorded as four.
    line.set_closed(true);
    line.set_width(3);
    line.update_draw();
    const auto& poly = std::get<CmdPolyline>(line.get_draw_commands().at(0));
    EXPECT_EQ(poly.points.size(), 4u);
    EXPECT_EQ(poly.points.back(), (Vector2{0, 0}));
    EXPECT_FLOAT_EQ(poly.width, 3);

    Polygon2D shape;
    shape.set_texture(Texture::create(Image(20, 10)));
    shape.set_polygon({{0, 0}, {20, 0}, {20, 10}});
    // These are given in pixels of the 20 x 10 texture: {10, 10} becomes 10 / 20 and 10 / 10. The
    // offset below moves the points, {20, 0} to {21, 2}, but leaves the texture coordinates alone.
    shape.set_uv({{0, 0}, {10, 0}, {10, 10}});
    shape.set_offset({1, 2});
    shape.update_draw();
    const auto& fill = std::get<CmdPolygon>(shape.get_draw_commands().at(0));
    EXPECT_EQ(fill.points[1], (Vector2{21, 2}));
    EXPECT_EQ(fill.uvs[2], (Vector2{0.5f, 1.0f}));  // pixels to 0..1
}

// The sprite keeps its animation between frames: whatever is done to the frames it plays
// from, it then reads what they hold now, never what they held.
TEST(AnimatedSprite2D, ReadsItsFramesAfreshAfterTheyAreChangedUnderIt) {
    // One way of changing the frames while a sprite is playing them, with what the sprite must
    // report afterwards. The change is a plain function pointer, so its lambdas cannot capture
    // anything and work only on the frames passed in.
    struct Case {
        const char* what;
        void (*change)(SpriteFrames&);
        int frames;      // of "walk" after the change
        bool textured;   // a frame to draw
    };
    const Case CASES[] = {
        {"removed", [](SpriteFrames& f) { f.remove_animation("walk"); }, 0, false},
        {"renamed away", [](SpriteFrames& f) { f.rename_animation("walk", "run"); }, 0, false},
        {"all cleared", [](SpriteFrames& f) { f.clear_all(); }, 0, false},
        {"removed and made again shorter",
         [](SpriteFrames& f) {
             // Once the animation is removed, add_frame alone brings it back, now with a single
             // frame. The new picture is a different texture, so a sprite holding on to the old
             // one would be caught.
             f.remove_animation("walk");
             f.add_frame("walk", AtlasTexture::create(Texture::create(Image(4, 4)), {0, 0, 4, 4}));
         },
         1, true},
        {"another renamed onto it",
         [](SpriteFrames& f) {
             // The name has to be free before "other" can take it over.
             f.remove_animation("walk");
             f.add_frame("other", AtlasTexture::create(Texture::create(Image(6, 6)), {0, 0, 6, 6}));
             f.add_frame("other", AtlasTexture::create(Texture::create(Image(6, 6)), {0, 0, 6, 6}));
             f.rename_animation("other", "walk");
         },
         2, true},
        {"a frame appended", [](SpriteFrames& f) { f.add_frame("walk", AtlasTexture::create(Texture::create(Image(8, 8)), {0, 0, 8, 8})); }, 4, true},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // Each case gets its own tree, sprite and frames, so no change carries over to the next.
        SceneTree tree;
        auto* sprite = tree.get_root()->add_new<AnimatedSprite2D>("A");
        sprite->set_sprite_frames(strip(3, 10.0, true));
        sprite->play("walk");
        // Half a frame's time, so the sprite is still on frame 0; the texture check below relies
        // on that index.
        tree.step(0.05);  // read once before the change
        c.change(*sprite->get_sprite_frames());
        EXPECT_EQ(sprite->get_frame_count(), c.frames);
        EXPECT_EQ(sprite->get_frame_texture() != nullptr, c.textured);
        if (c.textured) {
            EXPECT_EQ(sprite->get_frame_texture(), sprite->get_sprite_frames()->get_frame_texture("walk", 0));
        }
        for (int i = 0; i < 12; ++i) tree.step(0.1);  // plays on what is there, or stands
        // With no frames left the bound is 1, not 0, since the sprite still reports an index and 0
        // is the one it may rest on.
        EXPECT_LT(sprite->get_frame(), std::max(c.frames, 1));
        sprite->update_draw();
        EXPECT_EQ(sprite->get_draw_commands().size(), c.textured ? 1u : 0u);
    }
}
