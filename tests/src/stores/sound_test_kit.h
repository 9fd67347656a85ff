#pragma once
// A tree with the mixer on the null device, the log and the interface, the
// packaged data of the source tree and a manual clock that moves in whole
// milliseconds together with the frames.

#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "engine/audio/AudioServer.h"
#include "engine/audio/AudioVoicePool.h"
#include "engine/core/CallQueue.h"
#include "engine/core/Clock.h"
#include "engine/core/Messages.h"
#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourcePackSet.h"
#include "engine/render/Viewport.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/DefaultTheme.h"
#include "engine/ui/Gui.h"
#include "src/core/log.h"

namespace sound_test {

class SoundTree : public ::testing::Test {
protected:
    SoundTree() : files(SOURCE_ROOT), library(files) {
        engine::CallQueue::main().clear();
        engine::Paths::set_data_root(SOURCE_ROOT);
        engine::Clock::set_manual(true);
        engine::Clock::advance_seconds(5.0);
        engine::Input::get().reset();
        engine::Input::get().attach(tree);
        engine::Viewport::of_tree(&tree)->set_size({800, 600});
        gui = engine::Gui::of_tree(&tree);
        gui->set_default_theme(engine::make_default_theme(library.font(engine::FontLibrary::DEFAULT_FONT), 14));
        log = tree.add_autoload_new<game::Log>("Log");
        audio = tree.add_autoload_new<engine::AudioServer>(engine::AudioServer::SERVICE_NAME,
                                                           engine::AudioServer::DeviceChoice::NULL_DEVICE);
    }
    ~SoundTree() override {
        engine::CallQueue::main().clear();
        engine::Input::get().reset();
        engine::Paths::set_data_root({});
        engine::Clock::set_manual(false);
    }

    // Moves the clock only: voices keep sounding, since the mixer runs with the frames.
    static void wait_ms(int ms) { engine::Clock::advance_usec(static_cast<std::uint64_t>(ms) * 1000u); }
    // Moves the clock and runs one frame of the same length (voices that ended are freed).
    void frame_ms(int ms) {
        wait_ms(ms);
        tree.step(ms / 1000.0);
    }

    void push(engine::InputEvent& event) { tree.push_input(event); }
    void move(engine::Vector2 at, bool left_held = false) {
        engine::InputEventMouseMotion e;
        e.position = at;
        e.button_mask = left_held ? 1u : 0u;
        push(e);
    }
    void press(engine::Vector2 at, bool down) {
        engine::InputEventMouseButton e(engine::MouseButton::LEFT, down, at);
        push(e);
    }
    // The pointer as the input state sees it, without routing the event to any control.
    static void pointer(engine::Vector2 at, bool left_down) {
        engine::InputEventMouseMotion motion;
        motion.position = at;
        engine::Input::get().parse_input_event(motion);
        engine::InputEventMouseButton button(engine::MouseButton::LEFT, left_down, at);
        engine::Input::get().parse_input_event(button);
    }
    void click(engine::Vector2 at) {
        move(at);
        press(at, true);
        press(at, false);
    }

    engine::SceneTree tree;
    engine::ResourcePackSet files;
    engine::FontLibrary library;
    engine::Gui* gui = nullptr;
    game::Log* log = nullptr;
    engine::AudioServer* audio = nullptr;
    engine::MessageCapture messages;
};

}  // namespace sound_test
