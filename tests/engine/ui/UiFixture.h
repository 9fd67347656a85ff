/*
 * Gives each test its own tree, while the input map and the main call queue are shared by the
 * whole process and are therefore cleared around it. Each input helper builds one kind of event
 * and sends it through push, which reports whether anything handled it. Minimum sizes and
 * container layouts are deferred, so a test calls flush before it reads them. Delays move on
 * through step.
 */
#pragma once
// A scene tree with the interface and the shipped font, and helpers that push
// pointer, key, text and action events as the window would.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/CallQueue.h"
#include "engine/core/SceneTree.h"
#include "engine/input/InputEventAction.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/input/InputEventMouseWheel.h"
#include "engine/input/InputEventScreenTouch.h"
#include "engine/input/InputEventText.h"
#include "engine/input/InputMap.h"
#include "engine/io/ResourcePackSet.h"
#include "engine/render/Viewport.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/DefaultTheme.h"
#include "engine/ui/Gui.h"

namespace engine::testing {

class UiTest : public ::testing::Test {
protected:
    // Done in the constructor, so the tree, theme and font are ready when a derived fixture's
    // SetUp adds its controls. The text size 14 is also what tests pass when they measure widths.
    UiTest() : files(SOURCE_ROOT), library(files) {
        InputMap::get().reset();
        CallQueue::main().clear();
        Viewport::of_tree(&tree)->set_size({800, 600});
        gui = Gui::of_tree(&tree);
        font = library.font(FontLibrary::DEFAULT_FONT);
        gui->set_default_theme(make_default_theme(font, 14));
    }
    // This body runs before the members are destroyed, so calls still queued are dropped while the
    // tree exists and can't reach the next test.
    ~UiTest() override { CallQueue::main().clear(); }

    template <class T, class... A>
    T* add(A&&... args) {
        return tree.get_root()->add_new<T>(std::forward<A>(args)...);
    }
    // Runs the deferred calls: minimum sizes and container layouts settle.
    static void flush() { CallQueue::main().drain(); }
    void step(double seconds = 0.0) { tree.step(seconds); }

    bool push(InputEvent& e) {
        tree.push_input(e);
        return e.is_handled();
    }
    bool move(Vector2 p, bool left_held = false) {
        InputEventMouseMotion e;
        // Only move updates the last position; press, release and wheel leave it, so the next
        // relative motion counts from the last move.
        e.relative = p - _last;
        e.position = p;
        e.button_mask = left_held ? 1u : 0u;
        _last = p;
        return push(e);
    }
    bool press(Vector2 p, MouseButton b = MouseButton::LEFT) {
        InputEventMouseButton e(b, true, p);
        return push(e);
    }
    bool release(Vector2 p, MouseButton b = MouseButton::LEFT) {
        InputEventMouseButton e(b, false, p);
        return push(e);
    }
    // Moves first, so the control under the point is hovered before the press. The result is that
    // of the release alone.
    bool click(Vector2 p) {
        move(p);
        press(p);
        return release(p);
    }
    bool wheel(Vector2 p, float dy) {
        InputEventMouseWheel e({0, dy}, p);
        return push(e);
    }
    bool key(Key k, std::uint8_t mods = MOD_NONE, bool pressed = true) {
        InputEventKey e(k, pressed, mods);
        return push(e);
    }
    // Returns whether the press was used; the result of the release is dropped.
    bool tap(Key k, std::uint8_t mods = MOD_NONE) {
        const bool used = key(k, mods, true);
        key(k, mods, false);
        return used;
    }
    // Sends the whole string as one text event and no key events, while key and tap send no text.
    bool type(const std::string& text) {
        InputEventText e(text);
        return push(e);
    }
    bool action(const std::string& name, bool pressed = true) {
        InputEventAction e(name, pressed);
        return push(e);
    }

    SceneTree tree;
    Gui* gui = nullptr;
    // Must stay declared before library, which is constructed from it: members are initialised in
    // the order of declaration.
    ResourcePackSet files;
    FontLibrary library;
    std::shared_ptr<TextFont> font;

private:
    Vector2 _last;
};

}  // namespace engine::testing
