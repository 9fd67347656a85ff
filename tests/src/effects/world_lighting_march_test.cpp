// The sun's march takes its steps four a round: its picture is the very one of the march
// that takes them one a round, whatever steps a cell is given.

#include "tests/src/effects/world_lighting_kit.h"

using namespace lighting_kit;

namespace {

// The march one step a round, the reference look.
constexpr const char* ONE_STEP_A_ROUND = R"(
// blend: replace
// Sun shadows from the height picture, at half the screen's resolution. A point
// of height h is drawn h x 0.509 pixels above its ground point, and its shadow
// falls sun_vector x h from there; so a pixel of height h0 lies in shadow when
// some pixel (sun_vector + (0, 0.509)) x rise x zoom back stands higher than
// h0 + rise. r = shadow strength, g = the pixel's own height / 512.
uniform sampler2D height_tex;
uniform vec2 view_size = vec2(1.0, 1.0);
uniform vec2 margin = vec2(192.0, 192.0);
uniform vec2 height_size = vec2(385.0, 385.0);
uniform float zoom = 1.0;
uniform vec2 sun_vector = vec2(0.0, 0.22);
uniform float sun_opacity = 0.0;
uniform float sun_softness = 1.0;
// Per cell of 16 x 16 height pixels, the highest any ray from it can read, in steps of 4
// (red = level / 255), and the first and last step that can meet a caster (green, blue);
// unknown, the march takes all its steps.
uniform sampler2D reach_tex;
uniform vec2 reach_cells = vec2(1.0, 1.0);
uniform bool reach_known = false;

float height_at(vec2 screen) {
    vec4 h = texture(height_tex, (screen + margin) / height_size);
    return h.a > 0.5 ? h.r * 512.0 : 0.0;
}

bool is_actor(vec2 screen) {
    vec4 h = texture(height_tex, (screen + margin) / height_size);
    return h.a > 0.5 && h.g > 0.75;
}

void fragment() {
    vec2 p = SCREEN_UV * view_size;
    float h0 = height_at(p);
    // A character is shaded by the ground and by standing things, never by a body.
    bool actor = is_actor(p);
    float shade = 0.0;
    if (sun_opacity > 0.0) {
        const int STEPS = 40;
        const float RISE = 5.0;
        vec2 back = (sun_vector + vec2(0.0, 0.509)) * zoom;
        float top = 1.0e9;
        int first = 1;
        int last = STEPS;
        if (reach_known) {
            ivec2 cell = clamp(ivec2(floor((p + margin) / 16.0)), ivec2(0), ivec2(reach_cells) - 1);
            vec4 reach = texelFetch(reach_tex, cell, 0);
            top = floor(reach.r * 255.0 + 0.5) * 4.0;
            // The steps before and after these read only ground that cannot shade.
            first = int(reach.g * 255.0 + 0.5);
            last = min(int(reach.b * 255.0 + 0.5), STEPS);
        }
        for (int i = first; i <= last; ++i) {
            float rise = float(i) * RISE;
            // Past the top, no caster the ray can still meet stands above it.
            if (rise >= top - h0) break;
            vec2 q = p - back * rise;
            float over = height_at(q) - (h0 + rise);
            if (over > 0.0 && !(actor && is_actor(q))) {
                // Soft at the tips: a caster only just above the ray shades a little.
                shade = max(shade, clamp(over / (RISE * sun_softness), 0.0, 1.0));
                if (shade >= 1.0) break;
            }
        }
    }
    COLOR = vec4(shade * sun_opacity, h0 / 512.0, 0.0, 1.0);
}
)";

// Adds nothing to the kit's fixture; the derived name gives these tests a suite of their own.
class WorldLightingMarchTest : public WorldLightingTest {};

// Each hour is compared twice: with the runs of steps the lighting works out for its cells, then
// with runs written by hand into the reach picture. Scene, material and uniforms are shared by
// both marches, so a differing byte comes from the shader.
TEST_F(WorldLightingMarchTest, TheMarchTakingFourStepsARoundDrawsThePictureOfOneStepARound) {
    auto gl = engine::testkit::make_headless_gl();
    // The comparison needs pictures that were really drawn, so a machine without a GL context
    // skips instead of failing.
    if (!gl.ok()) GTEST_SKIP() << gl.error;
    // The list is read in threes, an object and its two coordinates; the last argument is the
    // floor.
    testfixture::place_objects(*layer, {OAK, 10, 8, OAK, 26, 6, OAK, 4, 15}, 0);
    testfixture::place_objects(*layer, {OAK, 18, 12}, 1);
    // Bodies in a row along the sun shade the ground behind them but not each other.
    for (int i = 0; i < 6; ++i)
        chunk->add_new<Body>("Body" + std::to_string(i))
            ->set_position({400.0f + 37.0f * static_cast<float>(i), 520.0f - 11.0f * static_cast<float>(i % 3)});
    for (int i = 0; i < 3; ++i)
        chunk->add_new<Body>("Trimmed" + std::to_string(i),
                             engine::AtlasTexture::create(Body::solid(24, 40), engine::Rect2{0, 0, 24, 40}, engine::Rect2{4, 20, 4, 4}))
            ->set_position({455.0f + 83.0f * static_cast<float>(i), 590.0f});
    start();
    // Taken after start(), when the material exists, and held here because picture() replaces the
    // material's shader.
    const std::shared_ptr<const engine::Shader> four = lighting->shadow_material()->get_shader();
    ASSERT_NE(four, nullptr);
    const std::shared_ptr<engine::Shader> one = engine::Shader::from_source("world_shadow_one_step", ONE_STEP_A_ROUND);
    // The shader must be set before the frame is drawn and the image read after it, or the image
    // would still show the march before. Every call sets its own shader, so the one left behind by
    // the last call does not matter.
    const auto picture = [&](const std::shared_ptr<const engine::Shader>& shader) {
        lighting->shadow_material()->set_shader(shader);
        frame();
        gl.renderer->draw_frame(tree);
        return lighting->shadow_view()->get_image();
    };
    // Morning to evening: the rays lean every way, so cells are given runs of steps of every
    // length, and a run ends on each of the four steps of a round.
    for (const double hour : {7.5, 9.0, 12.0, 15.0, 17.0}) {
        // Set ahead of both pictures, since frame() is what passes the sun on to the shadow
        // material.
        cycle->sample = game::DayNightCycle::sample_at_hour(hour);
        const engine::Image taken = picture(four);
        const engine::Image reference = picture(one);
        ASSERT_EQ(taken.get_width(), reference.get_width());
        // Equality is byte for byte; compare_images only words the failure message.
        EXPECT_TRUE(taken.get_data() == reference.get_data())
            << hour << " h: " << engine::testkit::compare_images(taken, reference, 0).describe();
        // Two empty pictures would be equal too, so real shade is counted. Red is shade x
        // sun_opacity: at an opacity of 0.29, a pixel counts from a shade of about 0.35 up.
        int shaded = 0;
        for (int y = 0; y < reference.get_height(); ++y)
            for (int x = 0; x < reference.get_width(); ++x) shaded += reference.get_pixel(x, y).r > 0.1f ? 1 : 0;
        EXPECT_GT(shaded, 200) << hour << " h: the oaks and the bodies cast";
        const game::ShadowReach* reach = lighting->reach();
        ASSERT_NE(reach, nullptr);
        // Cells counted by how many steps are left over for their last round.
        int runs[4] = {0, 0, 0, 0};
        for (int y = 0; y < reach->cells().y; ++y)
            for (int x = 0; x < reach->cells().x; ++x) {
                const int first = reach->first_step({x, y});
                // Held to the march's length, as the shader does with the blue channel.
                const int last = std::min(reach->last_step({x, y}), WorldLighting::MARCH_STEPS);
                // A top of 0 ends the march at its first step, and first > last takes none, so
                // neither kind of cell counts. Steps 3 to 12 are 10 steps, two full rounds and 2
                // over: runs[2].
                if (reach->top({x, y}) > 0.0f && first <= last) ++runs[(last - first + 1) % 4];
            }
        // A remainder no cell has would leave that way of ending a round out of the comparison
        // above.
        for (int left = 0; left < 4; ++left) EXPECT_GT(runs[left], 0) << hour << " h: runs of 4n + " << left << " steps";

        // The runs the cells are given here stop short of where a caster can still shade, at
        // every step of a round: the step a run ends on is taken, and none after it.
        engine::Image given(reach->cells().x, reach->cells().y, engine::Image::Format::RGBA8);
        // A reference into the image's own bytes, four a cell and row by row, so the writes below
        // fill the picture itself.
        std::vector<std::uint8_t>& steps = given.data();
        for (int y = 0; y < reach->cells().y; ++y)
            for (int x = 0; x < reach->cells().x; ++x) {
                // First steps run from 1 to 7 and lengths from 0 to MARCH_STEPS, changing from
                // cell to cell. Cell (2, 1) gets first 5 and length 11, so last 15: two full
                // rounds and three steps over.
                const int first = 1 + (x + 2 * y) % 7;
                const int length = (3 * x + 5 * y) % (WorldLighting::MARCH_STEPS + 1);
                const std::size_t at = (static_cast<std::size_t>(y) * reach->cells().x + x) * 4;
                // The shader reads 255 as 255 x 4 = 1020. Heights stay within 512 and the rise
                // ends at 40 x 5 = 200, so rise >= top - h0 never holds.
                steps[at] = 255;  // no top: only the run ends the march
                steps[at + 1] = static_cast<std::uint8_t>(first);
                // A length of 0 gives last = first - 1, an empty run; as first is at least 1, this
                // never drops below 0 and fits the byte. A late start with a long run would pass
                // the march's end, hence the min.
                steps[at + 2] = static_cast<std::uint8_t>(std::min(first + length - 1, WorldLighting::MARCH_STEPS));
                steps[at + 3] = 255;
            }
        // Kept so the next hour is drawn with the lighting's own reach again.
        const engine::ShaderValue own = lighting->shadow_material()->get_shader_parameter("reach_tex");
        // The picture has one pixel for each of the reach's cells, so the reach_cells uniform
        // still fits it.
        lighting->shadow_material()->set_shader_parameter("reach_tex", engine::TextureRef(engine::Texture::create(given)));
        const engine::Image cut = picture(four);
        const engine::Image cut_reference = picture(one);
        lighting->shadow_material()->set_shader_parameter("reach_tex", own);
        EXPECT_TRUE(cut.get_data() == cut_reference.get_data())
            << hour << " h, runs given: " << engine::testkit::compare_images(cut, cut_reference, 0).describe();
        // Shows that the given runs reached the shader: had the lighting's own reach still been in
        // use, both marches would agree here without testing them.
        EXPECT_FALSE(cut_reference.get_data() == reference.get_data()) << hour << " h: the runs given cut the shadows";
    }
    // The renderer goes before the context, as releasing GL objects needs the context they belong
    // to.
    gl.renderer.reset();
    gl.context.reset();
}

}  // namespace
