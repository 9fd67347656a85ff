// The outfit editor in the client's own game scene against the local world: the
// own character's menu opens it on the worn look, the world's access list locks the
// premium outfits, and OK on a free outfit changes the character's look once the
// world has stored the look and sent it back in a world update.

#include <gtest/gtest.h>

#include <chrono>

#include "engine/net/NetworkLoop.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "src/dev/game_test_scene.h"
#include "src/dev/scenario_runner.h"
#include "src/entities/local_player.h"
#include "src/game/autoloads.h"
#include "src/game/game_root.h"
#include "src/stores/outfit_db.h"
#include "src/ui/game_interface_scenes.h"
#include "src/ui/overlays/outfit_panel.h"
#include "tests/src/dev/scenario_run_kit.h"

namespace {

using game::OutfitPanel;

class OutfitEditorRun : public testdev::ScenarioRunKit {
protected:
    OutfitEditorRun() : ScenarioRunKit("outfit_editor_run") {}
};

TEST_F(OutfitEditorRun, PremiumOutfitsAreLockedAndOkOnAFreeOneDressesTheCharacterThroughTheWorld) {
    game::GameRoot* root = play_until_done("outfit_editor");
    ASSERT_NE(root, nullptr);
    auto* editor = dynamic_cast<OutfitPanel*>(root->outfit_panel());
    ASSERT_NE(editor, nullptr);
    const game::OutfitDB* outfits = game::OutfitDB::get();
    ASSERT_NE(outfits, nullptr);
    // The scenario stepped on to a premium outfit the demo account does not own.
    const std::string locked = editor->shown_outfit();
    EXPECT_TRUE(locked.starts_with("Noble_") || locked.starts_with("Royal_")) << locked;
    EXPECT_TRUE(outfits->is_denied(locked));
    EXPECT_TRUE(editor->lock_label()->is_visible());
    EXPECT_TRUE(editor->ok_button()->is_disabled());
    EXPECT_EQ(editor->preview_sprite()->get_animation(), "walk_left");
    // Every outfit of the character's gender is offered, the free ones open.
    for (const std::string& id : editor->outfit_ids())
        EXPECT_EQ(outfits->is_denied(id), id.starts_with("Noble_") || id.starts_with("Royal_")) << id;

    game::LocalPlayer* me = root->local_player();
    ASSERT_NE(me, nullptr);
    const std::string worn = me->outfit_id;
    while (outfits->is_denied(editor->shown_outfit()) || editor->shown_outfit() == worn) editor->show_next();
    const std::string chosen = editor->shown_outfit();
    editor->select_region("body");
    editor->pick_color({0, 0, 0, 1});
    editor->ok_button()->pressed.emit();
    // The world stores the look and sends it back on its own tick, in real time: frames of the
    // manual clock alone can run out long before it does in a fast build. The card's closing
    // motion runs on frames instead, so a quick answer can come while it still slides away.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while ((me->outfit_id != chosen || editor->is_visible()) && std::chrono::steady_clock::now() < deadline) {
        engine::NetworkLoop::main().wait(2);
        frame();
    }
    EXPECT_EQ(me->outfit_id, chosen);
    EXPECT_EQ(engine::val::get_string(me->outfit_colors, "body"), "#000000");
    EXPECT_FALSE(editor->is_visible());
}

}  // namespace
