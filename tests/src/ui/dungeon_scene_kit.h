/*
 * Starts the game scene with its dungeon store and lets a test play both sides of it. Data from
 * the world goes in through world(), while click(), drag() and escape() push input events into the
 * tree, so both take the same path as in the running client. Each of these settles before
 * returning, so a test can check the result on the next line. The results are read from the shared
 * `store` and `hud` pointers, which are valid only after SetUp() has finished.
 */
#pragma once
// The game scene with the dungeon store, against the stand-in world: the HUD's dungeon
// windows, messages of the world sent through the real socket, and what the client sent.

#include <algorithm>
#include <string>

#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "src/stores/dungeon_state.h"
#include "src/stores/items_db.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/hud/hud.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace testfixture {

class DungeonScene : public GameSceneFixture {
protected:
    static constexpr std::int64_t OWN_ID = 7;  // the sample character

    // The stores are added before the scene is entered, so they are there when its nodes start. A
    // failed ASSERT here keeps the test body from running with null pointers.
    void SetUp() override {
        GameSceneFixture::SetUp();
        tree->add_autoload_new<game::ItemsDB>("ItemsDB");
        store = tree->add_autoload_new<game::DungeonState>("DungeonState");
        ASSERT_TRUE(spawn());
        ASSERT_NE(enter_scene(false), nullptr);
        hud = dynamic_cast<game::HUD*>(tree->get_first_node_in_group("hud"));
        ASSERT_NE(hud, nullptr);
        settle();
    }
    template <class T>
    T* window(std::string_view path) const {
        return hud->get_node_as<T>(std::string(path));
    }
    // A message of the world, handled by the client when this returns.
    void world(const std::string& name, const Value& data) {
        ASSERT_TRUE(deliver({{name, data}}));
        settle(6);
    }
    // The count of `name` the world received reaches `count`, and stays there.
    [[nodiscard]] bool received(const std::string& name, std::size_t count) { return arrived(name, count); }
    void click(engine::Control* control) {
        // The centre is taken once, so press and release hit the same point even if the press
        // changes the layout.
        const engine::Vector2 at = control->get_screen_rect().center();
        engine::InputEventMouseButton down(engine::MouseButton::LEFT, true, at);
        tree->push_input(down);
        engine::InputEventMouseButton up(engine::MouseButton::LEFT, false, at);
        tree->push_input(up);
        settle(2);
    }
    void drag(engine::Control* from, engine::Vector2 by) {
        // The grip is 30 px right and 8 px down from the control's corner. It is computed before
        // the press, so the path does not shift while the control moves along.
        const engine::Vector2 at = from->get_screen_rect().position + engine::Vector2{30.0f, 8.0f};
        engine::InputEventMouseButton down(engine::MouseButton::LEFT, true, at);
        tree->push_input(down);
        for (int i = 1; i <= 4; ++i) {
            engine::InputEventMouseMotion motion;
            // With `by` = (40, 0) the pointer goes to 10, 20, 30 and 40 px from the grip, each
            // step with a relative move of 10.
            motion.position = at + by * (static_cast<float>(i) / 4.0f);
            motion.relative = by / 4.0f;
            motion.button_mask = 1;
            tree->push_input(motion);
        }
        engine::InputEventMouseButton up(engine::MouseButton::LEFT, false, at + by);
        tree->push_input(up);
        settle(2);
    }
    void escape() {
        engine::InputEventKey down(engine::Key::ESCAPE, true);
        tree->push_input(down);
        engine::InputEventKey up(engine::Key::ESCAPE, false);
        tree->push_input(up);
        settle(2);
    }
    [[nodiscard]] std::size_t log_lines(const std::string& text) const {
        // Only lines equal to the whole text are counted, not lines that contain it.
        return static_cast<std::size_t>(std::count(hud->game_log.begin(), hud->game_log.end(), text));
    }
    // The engine:: prefix is needed: a plain tr would find this member and call itself.
    static std::string tr(const char* key) { return engine::tr(key); }

    game::DungeonState* store = nullptr;
    game::HUD* hud = nullptr;
};

}  // namespace testfixture
