// Sprites that no part of the view shows are left out of the draw list (nothing of them is sent
// to the GL); any sprite that reaches the view, however little, stays, and so does one whose
// drawing is not only its picture.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/SceneTree.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/RecordingCanvas.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/Viewport.h"
#include "tests/support/render/RenderTestKit.h"

using namespace engine;

namespace {

class SpriteCull : public ::testing::Test {
protected:
    void SetUp() override { view().set_size({64, 32}); }
    Viewport& view() { return *Viewport::of_tree(&tree); }
    Sprite2D* sprite(const std::string& name, Vector2 at, Node* parent = nullptr) {
        auto* s = (parent ? parent : tree.get_root())->add_new<Sprite2D>(name);
        s->set_texture(picture);
        s->set_position(at);
        return s;
    }
    bool listed(const std::string& name) {
        list.build(view());
        const std::vector<std::string> names = list.item_names();
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    SceneTree tree;
    CanvasDrawList list;
    std::shared_ptr<Texture> picture = Texture::create(Image(8, 8));  // centered: 4 px each way
};

}  // namespace

TEST_F(SpriteCull, ASpriteIsListedWhenAnyPartOfItReachesTheView) {
    struct Case {
        const char* name;
        Vector2 at;
        bool flip;
        bool shown;
    };
    const Case cases[] = {
        {"Inside", {10, 10}, false, true},
        {"OverTheLeftEdge", {-3, 10}, false, true},  // one column in view
        {"OverTheCorner", {67, 35}, true, true},     // flipped, one pixel in view
        {"Left", {-5, 10}, false, false},            // one pixel short of the view
        {"Below", {10, 40}, false, false},
        {"FarRight", {300, 10}, true, false},
    };
    for (const Case& c : cases) sprite(c.name, c.at)->set_flip_h(c.flip);
    for (const Case& c : cases) EXPECT_EQ(listed(c.name), c.shown) << c.name;
}

TEST_F(SpriteCull, TheParentsTransformTheCameraAndAnAnimatedSpriteCountToo) {
    auto* shrunk = tree.get_root()->add_new<Node2D>("Shrunk");
    shrunk->set_scale({0.25f, 0.25f});
    sprite("UnderAShrunkParent", {200, 40}, shrunk);  // at 50, 10 in the view
    EXPECT_TRUE(listed("UnderAShrunkParent"));

    auto frames = std::make_shared<SpriteFrames>();
    frames->add_frame(SpriteFrames::DEFAULT_ANIMATION, picture);
    auto* walker = tree.get_root()->add_new<AnimatedSprite2D>("Walker");
    walker->set_sprite_frames(frames);
    walker->set_position({-40, 10});
    EXPECT_FALSE(listed("Walker"));
    // The camera comes over it: listed again, with no redraw of its own.
    Transform2D camera;
    camera.origin = {48, 0};
    view().set_canvas_transform(camera);
    EXPECT_TRUE(listed("Walker"));
}

TEST_F(SpriteCull, ASpriteThatDrawsMoreThanItsPictureIsNeverCulled) {
    auto* marked = sprite("Marked", {-40, 10});
    EXPECT_FALSE(listed("Marked"));
    marked->draw.connect([marked] { marked->draw_rect({40, -4, 8, 8}, Color{1, 0, 0, 1}); });
    marked->queue_redraw();
    EXPECT_TRUE(listed("Marked")) << "its mark reaches the view";
}

TEST_F(SpriteCull, LeavingOutUnseenSpritesChangesNoPixel) {
    testkit::HeadlessGL gl = testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    Image checker(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) checker.set_pixel(x, y, (x + y) % 2 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1});
    picture = Texture::create(std::move(checker));
    view().set_clear_color({0, 0, 0, 1});
    sprite("OverTheLeftEdge", {-3, 10});
    sprite("OverTheBottom", {20, 35})->set_flip_v(true);
    sprite("Inside", {40, 12})->set_scale({1.5f, 1.5f});
    for (int i = 0; i < 40; ++i) sprite("Away" + std::to_string(i), {-100.0f - 9.0f * i, 50.0f});
    gl.renderer->draw_frame(tree);
    const Image culled = gl.renderer->capture_frame();
    EXPECT_EQ(gl.renderer->get_stats().objects, 3u);
    // The same picture drawn with every sprite's bounds unknown (a mark far away makes each uncullable).
    for (const auto& child : tree.get_root()->children()) {
        auto* s = static_cast<Sprite2D*>(child.get());
        s->draw.connect([s] { s->draw_rect({-1000, -1000, 1, 1}, Color{0, 0, 0, 0}); });
        s->queue_redraw();
    }
    gl.renderer->draw_frame(tree);
    const Image all = gl.renderer->capture_frame();
    EXPECT_EQ(gl.renderer->get_stats().objects, 43u);
    ASSERT_EQ(culled.get_size(), all.get_size());
    EXPECT_EQ(culled.get_data(), all.get_data());
}
