/*
 * Builds two seeded noise pictures on a worker thread and keeps the one result in a function-local
 * shared future: prepare fills it, ready polls it and images blocks on it.
 */
#include "src/map/atmosphere_noise.h"

#include <chrono>
#include <future>

#include "engine/render/Noise.h"

namespace game {

namespace {

engine::Image noise_image(std::uint32_t seed, int size, float frequency, int octaves) {
    engine::Noise noise(seed);
    noise.set_frequency(frequency);
    noise.set_fractal_octaves(octaves);
    return noise.make_image(size, size, true);
}

std::shared_future<std::shared_ptr<const AtmosphereNoise::Images>>& making() {
    static std::shared_future<std::shared_ptr<const AtmosphereNoise::Images>> future;
    return future;
}

}  // namespace

AtmosphereNoise::Images AtmosphereNoise::make() {
    return {noise_image(7319, 256, 0.012f, 4), noise_image(19427, 512, 0.014f, 3)};
}

void AtmosphereNoise::prepare() {
    auto& future = making();
    // A valid future means started, not finished, so repeated calls launch nothing.
    if (future.valid()) return;
    future = std::async(std::launch::async, [] { return std::make_shared<const Images>(make()); }).share();
}

bool AtmosphereNoise::ready() {
    const auto& future = making();
    // The zero wait only polls; valid() comes first because waiting on an empty future is
    // undefined.
    return future.valid() && future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::shared_ptr<const AtmosphereNoise::Images> AtmosphereNoise::images() {
    prepare();
    return making().get();
}

}  // namespace game
