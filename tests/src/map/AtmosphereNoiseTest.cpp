// The atmosphere's noise pictures made aside are the pictures the fog and clouds always
// had, made once however often they are asked for.
#include <gtest/gtest.h>

#include "engine/render/Noise.h"
#include "src/map/atmosphere_noise.h"

namespace game {
namespace {

engine::Image made_here(std::uint32_t seed, int size, float frequency, int octaves) {
    engine::Noise noise(seed);
    noise.set_frequency(frequency);
    noise.set_fractal_octaves(octaves);
    return noise.make_image(size, size, true);
}

void expect_same_pixels(const engine::Image& made, const engine::Image& expected) {
    ASSERT_EQ(made.get_width(), expected.get_width());
    ASSERT_EQ(made.get_height(), expected.get_height());
    EXPECT_EQ(made.get_data(), expected.get_data());
}

TEST(AtmosphereNoise, MadeAsideOnceWithThePicturesOfTheFogAndClouds) {
    AtmosphereNoise::prepare();
    AtmosphereNoise::prepare();  // a second start makes nothing new
    const std::shared_ptr<const AtmosphereNoise::Images> first = AtmosphereNoise::images();
    ASSERT_TRUE(first);
    EXPECT_TRUE(AtmosphereNoise::ready());
    EXPECT_EQ(AtmosphereNoise::images(), first);
    expect_same_pixels(first->coverage, made_here(7319, 256, 0.012f, 4));
    expect_same_pixels(first->variation, made_here(19427, 512, 0.014f, 3));
}

}  // namespace
}  // namespace game
