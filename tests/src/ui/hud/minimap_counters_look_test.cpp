// The minimap's counters drawn: a coloured ping stays readable on the ground it is drawn over.

#include <algorithm>

#include "engine/io/Paths.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Label.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/minimap_window.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/render/RenderTestKit.h"

namespace {

class MinimapCountersLook : public engine::testing::UiTest {};

// Over grass, a green ping is only readable by the dark edge around its letters: some pixel of
// the text is far darker than the ground, whatever colour the ping has.
TEST_F(MinimapCountersLook, APingOfAnyColourHasADarkEdgeOnGrass) {
    auto gl = engine::testkit::make_headless_gl();
    if (!gl.ok()) GTEST_SKIP() << gl.error;
    auto* window = add<game::MinimapWindow>();
    window->set_position({100, 100});
    engine::Label* ping = window->ping_label();
    ASSERT_NE(ping, nullptr);
    ping->set_text("Ping: 44");
    const engine::Color grounds[] = {{0.33f, 0.62f, 0.2f, 1}, {0.5f, 0.8f, 0.35f, 1}};
    const engine::Color pings[] = {game::HUD::PING_GOOD, game::HUD::PING_FAIR, game::HUD::PING_BAD};
    for (const engine::Color& ground : grounds)
        for (const engine::Color& colour : pings) {
            SCOPED_TRACE(ground.to_html() + " " + colour.to_html());
            ping->add_theme_color_override("font_color", colour);
            flush();
            step();
            engine::Viewport::of_tree(&tree)->set_clear_color(ground);
            gl.renderer->draw_frame(tree);
            const engine::Image picture = gl.renderer->capture_frame();
            const engine::Rect2 at = ping->get_global_rect();
            const float ground_light = std::min({ground.r, ground.g, ground.b});
            float darkest = 1.0f;
            int text = 0;
            for (int y = static_cast<int>(at.position.y); y < static_cast<int>(at.end().y); ++y)
                for (int x = static_cast<int>(at.position.x); x < static_cast<int>(at.end().x); ++x) {
                    const engine::Color seen = picture.get_pixel(x, y);
                    if (std::abs(seen.r - ground.r) + std::abs(seen.g - ground.g) + std::abs(seen.b - ground.b) < 0.1f) continue;
                    ++text;
                    darkest = std::min(darkest, std::max({seen.r, seen.g, seen.b}));
                }
            ASSERT_GT(text, 20) << "the text is drawn";
            EXPECT_LT(darkest, ground_light * 0.4f);
        }
}

}  // namespace
