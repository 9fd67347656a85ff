// The layout dump a window test clicks by: visible controls only, cards numbered in order,
// the cover and a disabled button said, window pixels through the view's final transform.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/layout_dump.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Files.h"
#include "engine/render/CanvasLayer.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Button.h"
#include "engine/ui/LineEdit.h"
#include "src/ui/hud/player_panel.h"

namespace {

void place(engine::Control& control, float x, float y, float w, float h) {
    control.set_position({x, y});
    control.set_size({w, h});
}

TEST(LayoutDumpTest, SaysWhereTheVisibleControlsOfTheRoadAre) {
    engine::SceneTree tree;
    auto scene = std::make_unique<engine::Control>("PlayerSelect");
    engine::Control* screen = scene.get();
    tree.get_root()->add_child(std::move(scene));
    tree.set_current_scene(screen);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "layout.txt";
    auto* dump = tree.get_root()->add_new<client::LayoutDump>(file);

    place(*screen->add_new<engine::LineEdit>("Password"), 10, 20, 300, 25);
    auto* hidden_form = screen->add_new<engine::Control>("HiddenForm");
    hidden_form->set_visible(false);
    place(*hidden_form->add_new<engine::Button>("LoginButton"), 0, 0, 50, 20);
    auto* select = screen->add_new<engine::Button>("SelectPlayerButton");
    place(*select, 100, 400, 160, 32);
    select->set_disabled(true);
    screen->add_new<engine::Button>("SomeOtherButton");
    place(*screen->add_new<game::PlayerPanel>(), 100, 200, 320, 76);
    place(*screen->add_new<game::PlayerPanel>(), 100, 290, 320, 76);
    tree.step(1.0 / 60.0);

    const std::string written = engine::Files::read_text(file).value_or("");
    EXPECT_EQ(written,
              "scene PlayerSelect\ncover 0\n"
              "control Password 10 20 300 25\n"
              "control SelectPlayerButton 100 400 160 32 disabled\n"
              "control card1 100 200 320 76\n"
              "control card2 100 290 320 76\n");

    // Over the game being built the screen lies in the cover layer; a scaled window stretches it all.
    screen->add_new<engine::CanvasLayer>("EntryCover");
    select->set_disabled(false);
    engine::Viewport::of_tree(&tree)->set_final_transform(engine::Transform2D::scaling({2, 2}));
    const std::string text = dump->describe();
    EXPECT_NE(text.find("cover 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("control SelectPlayerButton 200 800 320 64\n"), std::string::npos) << text;
}

}  // namespace
