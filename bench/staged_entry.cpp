// The staged world entry as a player takes it: the client's own services and renderer (GL
// off-screen), logged in to the local world running in this process on loopback with the
// sample map, monsters and NPCs; character select shows the account's card, the card is
// chosen and Select pressed at once, and frames run at the window's pace (60 a second, real
// time) until the game root reports its entry finished under the cover. Counters: the
// frames of the entry and the work of one frame (`p50_ms`, `p95_ms`, `max_ms`, without the
// wait for the next frame's turn), `frames_over_33ms` (all iterations together), and
// `entry_ms` from Select to the end. Each iteration is
// a fresh client and a fresh account, so nothing is warm that a new player would not have
// warm. Run a Release build.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/client_scenes.h"
#include "app/client_services.h"
#include "app/render_setup.h"
#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/io/Paths.h"
#include "engine/net/NetworkLoop.h"
#include "engine/ui/Button.h"
#include "server/local_world.h"
#include "src/game/game_root.h"
#include "src/menu/player_select.h"
#include "src/services/api_service.h"
#include "src/services/auth_service.h"
#include "src/services/config_service.h"
#include "src/services/web_socket_service_new.h"
#include "src/ui/hud/player_panel.h"
#include "src/world/world_assets.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto FRAME = std::chrono::microseconds(1'000'000 / 60);
constexpr double ENTRY_LIMIT_S = 60.0;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// The local world of the whole run: one store in a folder of its own, ephemeral ports.
lw::LocalWorld& local_world() {
    static std::unique_ptr<lw::LocalWorld> world = [] {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_staged_entry";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        engine::Paths::set_user_data_dir(folder / "client");
        lw::LocalWorld::Options options;
        options.data_root = engine::Paths::data_root();
        options.database = folder / "local-world.db";
        options.port_base = 0;
        options.hash_cost = {1, 8192};  // throwaway accounts on loopback
        auto made = std::make_unique<lw::LocalWorld>(options);
        if (auto problem = made->start()) {
            std::fprintf(stderr, "the local world did not start: %s\n", problem->c_str());
            std::exit(1);
        }
        return made;
    }();
    return *world;
}

// One client as main() runs it, off-screen.
struct Client {
    engine::SceneTree tree;
    std::unique_ptr<client::Display> display;
    std::unique_ptr<client::ClientServices> services;
    Clock::time_point last = Clock::now();

    bool open(std::string* error) {
        engine::Input::get().attach(tree);
        display = client::open_display(client::DisplayMode::OFFSCREEN, tree, error);
        if (!display) return false;
        services = std::make_unique<client::ClientServices>(tree, *display);
        client::register_client_scenes(tree, display.get(), {});
        lw::LocalWorld& world = local_world();
        game::ConfigService* config = game::ConfigService::get();
        game::WebSocketServiceNew* socket = game::WebSocketServiceNew::get();
        if (!config || !socket) return false;
        config->set_server_type("Localhost");
        config->api_url_new = world.auth_url();
        config->ws_url_new = world.game_ws();
        config->chat_ws_url = world.chat_ws();
        socket->GAME_SERVER_URL = config->ws_url_new + "/ws";
        if (game::ApiService* api = game::ApiService::get()) api->update_base_url();
        return true;
    }
    // One frame at the window's pace; the milliseconds of its work.
    double frame() {
        const Clock::time_point start = Clock::now();
        const double delta = std::min(0.25, std::chrono::duration<double>(start - last).count());
        last = start;
        display->poll_events(tree);
        services->update();
        tree.step(delta);
        display->end_frame(0);
        const double work_ms = ms_since(start);
        std::this_thread::sleep_until(start + FRAME);
        return work_ms;
    }
    template <class Done>
    bool frames_until(Done done, double limit_s = 20.0) {
        const Clock::time_point start = Clock::now();
        while (!done()) {
            if (ms_since(start) > limit_s * 1000.0) return false;
            frame();
        }
        return true;
    }
    [[nodiscard]] game::PlayerSelect* select_screen() const {
        auto* screen = dynamic_cast<game::PlayerSelect*>(tree.get_current_scene());
        return screen && screen->is_visible_in_tree() ? screen : nullptr;
    }
};

void BM_StagedEntryFrames(benchmark::State& state) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    lw::LocalWorld& world = local_world();
    std::vector<double> frame_ms;
    double frames = 0.0, entry_ms = 0.0;
    int serial = 0;
    for (auto _ : state) {
        const std::string account = "bench" + std::to_string(++serial);
        const std::string password = "a throwaway password";
        world.ensure_account(account, password, "Bench Walker " + std::to_string(serial));
        Client client;
        std::string error;
        if (!client.open(&error)) {
            state.SkipWithError(("the client could not start: " + error).c_str());
            return;
        }
        // As the login screen does: the world's assets warm up from the first screen on.
        if (auto* assets = dynamic_cast<game::WorldAssets*>(client.tree.get_autoload(game::WorldAssets::NODE_NAME)))
            assets->warm_up();
        game::AuthService::get()->login(account, password);
        if (!client.frames_until([] { return game::AuthService::get()->is_logged_in(); })) {
            state.SkipWithError("no login");
            return;
        }
        client.tree.change_scene_to_file(game::PlayerSelect::SCENE);
        game::PlayerSelect* screen = nullptr;
        const bool listed = client.frames_until([&] {
            screen = client.select_screen();
            return screen && !screen->cards().empty();
        });
        if (!listed) {
            state.SkipWithError("character select showed no card");
            return;
        }
        // The player clicks the card and Select at once.
        screen->_on_card_chosen(screen->cards().front()->get_player_data());
        if (screen->select_button()->is_disabled()) {
            state.SkipWithError("Select is disabled with a card chosen");
            return;
        }
        bool finished = false;
        bool watching = false;
        const Clock::time_point start = Clock::now();
        screen->select_action();
        int entry_frames = 0;
        while (!finished) {
            if (ms_since(start) > ENTRY_LIMIT_S * 1000.0) {
                state.SkipWithError("the entry did not finish within a minute");
                return;
            }
            frame_ms.push_back(client.frame());
            ++entry_frames;
            if (!watching)
                if (auto* root = dynamic_cast<game::GameRoot*>(client.tree.get_current_scene())) {
                    watching = true;
                    root->entry_finished.connect(root, [&finished] { finished = true; });
                }
        }
        entry_ms += ms_since(start);
        frames += entry_frames;
        state.SetIterationTime(ms_since(start) / 1000.0);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frames"] = frames / n;
    state.counters["entry_ms"] = entry_ms / n;
    state.counters["p50_ms"] = percentile(frame_ms, 0.50);
    state.counters["p95_ms"] = percentile(frame_ms, 0.95);
    state.counters["max_ms"] = frame_ms.empty() ? 0.0 : *std::max_element(frame_ms.begin(), frame_ms.end());
    // Frames that took the time of two or more at 60 a second, over all iterations.
    state.counters["frames_over_33ms"] =
        static_cast<double>(std::count_if(frame_ms.begin(), frame_ms.end(), [](double ms) { return ms > 1000.0 / 30.0; }));
}
BENCHMARK(BM_StagedEntryFrames)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
