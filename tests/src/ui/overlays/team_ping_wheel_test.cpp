// The ping wheel's sectors and the markers' look: which kind a drag selects, the
// sector lit for it, the marker's fade over its last second and its pulsing ring,
// and the symbols of the four kinds.

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "engine/core/SceneTree.h"
#include "engine/render/DrawCommand.h"
#include "engine/ui/Control.h"
#include "src/ui/components/team_ping_visual.h"
#include "src/ui/overlays/team_ping_wheel.h"

namespace {

using engine::Vector2;
using game::TeamPingVisual;
using game::TeamPingWheel;

TEST(TeamPingWheel, ADragOfTwentyPixelsOrMoreSelectsTheSectorItPointsInto) {
    const struct {
        Vector2 drag;
        const char* kind;
    } cases[] = {
        {{0, 30}, "assist"},   {{0, -30}, "danger"},   {{-30, 0}, "retreat"}, {{30, 0}, "on_my_way"},
        {{0, 19}, ""},         {{0, 20}, "assist"},    {{0, 0}, ""},
        // The sector edges at 45 degrees: just below the diagonal is still right, past it is down.
        {{30, 29}, "on_my_way"}, {{29, 30}, "assist"}, {{-30, -29}, "retreat"}, {{-29, -30}, "danger"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TeamPingWheel::kind_for_drag(c.drag), c.kind) << c.drag.x << "," << c.drag.y;
}

TEST(TeamPingWheel, PointingLightsTheSectorOfTheKindAndOpeningClearsIt) {
    TeamPingWheel wheel;
    EXPECT_FALSE(wheel.is_visible());
    wheel.open_at({200, 150});
    EXPECT_TRUE(wheel.is_visible());
    wheel.point_at({200, 180});
    EXPECT_EQ(wheel.selected, "assist");
    wheel.open_at({50, 50});
    EXPECT_EQ(wheel.origin, Vector2(50, 50));
    EXPECT_TRUE(wheel.selected.empty());
}

// A canvas that draws one marker, so its recorded commands can be read.
class MarkerCanvas : public engine::Control {
public:
    std::string kind = "assist";
    double age = 0.0, remaining = 6.0;
    void _draw() override { TeamPingVisual::draw_marker(*this, {40, 40}, kind, age, remaining, 15.0f); }
};

TEST(TeamPingVisual, MarkersFadeInTheirLastSecondAndTheirRingGrowsEachSecond) {
    MarkerCanvas canvas;
    const auto ring = [&](double age, double remaining) {
        canvas.age = age;
        canvas.remaining = remaining;
        canvas.queue_redraw();
        canvas.update_draw();
        return std::get<engine::CmdArc>(canvas.get_draw_commands().front());
    };
    const engine::CmdArc fresh = ring(0.0, 6.0);
    EXPECT_FLOAT_EQ(fresh.radius, 18.0f);
    EXPECT_NEAR(fresh.color.a, 0.65f, 1e-5);
    const engine::CmdArc later = ring(2.5, 3.5);  // half way through its third second
    EXPECT_FLOAT_EQ(later.radius, 23.0f);
    EXPECT_NEAR(later.color.a, 0.65f * 0.5f, 1e-5);
    EXPECT_NEAR(ring(0.0, 0.25).color.a, 0.65f * 0.25f, 1e-5) << "the last second fades";
    EXPECT_EQ(ring(0.0, -1.0).color.a, 0.0f);
    EXPECT_EQ(TeamPingVisual::color_for("assist"), engine::Color::from_rgba8(0x67, 0xdd, 0xa3));
    EXPECT_EQ(TeamPingVisual::color_for("nonsense"), engine::Color(1, 1, 1, 1));
    EXPECT_EQ(TeamPingVisual::label_key("on_my_way"), "TEAM_PING_ON_MY_WAY");

    // A kind of no known symbol draws only the rings and the disc.
    canvas.kind = "nonsense";
    canvas.queue_redraw();
    canvas.update_draw();
    EXPECT_EQ(canvas.get_draw_commands().size(), 3u);
    for (const char* kind : {"assist", "danger", "on_my_way", "retreat"}) {
        canvas.kind = kind;
        canvas.queue_redraw();
        canvas.update_draw();
        EXPECT_GT(canvas.get_draw_commands().size(), 3u) << kind;
    }
}

}  // namespace
