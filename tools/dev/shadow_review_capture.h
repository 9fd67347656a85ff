#pragma once
// A review of the screen-space shadows: six places of the main world at four hours,
// one of them with characters and monsters standing in it. Every picture comes with
// the shadow node's off-screen views beside it.

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Vector2i.h"
#include "tools/dev/world_capture_base.h"

namespace tools {

class ShadowReviewCapture : public WorldCaptureBase {
public:
    static constexpr std::string_view NAME = "shadow_review_capture";
    static constexpr std::string_view TAG = "SHADOW_CAPTURE";
    static constexpr engine::Vector2i VIEW_SIZE{1280, 800};
    static constexpr const char* MAP = "quelmark-world";

    struct Location {
        const char* name;
        const char* spot;  // the review spot of the main world it looks at
        double zoom;
        bool actors;
        engine::Vector2i shift;  // of the focus from the spot
    };
    static constexpr std::array<Location, 6> LOCATIONS{{
        {"kit-fortress", "town", 1.0, false, {0, 0}},
        {"kit-houses", "house-inside", 1.0, false, {0, 0}},
        {"kit-close", "town", 2.0, false, {0, 0}},
        {"kit-actors", "town", 2.0, true, {-14, -1}},  // beside the market's west fire
        {"old-town", "house-outside", 1.0, false, {0, 0}},
        {"old-harbour", "harbour", 1.25, false, {0, 0}},
    }};
    static constexpr std::array<std::pair<const char*, double>, 4> HOURS{
        {{"morning", 8.0}, {"noon", 12.0}, {"evening", 16.5}, {"night", 23.0}}};

    struct Actor {
        bool outfit;       // an outfit worn by a character, else a monster look
        const char* name;
        engine::Vector2i offset;  // from the focus, on floor 0
    };
    static constexpr std::array<Actor, 6> ACTORS{{
        {true, "Mage_Male", {-5, 1}},
        {true, "Archer_Female", {-3, 1}},
        {false, "wolf", {-1, 1}},
        {false, "slime", {1, 1}},
        {true, "Cleric_Male", {3, 1}},
        {false, "bat", {5, 1}},
    }};

    [[nodiscard]] int run(ToolRun& run) override;

protected:
    [[nodiscard]] std::string_view _tag() const override { return TAG; }

private:
    void _capture(const Location& location);
    void _spawn_actors(engine::Vector2i focus);
    void _save_with_views(const std::string& title);
};

}  // namespace tools
