// SDL events become engine input events (synthetic events: no display needed).
#include <gtest/gtest.h>

#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/input/InputEventScreenTouch.h"
#include "engine/input/InputEventText.h"
#include "engine/render/SdlInput.h"

using namespace engine;

// Fills in SDL_Event structures by hand, passes them through the translator with a scale for x and
// y, and checks the concrete type and fields of the event that comes back. Keys, mouse, text and
// touch each yield their own event class, and a window event yields none. The key table is also
// tested directly through the two lookup functions, one for layout keycodes and one for physical
// scancodes.
TEST(SdlInput, KeysByLayoutAndByPositionWithModifiers) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_z;              // a German layout's "z"...
    e.key.keysym.scancode = SDL_SCANCODE_Y;  // ...sits where a US "y" is
    // Left and right variants fold into one flag each: left Ctrl with right Shift gives MOD_CTRL
    // and MOD_SHIFT, with the side lost.
    e.key.keysym.mod = KMOD_LCTRL | KMOD_RSHIFT;
    e.key.repeat = 1;
    auto event = translate_sdl_event(e, {1, 1});
    auto* key = dynamic_cast<InputEventKey*>(event.get());
    // A null event and one of another class both end as a null pointer here, so one check covers
    // both.
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->keycode, Key::Z);
    EXPECT_EQ(key->physical_keycode, Key::Y);
    EXPECT_TRUE(key->pressed);
    EXPECT_TRUE(key->echo);
    EXPECT_EQ(key->modifiers, MOD_CTRL | MOD_SHIFT);

    // The structure is reused without clearing, so each field that matters now is set again,
    // repeat included.
    e.type = SDL_KEYUP;
    e.key.keysym.sym = SDLK_RSHIFT;
    e.key.keysym.scancode = SDL_SCANCODE_RSHIFT;
    e.key.repeat = 0;
    event = translate_sdl_event(e, {1, 1});
    // The old pointer referred to the event just replaced, so it has to be taken again.
    key = dynamic_cast<InputEventKey*>(event.get());
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->keycode, Key::SHIFT);
    EXPECT_EQ(key->location, KeyLocation::RIGHT);
    EXPECT_FALSE(key->pressed);
}

TEST(SdlInput, KeyTable) {
    const std::pair<SDL_Keycode, Key> cases[] = {{SDLK_a, Key::A},         {SDLK_9, Key::KEY_9},
                                                 {SDLK_F12, Key::F12},     {SDLK_KP_0, Key::KP_0},
                                                 {SDLK_KP_7, Key::KP_7},   {SDLK_ESCAPE, Key::ESCAPE},
                                                 {SDLK_RETURN, Key::ENTER}, {SDLK_SPACE, Key::SPACE},
                                                 {SDLK_PAGEDOWN, Key::PAGE_DOWN}, {SDLK_MINUS, Key::MINUS}};
    for (const auto& [sdl, key] : cases) EXPECT_EQ(key_from_sdl_keycode(sdl), key) << SDL_GetKeyName(sdl);
    EXPECT_EQ(key_from_sdl_scancode(SDL_SCANCODE_GRAVE), Key::QUOTE_LEFT);
    // A key with no engine counterpart maps to NONE.
    EXPECT_EQ(key_from_sdl_keycode(SDLK_VOLUMEUP), Key::NONE);
}

TEST(SdlInput, MousePositionsAreScaledToTheViewAndTextPassesThroughAsItIs) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 100;
    e.button.y = 50;
    e.button.clicks = 2;
    // Unequal factors show that each axis uses its own: x is 100 * 0.5 = 50 and y is 50 * 2 = 100.
    auto event = translate_sdl_event(e, {0.5f, 2.0f});
    auto* press = dynamic_cast<InputEventMouseButton*>(event.get());
    ASSERT_NE(press, nullptr);
    EXPECT_EQ(press->button, MouseButton::RIGHT);
    EXPECT_EQ(press->position, (Vector2{50, 100}));
    EXPECT_TRUE(press->double_click);

    // SDL_Event is a union, so bytes left from the button event would otherwise be read as motion
    // fields.
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 10;
    e.motion.xrel = 4;
    e.motion.state = SDL_BUTTON_LMASK;
    event = translate_sdl_event(e, {2, 2});
    auto* motion = dynamic_cast<InputEventMouseMotion*>(event.get());
    ASSERT_NE(motion, nullptr);
    // Relative motion is scaled like a position: 4 * 2 = 8, and the untouched y stays 0.
    EXPECT_EQ(motion->relative, (Vector2{8, 0}));
    EXPECT_EQ(motion->button_mask, 1u);

    e = {};
    e.type = SDL_TEXTINPUT;
    // The text is an argument, not the format, so its own percent sign is copied literally, and
    // the size keeps it within SDL's fixed buffer.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "%s <b>é</b>");
    event = translate_sdl_event(e, {1, 1});
    auto* text = dynamic_cast<InputEventText*>(event.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "%s <b>é</b>");

    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 3;
    e.tfinger.x = 0.5f;
    event = translate_sdl_event(e, {1, 1});
    auto* touch = dynamic_cast<InputEventScreenTouch*>(event.get());
    ASSERT_NE(touch, nullptr);
    // The touch index is the finger id SDL gave, not a count of fingers down.
    EXPECT_EQ(touch->index, 3);
    EXPECT_TRUE(touch->pressed);

    e = {};
    e.type = SDL_WINDOWEVENT;
    EXPECT_EQ(translate_sdl_event(e, {1, 1}), nullptr);
}
