/*
 * Builds a world in which a settings window runs without real time, display or sound, with short
 * helpers to drive and inspect it. SetUp creates the services first and the window last; the tree
 * owns them, and the raw pointers kept here die with it. Tests act through step, click, check and
 * slider, then read the result from the live objects or, through saved, from disk. Time moves when
 * step is called, so motions and delays can be checked to exact numbers.
 */
#pragma once
// A settings window in a bare tree on a manual clock: the log, the null audio
// device, the global settings on a FakeWindowControl, the toasts and a temporary
// user folder holding settings.cfg; a 1280 x 720 view.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioServer.h"
#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/io/ConfigFile.h"
#include "engine/platform/FakeWindowControl.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/Range.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/ui/toast.h"
#include "src/ui/overlays/settings_menu.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace settings_test {

class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder comes before the services and the window, so whatever they read or write
        // there belongs to this test.
        dir = testfixture::open_user_folder("settings_menu_test");
        testfixture::load_packaged_translations();
        engine::Clock::set_manual(true);
        tree = std::make_unique<engine::SceneTree>();
        tree->add_autoload_new<game::Log>("Log");
        audio = tree->add_autoload_new<engine::AudioServer>("AudioServer", engine::AudioServer::DeviceChoice::NULL_DEVICE);
        auto service = std::make_unique<game::Global>();
        service->set_window(&window);
        global = static_cast<game::Global*>(tree->add_autoload(std::move(service)));
        toast = tree->add_autoload_new<game::Toast>(std::string(game::Toast::SERVICE_NAME));
        engine::TranslationServer::get().set_locale("en");
        engine::Viewport::of_tree(tree.get())->set_size({1280, 720});
        menu = add_menu();
        step();
    }
    void TearDown() override {
        // The tree goes first: it owns the menu and the services, which must be gone before the
        // clock is handed back and their folder closed.
        tree.reset();
        engine::Clock::set_manual(false);
        testfixture::close_user_folder(dir);
    }
    game::SettingsMenu* add_menu(bool web = false) {
        return static_cast<game::SettingsMenu*>(tree->get_root()->add_child(std::make_unique<game::SettingsMenu>(web)));
    }
    // Moves the clock and the tree by the same amount in each frame: step(0.11, 2) passes 0.22 s
    // in two frames. The default runs one frame in which no time passes.
    void step(double seconds = 0.0, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine::Clock::advance_seconds(seconds);
            tree->step(seconds);
        }
    }
    void click(engine::Vector2 at) {
        engine::InputEventMouseButton press;
        press.button = engine::MouseButton::LEFT;
        press.position = at;
        press.pressed = true;
        tree->push_input(press);
        // A fresh event: a copy of the press would carry its handled mark and reach nobody.
        engine::InputEventMouseButton release;
        release.button = engine::MouseButton::LEFT;
        release.position = at;
        release.pressed = false;
        tree->push_input(release);
        step();
    }
    // Loads the file anew on each call, so a test sees what has reached the disk and not what
    // Global holds in memory.
    [[nodiscard]] engine::ConfigFile saved() const {
        engine::ConfigFile file;
        file.load(dir / "settings.cfg");
        return file;
    }
    engine::CheckButton* check(std::string_view name) const {
        return dynamic_cast<engine::CheckButton*>(menu->row_control(name));
    }
    engine::Range* slider(std::string_view name) const { return dynamic_cast<engine::Range*>(menu->row_control(name)); }
    [[nodiscard]] double bus_db(const std::string& bus) const { return audio->get_bus_volume_db(audio->get_bus_index(bus)); }

    std::filesystem::path dir;
    // Declared before the tree so that it is destroyed after it, since Global is given its
    // address.
    engine::FakeWindowControl window;
    std::unique_ptr<engine::SceneTree> tree;
    engine::AudioServer* audio = nullptr;
    game::Global* global = nullptr;
    game::Toast* toast = nullptr;
    game::SettingsMenu* menu = nullptr;
};

}  // namespace settings_test
