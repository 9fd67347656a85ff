// The menu bar's per-frame work while the menu is open, in the real game scene's HUD
// (1280 x 720): every button's active state asked of its window and the sound
// toggle's glyph checked. Arg 0: nothing changes between frames (no restyle);
// arg 1: the party window opens or closes every frame, so one button is restyled
// each frame. Reports the time of the menu's step (`us`) and the restyles a frame.
// Run a Release build.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/game_scene_bench.h"
#include "engine/core/Clock.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "engine/ui/Button.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_menu_bar.h"
#include "src/ui/hud/party_panel.h"

namespace {

void BM_MenuActiveRefresh(benchmark::State& state) {
    engine::Clock::set_manual(true);
    auto& texts = engine::TranslationServer::get();
    if (texts.get_loaded_locales().empty()) texts.load_folder(engine::Paths::data_root() / "translations");
    {
        benchsupport::GameSceneBench::Options options;
        options.with_global = true;
        options.view = {1280, 720};
        benchsupport::GameSceneBench scene({{"id", 7}, {"name", "Ann"}, {"x", 10}, {"y", 12}, {"z", 0}}, options);
        auto* hud = scene.root ? dynamic_cast<game::HUD*>(scene.root->get_node("UI/HUD")) : nullptr;
        if (!hud) {
            state.SkipWithError("no HUD in the game scene");
            return;
        }
        hud->menu_bar().button("HamburgerButton")->set_pressed(true);
        for (int i = 0; i < 30; ++i) scene.tree.step(1.0 / 60.0);  // the opening motion ends
        if (scene.tree.get_first_node_in_group("hud") != hud || !hud->menu_bar().menu_open()) {
            state.SkipWithError("the game scene left before the menu opened");
            return;
        }
        game::HudMenuBar& menu = hud->menu_bar();
        auto* party = hud->get_node_as<game::PartyPanel>("Control/PartyPanel");
        const bool flip = state.range(0) == 1;
        const int restyles_before = menu.restyles;
        double spent_us = 0.0;
        std::int64_t frames = 0;
        for (auto _ : state) {
            if (flip && party) party->set_visible(!party->is_visible());
            const auto start = std::chrono::steady_clock::now();
            menu.process();
            spent_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            ++frames;
        }
        state.counters["us"] = frames ? spent_us / static_cast<double>(frames) : 0.0;
        state.counters["restyles_per_frame"] =
            frames ? static_cast<double>(menu.restyles - restyles_before) / static_cast<double>(frames) : 0.0;
    }
    engine::Clock::set_manual(false);
}

}  // namespace

BENCHMARK(BM_MenuActiveRefresh)->Arg(0)->Arg(1);
