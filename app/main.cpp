// The client's entry point: parses the command line and runs the main loop.
//
//   --headless           run the tree with no window and no GL (logic only)
//   --headless-render    draw with an off-screen GL context (no display needed)
//   --frames N           stop after N frames
//   --capture out.png    after the last frame, write the picture to out.png
//   --scene reference    show the renderer's reference scene (the default when
//                        capturing and nothing else is shown)
//   --scene PATH ARGS... start a registered scene (default: scenes/menu/LoginScreen); the arguments up to the next
//                        option are its own (scenes/test/MapTest <map> <x> <y> [<floor>],
//                        scenes/test/GameTest <scenario>: a script of data/dev_scenarios against an in-process world)
//   --server ID          start on that server set ("Localhost", "VPS")
//   --local-port-base N  the local world serves on N (auth), N+1 (game), N+2 (chat) instead of its usual ports
//   --play-demo          log the local world's demo account in and enter the world with no clicks
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/client_services.h"
#include "app/demo_play.h"
#include "app/render_setup.h"
#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/io/Paths.h"
#include "src/dev/game_test_scene.h"
#include "src/game/game_map_test_scene.h"
#include "src/game/game_root.h"
#include "src/menu/menu_scenes.h"
#include "src/services/api_service.h"
#include "src/services/config_service.h"
#include "src/services/web_socket_service_new.h"
#include "src/ui/components/ui_scenes.h"
#include "src/ui/game_interface_scenes.h"

namespace {

struct Options {
    client::DisplayMode mode = client::DisplayMode::WINDOW;
    long frames = -1;
    std::string capture;
    std::string scene;
    std::vector<std::string> scene_args;
    // The local world.
    std::string server;
    long local_port_base = 0;
    bool play_demo = false;
};

// The local world's options; false when one is malformed.
bool parse_local_world(const std::string& arg, int& i, int argc, char** argv, Options& options) {
    const bool has_value = i + 1 < argc;
    if (arg == "--play-demo") options.play_demo = true;
    else if (arg == "--server" && has_value) options.server = argv[++i];
    else if (arg == "--local-port-base" && has_value) {
        options.local_port_base = std::strtol(argv[++i], nullptr, 10);
        if (options.local_port_base < 1 || options.local_port_base > 65533) {
            std::fprintf(stderr, "--local-port-base wants a port from 1 to 65533\n");
            return false;
        }
    } else if (arg == "--server" || arg == "--local-port-base") {
        std::fprintf(stderr, "%s needs a value\n", arg.c_str());
        return false;
    }
    return true;
}

// Chooses the server set and moves the loopback set's ports when asked to.
void choose_server(const Options& options) {
    game::ConfigService* config = game::ConfigService::get();
    if (!config) return;
    const bool local = options.play_demo || options.local_port_base > 0 || options.server == "Localhost";
    if (local && options.local_port_base > 0) {
        // The loopback set itself moves, so choosing it again on the login screen keeps the ports.
        engine::Value list = config->server_list();
        for (engine::Value& entry : list) {
            if (engine::val::get_string(entry, "id") != game::ConfigService::SERVER_LOCALHOST) continue;
            const auto port = [&](int offset) { return std::to_string(options.local_port_base + offset); };
            entry["api"] = entry["api_new"] = "http://127.0.0.1:" + port(0) + "/auth/";
            entry["ws"] = entry["ws_new"] = "ws://127.0.0.1:" + port(1);
            entry["chat_ws"] = "ws://127.0.0.1:" + port(2);
        }
        config->use_servers(std::move(list));
    }
    config->dev_servers_requested = local;
    if (!options.server.empty()) config->set_server_type(options.server);
    else if (local) config->set_server_type(game::ConfigService::SERVER_LOCALHOST);
    if (game::WebSocketServiceNew* socket = game::WebSocketServiceNew::get()) socket->GAME_SERVER_URL = config->ws_url_new + "/ws";
    if (game::ApiService* api = game::ApiService::get()) api->update_base_url();
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (!parse_local_world(arg, i, argc, argv, options)) return false;
        if (arg == "--headless") options.mode = client::DisplayMode::LOGIC_ONLY;
        else if (arg == "--headless-render") options.mode = client::DisplayMode::OFFSCREEN;
        else if (arg == "--frames" && has_value) options.frames = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--capture" && has_value) options.capture = argv[++i];
        else if (arg == "--scene" && has_value) {
            options.scene = argv[++i];
            while (i + 1 < argc && !std::string_view(argv[i + 1]).starts_with("--")) options.scene_args.push_back(argv[++i]);
        }
        else if (arg == "--capture" || arg == "--scene" || arg == "--frames") {
            std::fprintf(stderr, "%s needs a value\n", arg.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) return 2;
    engine::Paths::init_from_args(argc, argv);
    if (!options.capture.empty() && options.mode == client::DisplayMode::LOGIC_ONLY) {
        std::fprintf(stderr, "--capture needs a renderer: use --headless-render\n");
        return 2;
    }
    engine::SceneTree tree;
    engine::Input::get().attach(tree);
    std::string error;
    auto display = client::open_display(options.mode, tree, &error);
    if (!display) {
        std::fprintf(stderr, "cannot start the renderer: %s\n", error.c_str());
        return 1;
    }
    client::ClientServices services(tree, *display);
    choose_server(options);
    if (options.play_demo) tree.get_root()->add_child(std::make_unique<client::DemoPlay>());
    if (options.scene == "reference" || (options.scene.empty() && !options.capture.empty()))
        client::show_reference_scene(tree, *display);
    game::GameMapTestScene::register_scene(tree, options.scene_args);
    game::GameTestScene::register_scene(tree, options.scene_args);
    game::GameRoot::register_scene(tree);
    game::register_game_interface_scenes(tree);
    game::register_menu_scenes(tree);
    game::register_ui_scenes(tree, options.scene_args);
    // A plain start opens the login screen; captures without a scene show the reference scene.
    if (options.scene.empty() && options.capture.empty()) options.scene = "scenes/menu/LoginScreen";
    if (!options.scene.empty() && options.scene != "reference" && !tree.change_scene_to_file(options.scene)) {
        std::fprintf(stderr, "unknown scene: %s\n", options.scene.c_str());
        return 2;
    }
    if (options.frames < 0 && !display->has_window()) options.frames = options.mode == client::DisplayMode::LOGIC_ONLY ? -1 : 1;

    // A window runs on real time; off-screen and logic-only runs step a fixed 1/60 s so captures repeat.
    const bool real_time = display->has_window();
    // A demo run without a window still waits for the servers at the pace of a window.
    const bool paced = options.play_demo && !real_time;
    std::uint64_t last_usec = engine::Clock::ticks_usec();
    for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        display->poll_events(tree);
        services.update();
        double delta = 1.0 / 60.0;
        if (real_time) {
            const std::uint64_t now = engine::Clock::ticks_usec();
            delta = std::min(0.25, static_cast<double>(now - last_usec) / 1e6);  // a stall is not a leap
            last_usec = now;
        }
        if (!tree.step(delta)) break;
        display->end_frame();
        if (paced) {
            const std::uint64_t due = last_usec + static_cast<std::uint64_t>(1e6 / 60.0);
            const std::uint64_t now = engine::Clock::ticks_usec();
            if (due > now) std::this_thread::sleep_for(std::chrono::microseconds(due - now));
            last_usec = std::max(due, now);
        }
    }
    if (!options.capture.empty()) {
        if (!display->capture(options.capture, &error)) {
            std::fprintf(stderr, "capture failed: %s\n", error.c_str());
            return 1;
        }
    }
    return tree.exit_code();
}
