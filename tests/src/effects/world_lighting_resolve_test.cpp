// The resolve pass runs only while a lamp is in view: otherwise the composite lays the sun
// picture itself, and the world on screen looks as under the resolved picture.

#include "engine/ui/TextureRect.h"
#include "tests/src/effects/world_lighting_kit.h"

using namespace lighting_kit;

namespace {

// The composite as it was when it always laid the resolved picture: the reference look.
constexpr const char* RESOLVED_COMPOSITE = R"(
uniform sampler2D height_tex;
uniform vec2 view_size = vec2(1.0, 1.0);
uniform vec2 margin = vec2(192.0, 192.0);
uniform vec2 height_size = vec2(385.0, 385.0);
void fragment() {
    COLOR = texture(TEXTURE, UV);
    vec2 p = UV * view_size;
    vec4 here = texture(height_tex, (p + margin) / height_size);
    int neighbours = here.a > 0.5 && here.g > 0.75 ? 9 : 0;
    vec2 texel = 2.0 / view_size;
    float least = COLOR.a;
    for (int i = 0; i < neighbours; ++i) {
        vec2 step = vec2(float(i % 3 - 1), float(i / 3 - 1));
        least = min(least, texture(TEXTURE, UV + step * texel).a);
    }
    COLOR.a = least;
}
)";

class WorldLightingResolveTest : public WorldLightingTest {
protected:
    void SetUp() override {
        WorldLightingTest::SetUp();
        // A light ground under everything, so the shade shows in the picture.
        engine::Image white(1280, 720);
        white.fill({0.9f, 0.85f, 0.7f, 1});
        auto* ground = chunk->add_new<engine::Sprite2D>("Ground");
        ground->set_centered(false);
        ground->set_texture(engine::Texture::create(white));
        ground->set_z_index(-100);
        testfixture::place_objects(*layer, {OAK, 10, 8, OAK, 26, 6, OAK, 5, 14}, 0);
        testfixture::place_objects(*layer, {OAK, 18, 12}, 1);
        for (int i = 0; i < 4; ++i) bodies.push_back(chunk->add_new<Body>("Body" + std::to_string(i)));
    }
    void walk(int step) {
        for (std::size_t i = 0; i < bodies.size(); ++i)
            bodies[i]->set_position({380.0f + 90.0f * static_cast<float>(i) + 7.0f * static_cast<float>(step),
                                     500.0f - 5.0f * static_cast<float>(step * static_cast<int>(i))});
    }
    [[nodiscard]] engine::TextureRect* composite() const {
        return dynamic_cast<engine::TextureRect*>(lighting->shadows_layer()->find_child("Composite", false));
    }
    // The frame as drawn, then the same frame with the resolve pass drawn and the reference
    // composite laying its picture; the composite is given back as it was.
    std::pair<engine::Image, engine::Image> drawn_and_resolved(engine::testkit::HeadlessGL& gl) {
        frame();
        gl.renderer->draw_frame(tree);
        engine::Image drawn = gl.renderer->capture_frame();
        engine::TextureRect* rect = composite();
        const engine::TextureRef picture = rect->get_texture();
        const std::shared_ptr<engine::Material> material = rect->get_material();
        auto reference = engine::ShaderMaterial::create(engine::Shader::from_source("resolved_composite", RESOLVED_COMPOSITE));
        for (const char* name : {"view_size", "margin", "height_size"})
            reference->set_shader_parameter(name, lighting->composite_material()->get_shader_parameter(name));
        reference->set_shader_parameter("height_tex", lighting->composite_material()->get_shader_parameter("height_tex"));
        gl.renderer->render_view(*lighting->resolve_view());
        rect->set_texture(lighting->resolve_view()->get_texture());
        rect->set_material(reference);
        gl.renderer->draw_frame(tree);
        engine::Image resolved = gl.renderer->capture_frame();
        rect->set_texture(picture);
        rect->set_material(material);
        return {std::move(drawn), std::move(resolved)};
    }

    std::vector<Body*> bodies;
};

// By day with no lamp in view the resolve pass rests, and walking bodies and the oaks cast
// shadows on screen that are the resolved picture's within a colour level, morning to evening.
TEST_F(WorldLightingResolveTest, WithNoLampInViewTheSunPictureLaidDirectlyLooksAsTheResolvedOne) {
    auto gl = engine::testkit::make_headless_gl();
    if (!gl.ok()) GTEST_SKIP() << gl.error;
    start();
    for (const double hour : {8.0, 12.0, 17.5}) {
        cycle->sample = game::DayNightCycle::sample_at_hour(hour);
        for (int step = 0; step < 3; ++step) {
            walk(step);
            auto [drawn, resolved] = drawn_and_resolved(gl);
            EXPECT_FALSE(lighting->is_resolving());
            EXPECT_EQ(lighting->resolve_view()->get_update_mode(), engine::SubViewport::UpdateMode::DISABLED);
            EXPECT_EQ(composite()->get_texture(), lighting->shadow_view()->get_texture());
            const auto diff = engine::testkit::compare_images(drawn, resolved, 1);
            EXPECT_EQ(diff.pixels_over, 0) << hour << "h step " << step << ": " << diff.describe();
            // The shade is there: the picture differs from the ground where the oaks cast.
            int shaded = 0;
            for (int y = 0; y < drawn.get_height(); y += 2)
                for (int x = 0; x < drawn.get_width(); x += 2) shaded += drawn.get_pixel(x, y).b < 0.66f ? 1 : 0;
            EXPECT_GT(shaded, 500) << hour;
        }
    }
    gl.renderer.reset();
    gl.context.reset();
}

// At night among lamps the resolve pass runs, and the composite lays its picture exactly as
// the composite that always laid it; a lamp leaving the view rests the pass again.
TEST_F(WorldLightingResolveTest, WithALampInViewTheResolvedPictureIsLaidByteForByte) {
    auto gl = engine::testkit::make_headless_gl();
    if (!gl.ok()) GTEST_SKIP() << gl.error;
    cycle->sample = game::DayNightCycle::sample_at_hour(21.0);
    game::TileLight* light = lamp({640, 420});
    start();
    for (const double hour : {21.0, 18.5}) {  // night, and dusk with the sun still up
        cycle->sample = game::DayNightCycle::sample_at_hour(hour);
        for (int step = 0; step < 2; ++step) {
            walk(step);
            auto [drawn, resolved] = drawn_and_resolved(gl);
            EXPECT_TRUE(lighting->is_resolving());
            EXPECT_EQ(lighting->resolve_view()->get_update_mode(), engine::SubViewport::UpdateMode::ALWAYS);
            EXPECT_EQ(composite()->get_texture(), lighting->resolve_view()->get_texture());
            EXPECT_TRUE(drawn.get_data() == resolved.get_data())
                << hour << "h: " << engine::testkit::compare_images(drawn, resolved, 0).describe();
        }
    }
    light->free();
    cycle->sample = game::DayNightCycle::sample_at_hour(12.0);
    frame();
    EXPECT_FALSE(lighting->is_resolving());
    EXPECT_EQ(composite()->get_texture(), lighting->shadow_view()->get_texture());
    gl.renderer.reset();
    gl.context.reset();
}

}  // namespace
