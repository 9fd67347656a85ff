// The monster death dissolve: the copy of the last frame it builds from a
// snapshot, the shader values it sets as its clock runs, the ash motes, and (on
// the EGL renderer, where the look is the behaviour) the frame flashing white,
// tinted as the monster was, and dissolving away.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Texture.h"
#include "src/effects/monster_death_vfx.h"
#include "src/stores/outfit_colorizer.h"
#include "tests/support/render/RenderTestKit.h"

namespace {

using engine::Vector2;
using game::EntitySpriteSnapshot;
using game::MonsterDeathVFX;

// The green of 0.6 is above the 0.5 that the on-screen test's green check looks for, so a copy
// drawn without its tint would be counted there.
constexpr engine::Color PICTURE{0.2f, 0.6f, 0.3f, 1.0f};

// A 64 × 32 sheet: a 24 × 24 block in the left frame, its body mask (pure red) to the right.
std::shared_ptr<engine::Texture> sheet() {
    engine::Image image(64, 32);
    image.fill({0, 0, 0, 0});
    image.fill_rect({{4, 4}, {24, 24}}, PICTURE);
    image.fill_rect({{36, 4}, {24, 24}}, {1, 0, 0, 1});
    return engine::Texture::create(std::move(image));
}

// A parameter that holds no float comes back as -1, outside the 0 to 1 the tests expect, so a
// missing value fails the comparison instead of throwing.
float param(const engine::ShaderMaterial& material, std::string_view name) {
    const engine::ShaderValue value = material.get_shader_parameter(name);
    if (const auto* f = std::get_if<float>(&value)) return *f;
    return -1.0f;
}

class MonsterDeath : public ::testing::Test {
protected:
    void SetUp() override { engine::Paths::set_data_root(SOURCE_ROOT); }
    void TearDown() override { engine::Paths::set_data_root({}); }
    // The texture is the 32 × 32 left half of the sheet whatever frame_size says; tests pass
    // another size to see which of the two the effect goes by.
    EntitySpriteSnapshot snapshot(engine::Vector2 frame_size = {32, 32}) {
        EntitySpriteSnapshot s;
        s.texture = engine::AtlasTexture::create(atlas, {0, 0, 32, 32});
        s.frame_size = frame_size;
        s.atlas_uv_rect = {0, 0, 0.5f, 1};
        s.local_position = {0, -8};
        s.material = game::OutfitColorizer::material({{"body", {0.9f, 0.1f, 0.1f, 1}}});
        return s;
    }
    engine::SceneTree tree;
    std::shared_ptr<engine::Texture> atlas = sheet();
};

TEST_F(MonsterDeath, ItFlashesThenDissolvesOnItsClockAndFreesItselfAtTheEnd) {
    ASSERT_NE(MonsterDeathVFX::dissolve_shader(), nullptr);
    auto* fx = tree.get_root()->add_new<MonsterDeathVFX>();
    ASSERT_TRUE(fx->configure(42, {100.4f, 60}, 2, snapshot()));
    // The last step frees the effect, which would leave fx dangling; the reference turns null
    // instead and can still be asked.
    engine::ObjectRef<MonsterDeathVFX> ref(fx);
    EXPECT_EQ(fx->get_name(), "MonsterDeathVFX_42");
    EXPECT_EQ(fx->get_position(), (Vector2{100, 60}));
    EXPECT_EQ(fx->get_z_index(), 201);
    engine::Sprite2D* copy = fx->snapshot_sprite();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->get_name(), "DissolveSnapshot");
    EXPECT_EQ(copy->get_texture_filter(), engine::TextureFilter::NEAREST);
    EXPECT_EQ(copy->get_position(), (Vector2{0, -8}));
    // Held by shared pointer because the loop below reads the parameters once more after the step
    // that frees the effect and its copy.
    const std::shared_ptr<engine::Material> kept = copy->get_material();
    auto* material = dynamic_cast<engine::ShaderMaterial*>(kept.get());
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(std::get<bool>(material->get_shader_parameter("outfit_tinted")), true) << "the monster's tints";
    EXPECT_EQ(std::get<Vector2>(material->get_shader_parameter("texture_size")), (Vector2{32, 32}));
    struct Moment {
        double step;
        float flash, progress;
    };
    // Steps add up, and the values fit a flash falling evenly to 0 over 0.04 s, then a dissolve
    // over 0.2 s: at 0.14 s progress is (0.14 - 0.04) / 0.2 = 0.5.
    const Moment moments[] = {{0.02, 0.5f, 0.0f}, {0.12, 0.0f, 0.5f}, {0.1, 0.0f, 1.0f}};  // at 0.02, 0.14, 0.24 s
    for (const Moment& m : moments) {
        tree.step(m.step);
        EXPECT_NEAR(param(*material, "flash"), m.flash, 1e-5);
        EXPECT_NEAR(param(*material, "progress"), m.progress, 1e-5);
    }
    EXPECT_EQ(ref.get(), nullptr) << "freed at 0.24 s, with its copy";
}

TEST_F(MonsterDeath, ItRefusesAZeroIdOrNoPictureAndWaitsIdleUntilConfigured) {
    MonsterDeathVFX zero;
    EXPECT_FALSE(zero.configure(0, {}, 0, snapshot()));
    MonsterDeathVFX none;
    EXPECT_FALSE(none.configure(5, {}, 0, EntitySpriteSnapshot{}));
    // A refused configure must leave no half-built copy behind.
    EXPECT_EQ(none.get_child_count(), 0);
    engine::ObjectRef<MonsterDeathVFX> idle(tree.get_root()->add_new<MonsterDeathVFX>());
    // One second is over four times the 0.24 s a configured effect lives, so a clock running by
    // mistake would have freed it.
    tree.step(1.0);
    EXPECT_NE(idle.get(), nullptr) << "unconfigured stays idle";
    // Without a frame size the texture's own size lays out the motes and the shader.
    MonsterDeathVFX sized;
    ASSERT_TRUE(sized.configure(5, {}, 0, snapshot({0, 0})));
    EXPECT_EQ(sized.snapshot_size(), (Vector2{32, 32}));
    // The point is taken relative to the rectangle: (0.5 - 0.25) / 0.5 = 0.5 across and 0.25 / 0.5
    // = 0.5 down.
    EXPECT_EQ(MonsterDeathVFX::atlas_local_uv({0.5f, 0.25f}, {0.25f, 0, 0.5f, 0.5f}), (Vector2{0.5f, 0.5f}));
    // A rectangle without width gives zero on both axes, even though the height alone would still
    // give 0.5.
    EXPECT_EQ(MonsterDeathVFX::atlas_local_uv({0.5f, 0.25f}, {0.25f, 0, 0, 0.5f}), (Vector2{}));
}

TEST_F(MonsterDeath, TheMotesStayNearTheFeetOfAWideTallFrameAndFadeOut) {
    // Half of 96 is 48, twice the 24 px allowed below, so motes spread over the whole frame width
    // could break the limit.
    EntitySpriteSnapshot big = snapshot({96, 96});
    MonsterDeathVFX fx;
    ASSERT_TRUE(fx.configure(5, {}, 0, big));
    fx.queue_redraw();
    // The effect is in no tree, so its drawing is asked for by hand; no time has passed, which is
    // why the motes have their starting alpha.
    fx.update_draw();
    int motes = 0;
    for (const engine::DrawCommand& command : fx.get_draw_commands())
        if (const auto* rect = std::get_if<engine::CmdRect>(&command)) {
            ++motes;
            // Adding 1 moves from the corner of a 2 × 2 mote to its centre.
            EXPECT_LE(std::abs(rect->rect.position.x + 1), 24.0f) << "within 24 px of the centre";
            EXPECT_LE(rect->rect.position.y + 1, 10.0f) << "the base line at most 10 px below";
            EXPECT_NEAR(rect->color.a, 0.65f, 1e-5) << "brightest on the first frame";
        }
    // Without this count the loop would also pass if no mote were drawn.
    EXPECT_EQ(motes, MonsterDeathVFX::MOTE_COUNT);
}

TEST_F(MonsterDeath, OnScreenTheCopyFlashesWhiteIsTintedAndDissolvesAway) {
    auto gl = engine::testkit::make_headless_gl();
    if (!gl.ok()) GTEST_SKIP() << gl.error;
    auto* fx = tree.get_root()->add_new<MonsterDeathVFX>();
    EntitySpriteSnapshot s = snapshot();
    // With the usual offset of -8 the block would sit 8 px higher than the rows counted below.
    s.local_position = {};
    ASSERT_TRUE(fx->configure(42, {100, 100}, 0, s));
    // The block covers (88..111, 88..111); motes are 2 × 2 squares below its middle, so the top half is the copy alone.
    const auto count = [&](auto&& wanted) {
        gl.renderer->draw_frame(tree);
        const engine::Image frame = gl.renderer->capture_frame();
        int n = 0;
        for (int y = 88; y < 100; ++y)
            for (int x = 88; x < 112; ++x) n += wanted(frame.get_pixel(x, y)) ? 1 : 0;
        return n;
    };
    const auto white = [](const engine::Color& c) { return c.r > 0.95f && c.g > 0.95f && c.b > 0.95f; };
    const auto tinted = [](const engine::Color& c) { return c.r > 0.12f && c.g < 0.1f && c.b < 0.06f; };
    const auto green = [](const engine::Color& c) { return c.g > 0.5f; };
    EXPECT_EQ(count(white), 24 * 12) << "configured: all white";
    tree.step(0.04);
    EXPECT_EQ(count(tinted), 24 * 12) << "flash over: the monster's body tint, nothing gone yet";
    EXPECT_EQ(count(green), 0) << "never the untinted picture";
    tree.step(0.1);
    // The wider check also takes strongly red pixels whose green or blue is too high for tinted.
    // At 0.14 s between 57 and 230 of the 288 must remain, both bounds excluded.
    const int half = count([&](const engine::Color& c) { return tinted(c) || c.r > 0.6f; });
    EXPECT_GT(half, 24 * 12 / 5) << "half way some is left";
    EXPECT_LT(half, 24 * 12 * 4 / 5) << "and much is gone";
    // This stops at 0.235 s, just short of the 0.24 s at which the effect is freed, so the
    // dissolve itself has to have removed the pixels.
    tree.step(0.095);
    EXPECT_LT(count([&](const engine::Color& c) { return tinted(c) || c.r > 0.6f; }), 24 * 12 / 10) << "nearly gone";
    // The renderer goes first, since its GL objects can only be deleted while their context
    // exists.
    gl.renderer.reset();
    gl.context.reset();
}

}  // namespace
