// The HUD's own windows in the window system: each carries a height grip that keeps
// its fixed edge and is re-fitted to a shorter screen, a window opened onto a pile of
// windows in its column moves them apart inside the safe area, and the health and mana
// bars are the pixel-art strips.

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "src/core/ui_texture.h"
#include "src/ui/components/pixel_resource_bar.h"
#include "src/ui/components/vertical_resize_handle.h"
#include "src/ui/components/window_bounds.h"
#include "src/ui/components/window_docking.h"
#include "src/ui/hud/hud_chat.h"
#include "src/ui/hud/hud_menu_bar.h"
#include "src/ui/hud/hud_window.h"
#include "tests/src/ui/hud/hud_test_kit.h"

namespace {

using game::VerticalResizeHandle;
using Edge = VerticalResizeHandle::ResizeEdge;
using hud_test::HudFixture;

struct WindowCase {
    const char* path;
    const char* grip;  // its grip, from the window
    Edge edge;
};

const WindowCase WINDOWS[] = {
    {"Control/PlayerStatusPanel", "Margin/Content/BottomResizeHandle", Edge::BOTTOM},
    {"Control/LibraryPanel", "Column/BottomResizeHandle", Edge::BOTTOM},
    {"Control/QuestTracker", "Column/BottomResizeHandle", Edge::BOTTOM},
    {"Control/EquipmentPanel", "Margin/Content/BottomResizeHandle", Edge::BOTTOM},
    {"Control/ChatPanel", "ChatVBox/TopResizeHandle", Edge::TOP},
};

class HudWindowDocking : public HudFixture {
protected:
    engine::Control* open(const std::string& path) {
        auto* window = node(path);
        if (!window) return nullptr;
        if (auto* hud_window = dynamic_cast<game::HudWindow*>(window)) hud_window->set_open(true, true);
        else window->show();
        step(0.05, 4);
        return window;
    }
};

TEST_F(HudWindowDocking, EveryWindowsGripChangesItsHeightAndKeepsTheOtherEdge) {
    for (const WindowCase& c : WINDOWS) {
        SCOPED_TRACE(c.path);
        engine::Control* window = open(c.path);
        ASSERT_NE(window, nullptr);
        auto* grip = window->get_node_as<VerticalResizeHandle>(c.grip);
        ASSERT_NE(grip, nullptr) << "no height grip";
        EXPECT_EQ(grip->resize_edge, c.edge);
        ASSERT_EQ(grip->target(), window) << "the grip resizes its window";
        EXPECT_TRUE(grip->is_visible_in_tree());

        const engine::Rect2 before = window->get_global_rect();
        const float fixed = c.edge == Edge::TOP ? before.position.y + before.size.y : before.position.y;
        // Forty pixels away from the fixed edge, then back by twenty.
        const float grab = c.edge == Edge::TOP ? before.position.y : before.position.y + before.size.y;
        const float outward = c.edge == Edge::TOP ? -1.0f : 1.0f;
        grip->begin_resize(grab);
        grip->resize_from_pointer(grab + 40.0f * outward);
        EXPECT_FLOAT_EQ(window->get_size().y, before.size.y + 40.0f);
        grip->resize_from_pointer(grab + 20.0f * outward);
        grip->end_resize();
        step(0.05, 2);
        const engine::Rect2 after = window->get_global_rect();
        EXPECT_FLOAT_EQ(after.size.y, before.size.y + 20.0f) << "the height holds after the release";
        EXPECT_FLOAT_EQ(c.edge == Edge::TOP ? after.position.y + after.size.y : after.position.y, fixed);

        // Far past the safe line: the height stops there.
        grip->begin_resize(grab);
        grip->resize_from_pointer(grab + 2000.0f * outward);
        grip->end_resize();
        const engine::Rect2 limit = window->get_global_rect();
        if (c.edge == Edge::TOP) EXPECT_FLOAT_EQ(limit.position.y, game::window_bounds::TOP_SAFE_Y);
        else EXPECT_FLOAT_EQ(limit.position.y + limit.size.y, 720.0f - game::window_bounds::BOTTOM_SAFE_Y);

        // A shorter screen shortens the window that no longer fits between the safe lines.
        view_size({1280, 660});
        step(0.05, 3);
        const engine::Rect2 fitted = window->get_global_rect();
        EXPECT_LT(fitted.size.y, limit.size.y);
        EXPECT_GE(fitted.position.y, game::window_bounds::TOP_SAFE_Y);
        EXPECT_LE(fitted.position.y + fitted.size.y, 660.0f - game::window_bounds::BOTTOM_SAFE_Y);
        view_size({1280, 720});
        if (auto* hud_window = dynamic_cast<game::HudWindow*>(window)) hud_window->set_open(false, true);
        else window->hide();
        step(0.05, 3);
    }
}

TEST_F(HudWindowDocking, AWindowOpenedOntoAPileInItsColumnReflowsThemApart) {
    // The windows already open are piled on the column's top-left corner, overlapping each
    // other; the one the menu bar opens there too must move them apart (or move itself),
    // inside the safe area. The status card is open from the start.
    struct Opening {
        const char* button;
        const char* window;
    };
    const Opening column[] = {{nullptr, "Control/PlayerStatusPanel"},
                              {"PartyButton", "Control/PartyPanel"},
                              {"QuestTrackerButton", "Control/QuestTracker"},
                              {"EquipmentButton", "Control/EquipmentPanel"},
                              {"LibraryButton", "Control/LibraryPanel"}};
    const engine::Vector2 corner{8.0f, 50.0f};
    const engine::Rect2 safe = game::window_docking::safe_rect({1280, 720});
    // The minimap, open from the start, is closed: the column holds only these five.
    if (auto* minimap = dynamic_cast<game::HudWindow*>(node("Control/Minimap"))) minimap->set_open(false, true);
    step(0.05, 3);
    std::vector<engine::Control*> opened;
    for (const Opening& c : column) {
        SCOPED_TRACE(c.window);
        auto* window = node(c.window);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(game::window_docking::dockable_owner(window), window) << "it takes part in docking";
        for (engine::Control* other : opened) other->set_global_position(corner);
        window->set_global_position(corner);
        if (c.button) {
            engine::Button* button = hud->menu_bar().button(c.button);
            ASSERT_NE(button, nullptr);
            button->pressed.emit();
        }
        step(0.05, 12);  // the reveal's motion and its placement
        ASSERT_TRUE(window->is_visible_in_tree());
        opened.push_back(window);
        for (std::size_t i = 0; i < opened.size(); ++i) {
            const engine::Rect2 a = opened[i]->get_global_rect();
            EXPECT_TRUE(safe.intersection(a).size == a.size) << opened[i]->get_name() << " leaves the safe area";
            for (std::size_t j = i + 1; j < opened.size(); ++j)
                EXPECT_FALSE(a.intersects(opened[j]->get_global_rect()))
                    << opened[i]->get_name() << " overlaps " << opened[j]->get_name();
        }
    }
}

TEST_F(HudWindowDocking, HealthAndManaAreDrawnByThePixelResourceBar) {
    hud->update_hp(50, 100);
    hud->update_mana(25, 100);
    step(0.05, 2);
    struct BarCase {
        const char* path;
        double ratio;
        const char* fill;
    };
    const BarCase bars[] = {
        {"Control/PlayerStatsContainer/HPContainer/HPBg/PlayerHP", 0.5, game::PixelResourceBar::HP_FILL},
        {"Control/PlayerStatsContainer/ManaContainer/ManaBg/PlayerMana", 0.25, game::PixelResourceBar::MANA_FILL},
        {"Control/PlayerStatusPanel/Margin/Content/Row/Stats/HPBg/Bar", 0.5, game::PixelResourceBar::HP_FILL},
        {"Control/PlayerStatusPanel/Margin/Content/Row/Stats/ManaBg/Bar", 0.25, game::PixelResourceBar::MANA_FILL},
    };
    for (const BarCase& c : bars) {
        SCOPED_TRACE(c.path);
        auto* bar = dynamic_cast<game::PixelResourceBar*>(node(c.path));
        ASSERT_NE(bar, nullptr) << "not the pixel-art strip";
        EXPECT_GE(bar->get_size().x, game::PixelResourceBar::MINIMUM_WIDTH);
        const int inner = static_cast<int>(bar->get_size().x) - game::PixelResourceBar::FILL_INSET -
                          game::PixelResourceBar::FILL_RIGHT_INSET;
        EXPECT_EQ(bar->get_fill_pixel_width(), static_cast<int>(inner * c.ratio));
        EXPECT_EQ(bar->get_fill_texture(), game::UiTexture::get(c.fill));
    }
}

}  // namespace
