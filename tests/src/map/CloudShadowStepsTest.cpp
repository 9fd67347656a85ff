// When the cloud shadows move on: the shown place lags the true one only while the lag shows
// nowhere in view (under a few colour levels), moves at most five times a second (at the game's
// zoom about half as often as fixed steps of five screen pixels), and takes the true place at once
// when the view is drawn again anyway. On the game's own noise picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "src/map/atmosphere_noise.h"
#include "src/map/cloud_shadow_steps.h"
#include "src/map/map_atmosphere.h"

namespace {

using game::CloudShadowSteps;
using game::MapAtmosphere;
using engine::Vector2;

constexpr float STRENGTH = 0.16f;

// The true drift at `seconds` in whole screen pixels at `zoom`, as the atmosphere gives it.
Vector2 true_drift(double seconds, double zoom) {
    const double x = std::floor(MapAtmosphere::CLOUD_DRIFT.x * seconds * zoom);
    const double y = std::round(x * MapAtmosphere::CLOUD_DRIFT.y / MapAtmosphere::CLOUD_DRIFT.x);
    return {static_cast<float>(x / zoom), static_cast<float>(y / zoom)};
}

// A 1152 x 648 window at `zoom` centred on `centre` (world pixels).
CloudShadowSteps::View view_at(Vector2 centre, float zoom) {
    const Vector2 size{1152, 648};
    const engine::Transform2D to_world{{1.0f / zoom, 0}, {0, 1.0f / zoom}, centre - size * (0.5f / zoom)};
    return {to_world, size};
}

std::shared_ptr<const engine::Image> noise() {
    const std::shared_ptr<const game::AtmosphereNoise::Images> images = game::AtmosphereNoise::images();
    return {images, &images->coverage};
}

TEST(CloudShadowSteps, TheShownPlaceLagsOnlyWhileTheLagShowsNowhereAndMovesFewerTimesThanFixedSteps) {
    const std::shared_ptr<const engine::Image> picture = noise();
    const struct {
        Vector2 centre;
        float zoom;
    } cases[] = {{{9616, 8272}, 2.0f}, {{5000, 3000}, 2.0f}, {{12000, 10000}, 1.0f}, {{300, 700}, 0.5f}, {{0, 0}, 3.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.centre.x << "," << c.centre.y << " zoom " << c.zoom);
        CloudShadowSteps steps;
        steps.set_noise(picture);
        const CloudShadowSteps::View view = view_at(c.centre, c.zoom);
        std::map<float, double> true_since;  // a drift's x -> when it was first the true one
        Vector2 last{-1, -1};
        double moved_at = -1.0;
        int moves = 0, fixed_moves = 0;
        Vector2 fixed_last = true_drift(0, c.zoom);
        const double seconds_run = 12.0;
        for (int frame = 0; frame <= static_cast<int>(seconds_run * 60); ++frame) {
            const double seconds = frame / 60.0;
            const Vector2 now = true_drift(seconds, c.zoom);
            true_since.try_emplace(now.x, seconds);
            const Vector2 shown = steps.step(now, view, STRENGTH, seconds);
            EXPECT_LE(shown.x, now.x);
            EXPECT_GE(shown.x, last.x);
            ASSERT_TRUE(true_since.contains(shown.x)) << "the shown place was once the true one";
            if (shown != last) {
                if (last.x >= 0) {
                    EXPECT_GE(seconds - moved_at, CloudShadowSteps::MIN_SECONDS - 1e-9);
                    ++moves;
                }
                moved_at = seconds;
            }
            // Lagging by more than the step's levels only within MIN_SECONDS of the last move.
            const double lag = CloudShadowSteps::largest_change(*picture, view, STRENGTH, shown, now);
            if (seconds - moved_at >= CloudShadowSteps::MIN_SECONDS + 1e-9) {
                EXPECT_LT(lag, CloudShadowSteps::STEP_LEVELS) << "at " << seconds << " s";
            }
            // The fixed steps replaced: five pixels of drift at zoom 2, at most five a second.
            const double fixed = std::floor(now.x * c.zoom / MapAtmosphere::cloud_step_pixels(c.zoom));
            if (fixed != std::floor(fixed_last.x * c.zoom / MapAtmosphere::cloud_step_pixels(c.zoom))) ++fixed_moves;
            fixed_last = now;
            last = shown;
        }
        EXPECT_GT(moves, 0);
        // Zoomed out, the view holds more and steeper edges: it may move as often as the fixed steps.
        if (c.zoom >= 1.0f) {
            EXPECT_LT(moves, fixed_moves);
        }
        EXPECT_LE(moves, static_cast<int>(seconds_run / CloudShadowSteps::MIN_SECONDS));
    }
}

TEST(CloudShadowSteps, AViewDrawnAgainAnywayTakesTheTruePlaceAtOnce) {
    const std::shared_ptr<const engine::Image> picture = noise();
    const struct {
        const char* what;
        CloudShadowSteps::View view;
        float strength;
        double at;
    } cases[] = {
        {"moved", view_at({9632, 8272}, 2.0f), STRENGTH, 0.05},
        {"zoomed", view_at({9616, 8272}, 1.0f), STRENGTH, 0.05},
        {"another strength", view_at({9616, 8272}, 2.0f), 0.1f, 0.05},
        {"nothing changed, too soon", view_at({9616, 8272}, 2.0f), STRENGTH, 0.05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CloudShadowSteps steps;
        steps.set_noise(picture);
        const Vector2 first = steps.step({10, 4}, view_at({9616, 8272}, 2.0f), STRENGTH, 0.0);
        EXPECT_EQ(first, (Vector2{10, 4})) << "the first place is the true one";
        const Vector2 shown = steps.step({400, 180}, c.view, c.strength, c.at);
        const bool again = c.strength != STRENGTH || !(c.view == view_at({9616, 8272}, 2.0f));
        EXPECT_EQ(shown, again ? Vector2(400, 180) : Vector2(10, 4));
    }
    CloudShadowSteps steps;
    steps.set_noise(picture);
    (void)steps.step({10, 4}, view_at({9616, 8272}, 2.0f), STRENGTH, 0.0);
    steps.forget();
    EXPECT_EQ(steps.step({12, 5}, view_at({9616, 8272}, 2.0f), STRENGTH, 0.01), (Vector2{12, 5}));
}

TEST(CloudShadowSteps, NoShadowInViewNeverMovesAndAFullOneNeitherButAnEdgeDoes) {
    const struct {
        const char* what;
        std::uint8_t low, high;  // the noise's two halves (left, right)
        bool moves;
    } cases[] = {{"clear sky", 0, 0, false}, {"overcast", 255, 255, false}, {"a cloud's edge", 0, 255, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> texels(16 * 16);
        for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = i % 16 < 8 ? c.low : c.high;
        CloudShadowSteps steps;
        steps.set_noise(std::make_shared<const engine::Image>(16, 16, engine::Image::Format::L8, std::move(texels)));
        const CloudShadowSteps::View view = view_at({1536, 1536}, 1.0f);  // the left half's edge to the right one
        (void)steps.step({0, 0}, view, STRENGTH, 0.0);
        const Vector2 shown = steps.step({300, 0}, view, STRENGTH, 1.0);
        EXPECT_EQ(shown != Vector2(0, 0), c.moves);
    }
}

// While the view and the strength stay, the shown place moves on only to a place whose shadows
// differ from the shown ones by the step's levels, and no later than a look after MIN_SECONDS
// once they do; so it goes while the view pans, zooms or the daylight fades in between.
TEST(CloudShadowSteps, BetweenChangesOfTheViewEachMoveIsOneTheShadowsAskedFor) {
    const std::shared_ptr<const engine::Image> picture = noise();
    const auto steady = [](int frame, double zoom) { return true_drift(frame / 60.0, zoom); };
    const struct {
        const char* what;
        CloudShadowSteps::View (*view)(int frame);
        float (*strength)(int frame);
        Vector2 (*drift)(int frame, double zoom);
        bool moves;  // the shadows ask for moves at all
    } cases[] = {
        {"a view that pans now and then",
         [](int frame) {
             const int panned = std::min(frame % 180, 40);  // 40 frames of panning every three seconds
             return view_at({9616.0f + static_cast<float>(panned + frame / 180 * 40), 8272}, 2.0f);
         },
         [](int) { return STRENGTH; }, steady, true},
        {"a view zoomed out and back",
         [](int frame) { return view_at({5000, 3000}, frame >= 200 && frame < 400 ? 1.0f : 2.0f); },
         [](int) { return STRENGTH; }, steady, true},
        {"daylight fading for a while",
         [](int) { return view_at({12000, 10000}, 2.0f); },
         [](int frame) { return STRENGTH * (frame >= 100 && frame < 160 ? 1.0f - (frame - 100) / 120.0f : 1.0f); },
         steady, true},
        // The true place a pixel on (looked at, too little to move), then back on the shown one as the
        // view jumps elsewhere (drawn again, the shown place kept), then half a pixel on: too little
        // in the new view too.
        {"a view that jumps while the shown place holds",
         [](int frame) { return frame < 120 ? view_at({9616, 8272}, 2.0f) : view_at({3000, 11000}, 2.0f); },
         [](int) { return STRENGTH; },
         [](int frame, double) {
             return frame == 0 || frame == 120 ? Vector2{100, 40} : frame < 120 ? Vector2{101, 40} : Vector2{100.5f, 40};
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CloudShadowSteps steps;
        steps.set_noise(picture);
        Vector2 shown_before;
        double moved_at = 0.0;
        int asked_moves = 0;
        for (int frame = 0; frame <= 8 * 60; ++frame) {
            const double seconds = frame / 60.0;
            const double zoom = 1.0 / c.view(frame).to_world.x.x;
            const Vector2 now = c.drift(frame, zoom);
            const bool same = frame > 0 && c.view(frame) == c.view(frame - 1) && c.strength(frame) == c.strength(frame - 1);
            const Vector2 shown = steps.step(now, c.view(frame), c.strength(frame), seconds);
            if (frame > 0 && same && shown != shown_before) {
                EXPECT_GE(CloudShadowSteps::largest_change(*picture, c.view(frame), c.strength(frame), shown_before, shown),
                          CloudShadowSteps::STEP_LEVELS)
                    << "moved at " << seconds << " s for less than the step's levels";
                ++asked_moves;
            }
            if (shown != shown_before || !same) moved_at = seconds;
            if (same && seconds - moved_at >= CloudShadowSteps::MIN_SECONDS + 1e-9) {
                EXPECT_LT(CloudShadowSteps::largest_change(*picture, c.view(frame), c.strength(frame), shown, now),
                          CloudShadowSteps::STEP_LEVELS)
                    << "left behind at " << seconds << " s";
            }
            shown_before = shown;
        }
        EXPECT_EQ(asked_moves > 0, c.moves);
    }
}

TEST(CloudShadowSteps, ACellLeftOutForNoShadowIsClearAtEveryPixelAndOthersAreNot) {
    const std::shared_ptr<const engine::Image> picture = noise();
    int left_out = 0, kept = 0;
    for (int cell = 0; cell < 400; ++cell) {
        const engine::Rect2 world{{static_cast<float>((cell * 37) % 97) * 32.0f, static_cast<float>((cell * 53) % 89) * 32.0f},
                                  {32, 32}};
        const Vector2 drift{static_cast<float>(cell * 7 % 300), static_cast<float>(cell * 3 % 140)};
        const bool shades = CloudShadowSteps::may_shade(*picture, world, drift);
        double darkest = 0.0;
        for (int y = 0; y <= 32; y += 2)
            for (int x = 0; x <= 32; x += 2)
                darkest = std::max(darkest, CloudShadowSteps::darkness(*picture, world.position + Vector2(x, y) + drift, 1.0f));
        if (!shades) {
            EXPECT_EQ(darkest, 0.0) << "cell " << cell;
            ++left_out;
        } else {
            ++kept;
        }
    }
    EXPECT_GT(left_out, 0);
    EXPECT_GT(kept, 0);
}

}  // namespace
