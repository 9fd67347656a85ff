// The client's entry point: reads the command line (see client_options.cpp, or run with --help)
// and runs the main loop.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include <SDL2/SDL.h>

#include "app/allocator_setup.h"
#include "app/heap_trim.h"
#include "app/client_options.h"
#include "app/client_scenes.h"
#include "app/client_services.h"
#include "app/demo_play.h"
#include "app/frame_stats_file.h"
#include "app/layout_dump.h"
#include "app/render_setup.h"
#include "app/server_choice.h"
#include "engine/core/Clock.h"
#include "engine/core/LeakCheckDefaults.h"
#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/io/Paths.h"
#include "engine/core/MessageFileSink.h"
#include "engine/io/ProjectSettings.h"
#include "engine/render/Viewport.h"
#include "engine/render/Window.h"
#include "src/ui/hud/touch_controls.h"
#include "tools/dev/tool_main_loop.h"
#include "tools/dev/tool_registry.h"

// Settles the command line and content checks before opening a display. A bad command line ends
// with USAGE_ERROR, missing content or a missing display with 1, and a full run with the tree's
// own exit code.
int main(int argc, char** argv) {
    client::set_up_allocator();
    client::ClientOptions options;
    if (const std::string fault = client::parse_client_options(argc, argv, options); !fault.empty()) {
        std::fprintf(stderr, "client: %s\n", fault.c_str());
        return client::USAGE_ERROR;
    }
    // Comes before the version and content steps, since both look for their files under the data
    // root.
    if (!options.data_root.empty()) engine::Paths::set_data_root(options.data_root);
    if (options.version) {
        const std::string version = client::packaged_version();
        if (version.empty()) {
            std::fprintf(stderr, "client: cannot read %s/data/VERSION\n", engine::Paths::data_root().c_str());
            return 1;
        }
        std::printf("client %s\n", version.c_str());
        return 0;
    }
    if (options.help) {
        // This tree lists the scene names and is never stepped, so it needs no display and no
        // scene arguments. Help also comes before the content check and prints when content is
        // missing.
        engine::SceneTree listing;
        client::register_client_scenes(listing, nullptr, {});
        std::fputs(client::client_help(listing, tools::ToolRegistry::standard().names()).c_str(), stdout);
        return 0;
    }
    if (const std::string missing = engine::Paths::missing_content(); !missing.empty()) {
        std::fprintf(stderr, "client: %s\n", missing.c_str());
        return 1;
    }
    // What the client says is also kept in the user's folder, for the staff console and for reports.
    engine::MessageFileSink::open(engine::Paths::user_data_dir() / "logs" / "client.log");
    const tools::ToolRegistry tool_registry = tools::ToolRegistry::standard();
    if (!options.tool.empty() && !tool_registry.has(options.tool)) {
        std::fprintf(stderr, "client: unknown tool: %s (see --help)\n", options.tool.c_str());
        return client::USAGE_ERROR;
    }
    // A plain start opens the updater (then the login screen); a capture with no scene shows the
    // reference scene. A demo run plays from the login screen in the window's size, capture or not.
    if (options.scene.empty()) {
        options.scene = options.play_demo        ? client::DEFAULT_SCENE
                        : options.capture.empty() ? client::START_SCENE
                                                  : client::REFERENCE_SCENE;
    }
    {
        // A short-lived tree checks the arguments against the scene, because the real registration
        // further down needs the open display. The block ends its life before the real tree is
        // made.
        engine::SceneTree registry;
        client::register_client_scenes(registry, nullptr, {});
        if (const std::string fault = registry.check_scene_arguments(options.scene, options.scene_args); !fault.empty()) {
            std::fprintf(stderr, "client: %s\n", fault.c_str());
            return client::USAGE_ERROR;
        }
    }
    if (const std::string fault = client::server_set_fault(options); !fault.empty()) {
        std::fprintf(stderr, "client: %s\n", fault.c_str());
        return client::USAGE_ERROR;
    }
    std::string error;
    if (options.mode == client::DisplayMode::WINDOW && !client::display_available(&error)) {
        std::fprintf(stderr, "client: %s\n", error.c_str());
        return 1;
    }

    // Locals are destroyed in reverse order: the services first, then the display with its
    // renderer, the tree last. Keep the three declarations in this order, as the renderer is
    // attached to the tree and the services are built on both.
    engine::SceneTree tree;
    engine::Input::get().attach(tree);
    auto display = client::open_display(options.mode, tree, &error);
    if (!display) {
        std::fprintf(stderr, "client: cannot start the renderer: %s%s\n", error.c_str(),
                     options.mode == client::DisplayMode::WINDOW ? "; to draw without a display, run with --headless-render"
                                                                 : "");
        return 1;
    }
    client::ClientServices services(tree, *display);
    if (options.force_touch) engine::ProjectSettings::get().set_setting(game::TouchControls::FORCE_TOUCH_SETTING, true);
    if (options.touch_from_mouse)
        if (engine::Window* window = display->window()) window->set_mouse_as_touch(true);
    // A width of 0 or less keeps the default size. The root view is set here as well as the
    // window, so an off-screen run gets the size too.
    if (options.window_width > 0) {
        const engine::Vector2i size{options.window_width, options.window_height};
        if (engine::Window* window = display->window()) SDL_SetWindowSize(window->get_sdl_window(), size.x, size.y);
        engine::Viewport::of_tree(&tree)->set_size(size);
    }
    client::choose_server(options);
    if (options.play_demo) tree.get_root()->add_child(std::make_unique<client::DemoPlay>());
    if (!options.layout_dump.empty()) tree.get_root()->add_child(std::make_unique<client::LayoutDump>(options.layout_dump));
    // Registered again on the real tree, now with the display and the scene arguments;
    // change_scene_to_file finds the scene by the name registered here.
    client::register_client_scenes(tree, display.get(), options.scene_args);
    if (!options.tool.empty()) {
        // The tool ends the run itself, with its own status.
        tree.get_root()->add_child(
            std::make_unique<tools::ToolMainLoop>(tool_registry.make(options.tool), options.tool_args));
        // A negative count means no frame limit: the loop then ends when step() returns false, so
        // a given frame count cannot cut a tool short.
        options.frames = -1;
    } else if (!tree.change_scene_to_file(options.scene)) {
        std::fprintf(stderr, "client: unknown scene: %s\n", options.scene.c_str());
        return client::USAGE_ERROR;
    }
    // Without a given count an off-screen run draws one frame, enough for a capture, while window
    // and logic-only runs go on until the tree stops.
    if (options.frames < 0 && !display->has_window() && options.tool.empty()) options.frames = options.mode == client::DisplayMode::LOGIC_ONLY ? -1 : 1;

    // A window runs on real time; off-screen and logic-only runs step a fixed 1/60 s so captures repeat.
    const bool real_time = display->has_window();
    // A demo run without a window still waits for the servers at the pace of a window.
    const bool paced = options.play_demo && !real_time;
    std::unique_ptr<client::FrameStatsFile> frame_stats;
    if (!options.frame_stats.empty()) {
        frame_stats = client::FrameStatsFile::open(options.frame_stats, &error);
        if (!frame_stats) {
            std::fprintf(stderr, "client: --frame-stats: %s\n", error.c_str());
            return 1;
        }
    }
    engine::Viewport* root_view = engine::Viewport::of_tree(&tree);
    // Holds the start of the previous frame in a window run, and the time from which the next
    // frame is due in a paced one.
    std::uint64_t last_usec = engine::Clock::ticks_usec();
    client::HeapTrim heap_trim;
    for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        const std::uint64_t begun_usec = engine::Clock::ticks_usec();
        const std::uint64_t begun_cpu_usec = frame_stats ? client::FrameStatsFile::thread_cpu_usec() : 0;
        display->poll_events(tree);
        services.update();
        double delta = 1.0 / 60.0;
        if (real_time) {
            const std::uint64_t now = engine::Clock::ticks_usec();
            // A frame 16,667 microseconds after the last gives 0.016667 s; after 2 s without a
            // frame the step is cut to 0.25 s.
            delta = std::min(0.25, static_cast<double>(now - last_usec) / 1e6);  // a stall is not a leap
            last_usec = now;
        }
        // The step in which the tree stops is left out of the statistics and is not paced.
        if (!tree.step(delta)) break;
        // Noted ahead of end_frame and the paced sleep, so their waiting does not count towards
        // the frame's time.
        if (frame_stats)
            frame_stats->note(begun_usec, begun_cpu_usec, engine::Clock::ticks_usec(),
                              root_view->get_render_stats().present_usec, root_view->get_render_stats().draw_calls);
        display->end_frame(services.frame_cap());
        heap_trim.tick(engine::Clock::ticks_usec());
        if (paced) {
            // With last_usec at 1,000,000 the frame is due at 1,016,666; if the work ends at
            // 1,010,000 the thread sleeps 6,666 microseconds.
            const std::uint64_t due = last_usec + static_cast<std::uint64_t>(1e6 / 60.0);
            const std::uint64_t now = engine::Clock::ticks_usec();
            if (due > now) std::this_thread::sleep_for(std::chrono::microseconds(due - now));
            // A late frame restarts the schedule from now: if it ends at 1,030,000 instead of
            // 1,016,666, the next is due at 1,046,666, with no burst of short frames to catch up.
            last_usec = std::max(due, now);
        }
    }
    // Taken after the loop, so it shows the last drawn frame; a failed capture returns 1 in place
    // of the tree's exit code.
    if (!options.capture.empty()) {
        if (!display->capture(options.capture, &error)) {
            std::fprintf(stderr, "client: capture failed: %s\n", error.c_str());
            return 1;
        }
    }
    return tree.exit_code();
}
