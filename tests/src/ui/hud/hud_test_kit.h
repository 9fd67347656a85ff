#pragma once
// A HUD in a bare tree on a manual clock: the packaged art, fonts and texts of the
// source tree, a 1280 x 720 view, the log and the global settings; no sockets.
// Every notice card the HUD raises is recorded.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "engine/render/Viewport.h"
#include "src/stores/effects_db.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/ui/hud/hud.h"

namespace hud_test {

using engine::Value;

class HudFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::set_data_root(SOURCE_ROOT);
        engine::Clock::set_manual(true);
        auto& texts = engine::TranslationServer::get();
        texts.clear();
        texts.load_folder(engine::Paths::data_root() / "translations");
        tree = std::make_unique<engine::SceneTree>();
        tree->add_autoload_new<game::Log>("Log");
        global = tree->add_autoload_new<game::Global>("Global");
        texts.set_locale("en");  // after the settings applied the default language
        tree->add_autoload_new<game::EffectsDB>("EffectsDB");
        add_services();
        view_size({1280, 720});
        hud = static_cast<game::HUD*>(tree->get_root()->add_child(std::make_unique<game::HUD>()));
        hud->notice_raised.connect([this](const std::string& kind, const Value& params) {
            notices.emplace_back(kind, params);
        });
        step();
    }
    void TearDown() override {
        tree.reset();
        engine::TranslationServer::get().clear();
        engine::Paths::set_data_root({});
        engine::Clock::set_manual(false);
    }

    // Further services, made before the HUD (which connects to them when it starts).
    virtual void add_services() {}
    void view_size(engine::Vector2i size) { engine::Viewport::of_tree(tree.get())->set_size(size); }
    // Frames of `seconds` each, the clock moving with them.
    void step(double seconds = 0.0, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine::Clock::advance_seconds(seconds);
            tree->step(seconds);
        }
    }
    template <class T = engine::Control>
    T* node(const std::string& path) const {
        return hud->get_node_as<T>(path);
    }
    [[nodiscard]] int count(const std::string& kind) const {
        int n = 0;
        for (const auto& notice : notices) n += notice.first == kind;
        return n;
    }

    std::unique_ptr<engine::SceneTree> tree;
    game::Global* global = nullptr;
    game::HUD* hud = nullptr;
    std::vector<std::pair<std::string, Value>> notices;
};

}  // namespace hud_test
